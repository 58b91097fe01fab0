#include "midi/ShownName.h"

#include <QDir>

namespace {

bool isInvisible(char32_t code)
{
    if (code == U' ')
        return false;
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// A character of a name (a surrogate pair whole) as a message shows it,
// and the UTF-16 units of the name it stands for.
struct ShownCharacter
{
    QString text;
    qsizetype length;
};

ShownCharacter shownCharacterAt(QStringView name, qsizetype at, bool nameInvisible)
{
    const qsizetype length =
        name[at].isHighSurrogate() && at + 1 < name.size() && name[at + 1].isLowSurrogate() ? 2 : 1;
    const char32_t code =
        length == 2 ? QChar::surrogateToUcs4(name[at], name[at + 1]) : name[at].unicode();
    if (!nameInvisible || !isInvisible(code))
        return {name.sliced(at, length).toString(), length};
    return {QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper(), length};
}

ShownCharacter shownCharacterBefore(QStringView name, qsizetype end, bool nameInvisible)
{
    const bool pair = end >= 2 && name[end - 1].isLowSurrogate() && name[end - 2].isHighSurrogate();
    return shownCharacterAt(name, end - (pair ? 2 : 1), nameInvisible);
}

// Shortened in the middle to MaxShownNameLength characters as shown, of
// which one goes to the ellipsis and the start keeps the odd one; a
// character (a surrogate pair, a code) is never cut in half. Only the
// start and the end of a long name are looked at.
QString shown(const QString& name, bool nameInvisible)
{
    QString whole;
    qsizetype i = 0;
    while (i < name.size()) {
        const ShownCharacter c = shownCharacterAt(name, i, nameInvisible);
        if (whole.size() + c.text.size() > MaxShownNameLength)
            break;
        whole += c.text;
        i += c.length;
    }
    if (i == name.size())
        return whole;
    const qsizetype kept = MaxShownNameLength - 1;
    QString head;
    for (qsizetype at = 0; at < name.size();) {
        const ShownCharacter c = shownCharacterAt(name, at, nameInvisible);
        if (head.size() + c.text.size() > kept - kept / 2)
            break;
        head += c.text;
        at += c.length;
    }
    QString tail;
    for (qsizetype end = name.size(); end > 0;) {
        const ShownCharacter c = shownCharacterBefore(name, end, nameInvisible);
        if (tail.size() + c.text.size() > kept / 2)
            break;
        tail.prepend(c.text);
        end -= c.length;
    }
    return head + QChar(0x2026) + tail;
}

} // namespace

QString shownName(const QString& name)
{
    return shown(name, true);
}

QString shortenedName(const QString& name)
{
    return shown(name, false);
}

QString shownFilePath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype cut = native.lastIndexOf(QDir::separator());
    if (cut < 0)
        return shownName(native);
    return shownName(native.first(cut + 1)) + shownName(native.sliced(cut + 1));
}

QString withInvisibleCharactersNamed(const QString& text)
{
    QString named;
    named.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const ShownCharacter c = shownCharacterAt(text, i, true);
        named += c.text;
        i += c.length;
    }
    return named;
}
