#include "model/SetupXmlParserText.h"

#include "model/SetupXmlStandIns.h"

#include <limits>

using namespace SetupXmlStandIns;

namespace {

// Whether the character may need anything but copying: control characters
// other than tab and line feed, '&', surrogates, the private-use block the
// stand-ins come from, U+FFFE and U+FFFF.
bool mayNeedWork(char16_t c)
{
    if (c < 0x20)
        return c != u'\t' && c != u'\n';
    return c == u'&' || (c >= 0xD800 && c <= 0xEFFF) || c >= 0xFFFE;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

SetupXmlParserText::SetupXmlParserText(QStringView text) : _text(text)
{
    _written.reserve(text.size());
}

SetupXmlParserText::SetupXmlParserText(QStringView text, int line, int column)
    : _text(text), _finding(true), _soughtLine(line), _soughtColumn(column)
{
}

QByteArray SetupXmlParserText::takeUtf8()
{
    return std::move(_written);
}

qsizetype SetupXmlParserText::positionInText(QStringView text, int line, int column)
{
    // The document passed the scan with the caller's limits; none may stop
    // this one before the end.
    SetupXmlLimits unbounded;
    constexpr qint64 Most = std::numeric_limits<qint64>::max();
    constexpr int MostInt = std::numeric_limits<int>::max();
    unbounded.maxBytes = Most;
    unbounded.maxDepth = MostInt;
    unbounded.maxAttributesPerElement = MostInt;
    unbounded.maxNodes = Most;
    unbounded.maxAttributes = Most;
    unbounded.maxValueLength = Most;
    SetupXmlScanner scanner(text, unbounded);
    SetupXmlParserText finder(text, line, column);
    scanner.scan(&finder);
    return finder._found >= 0 ? finder._found : text.size();
}

void SetupXmlParserText::read(qsizetype from, qsizetype to, bool cdata)
{
    qsizetype copied = from; // what is not yet put, as it is
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = _text[i].unicode();
        if (!mayNeedWork(c))
            continue;
        if (c == u'&') {
            qsizetype end = 0;
            char32_t code = 0;
            if (cdata || !_forbiddenReference(i, to, &end, &code))
                continue;
            _putAsIs(copied, i);
            _put(standInFor(code), i);
            i = end - 1;
        } else if (QChar::isHighSurrogate(c) && i + 1 < to && _text[i + 1].isLowSurrogate()) {
            ++i; // a pair, as it is
            continue;
        } else if (c == u'\r') {
            _putAsIs(copied, i);
            _put(u'\n', i);
            if (i + 1 < to && _text[i + 1] == u'\n')
                ++i;
        } else if (isForbidden(c)) {
            _putAsIs(copied, i);
            _put(standInFor(c), i);
        } else if (needsEscape(c)) {
            _putAsIs(copied, i);
            _put(Escape, i);
            _put(c, i);
        } else {
            continue;
        }
        copied = i + 1;
    }
    _putAsIs(copied, to);
}

void SetupXmlParserText::skip(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = _text[i];
        if (c == u'\n') {
            _put(u'\n', i);
        } else if (c == u'\r') {
            _put(u'\n', i);
            if (i + 1 < to && _text[i + 1] == u'\n')
                ++i;
        }
    }
}

void SetupXmlParserText::_putAsIs(qsizetype from, qsizetype to)
{
    if (!_finding) {
        // Never between the halves of a pair: read() passes a pair whole.
        const QStringView piece = _text.sliced(from, to - from);
        const qsizetype size = _written.size();
        const qsizetype most = size + _encoder.requiredSpace(piece.size());
        if (most > _written.capacity())
            _written.reserve(qMax(most, 2 * _written.capacity()));
        _written.resize(most);
        char* const end = _encoder.appendToBuffer(_written.data() + size, piece);
        _written.truncate(end - _written.constData());
        return;
    }
    for (qsizetype i = from; i < to && _found < 0; ++i)
        _put(_text[i].unicode(), i);
}

// The parser counts a line feed as the end of its line, and each other
// character as the next column.
void SetupXmlParserText::_put(char16_t c, qsizetype source)
{
    if (!_finding) {
        // A line feed, a stand-in or the escape: never a surrogate.
        if (c < 0x80) {
            _written.append(char(c));
        } else if (c < 0x800) {
            _written.append(char(0xC0 | (c >> 6)));
            _written.append(char(0x80 | (c & 0x3F)));
        } else {
            _written.append(char(0xE0 | (c >> 12)));
            _written.append(char(0x80 | ((c >> 6) & 0x3F)));
            _written.append(char(0x80 | (c & 0x3F)));
        }
        return;
    }
    if (_found >= 0)
        return;
    if (c == u'\n') {
        if (_line == _soughtLine)
            _found = source;
        ++_line;
        _column = 0;
    } else if (++_column == _soughtColumn && _line == _soughtLine) {
        _found = source;
    }
}

bool SetupXmlParserText::_forbiddenReference(qsizetype at, qsizetype to, qsizetype* end,
                                             char32_t* code) const
{
    qsizetype i = at + 1;
    if (i + 1 >= to || _text[i] != u'#')
        return false;
    ++i;
    const bool hex = _text[i] == u'x';
    if (hex)
        ++i;
    const int base = hex ? 16 : 10;
    char32_t value = 0;
    const qsizetype digits = i;
    for (; i < to && i - digits <= 16; ++i) {
        const int digit = hexDigit(_text[i]);
        if (digit < 0 || digit >= base)
            break;
        value = value * base + char32_t(digit);
        if (value > 0x10FFFF)
            return false;
    }
    if (i == digits || i >= to || _text[i] != u';' || !isForbidden(value))
        return false;
    *end = i + 1;
    *code = value;
    return true;
}
