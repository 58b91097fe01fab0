#include "midi/ShownName.h"

#include <QDir>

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

QString shownName(const QString& name)
{
    if (name.size() <= MaxShownNameLength)
        return name;
    // One character goes to the ellipsis; the start keeps the odd one.
    const qsizetype kept = MaxShownNameLength - 1;
    const qsizetype head = headLength(name, kept - kept / 2);
    const qsizetype tail = tailStart(name, name.size() - kept / 2);
    return name.first(head) + QChar(0x2026) + name.sliced(tail);
}

QString shownFilePath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype cut = native.lastIndexOf(QDir::separator());
    if (cut < 0)
        return shownName(native);
    return shownName(native.first(cut + 1)) + shownName(native.sliced(cut + 1));
}
