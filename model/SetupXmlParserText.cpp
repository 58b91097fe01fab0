#include "model/SetupXmlParserText.h"

#include "model/SetupXmlStandIns.h"

using namespace SetupXmlStandIns;

namespace {

// Whether the character may need anything but copying: a carriage return,
// '&', a forbidden character (a surrogate may be half of a pair, which is
// copied) or one of the block the stand-ins come from.
bool mayNeedWork(char16_t c)
{
    return c == u'\r' || c == u'&' || isForbidden(c) || isInBlock(c);
}

// The code point of a character reference at `at` (a '&') and where it
// ends; false for anything else (an entity reference, or what the parser
// refuses).
bool characterReference(QStringView text, qsizetype at, qsizetype to, qsizetype* end,
                        char32_t* code)
{
    // Up to the first character that no character reference holds.
    qsizetype i = at + 1;
    while (i < to) {
        const char16_t c = text[i].unicode();
        if (c != u'#' && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') &&
            !(c >= u'A' && c <= u'Z'))
            break;
        ++i;
    }
    if (i >= to || text[i] != u';' ||
        !SetupXmlScanner::characterReferenceCode(text.sliced(at + 1, i - at - 1), code))
        return false;
    *end = i + 1;
    return true;
}

} // namespace

void SetupXmlParserText::read(qsizetype from, qsizetype to, bool cdata)
{
    qsizetype copied = from; // what is not yet put, as it is
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = _text[i].unicode();
        if (!mayNeedWork(c))
            continue;
        if (c == u'&') {
            // The parser resolves a character reference to the character
            // itself, which must not then be taken for a stand-in: it is
            // given as a raw character of the same code would be.
            qsizetype end = 0;
            char32_t code = 0;
            if (cdata || !characterReference(_text, i, to, &end, &code) ||
                !(isForbidden(code) || needsEscape(code)))
                continue;
            putAsIs(copied, i);
            if (isForbidden(code)) {
                put(standInFor(code), i);
            } else {
                put(Escape, i);
                put(char16_t(code), i);
            }
            i = end - 1;
        } else if (QChar::isHighSurrogate(c) && i + 1 < to && _text[i + 1].isLowSurrogate()) {
            ++i; // a pair, as it is
            continue;
        } else if (c == u'\r') {
            putAsIs(copied, i);
            put(u'\n', i);
            if (i + 1 < to && _text[i + 1] == u'\n')
                ++i;
        } else if (isForbidden(c)) {
            putAsIs(copied, i);
            put(standInFor(c), i);
        } else if (needsEscape(c)) {
            putAsIs(copied, i);
            put(Escape, i);
            put(c, i);
        } else {
            continue;
        }
        copied = i + 1;
    }
    putAsIs(copied, to);
}

void SetupXmlParserText::skip(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = _text[i];
        if (c == u'\n') {
            put(u'\n', i);
        } else if (c == u'\r') {
            put(u'\n', i);
            if (i + 1 < to && _text[i + 1] == u'\n')
                ++i;
        }
    }
}
