#include "widgets/MenuItemText.h"

namespace {

// Never cuts between the two halves of a surrogate pair.
qsizetype headLength(const QString& text, qsizetype length)
{
    return length > 0 && text.at(length - 1).isHighSurrogate() ? length - 1 : length;
}

qsizetype tailStart(const QString& text, qsizetype start)
{
    return start < text.size() && text.at(start).isLowSurrogate() ? start + 1 : start;
}

} // namespace

QString menuItemText(const QString& text)
{
    QString shown = text;
    if (shown.size() > MaxMenuNameLength) {
        // One character goes to the ellipsis; the start keeps the odd one.
        const qsizetype kept = MaxMenuNameLength - 1;
        const qsizetype head = headLength(text, kept - kept / 2);
        const qsizetype tail = tailStart(text, text.size() - kept / 2);
        shown = text.first(head) + QChar(0x2026) + text.sliced(tail);
    }
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}
