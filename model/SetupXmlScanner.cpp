#include "model/SetupXmlScanner.h"

#include "midi/ShownName.h"

#include <algorithm>

namespace {

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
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

// Where a reference starting at `at` (a '&') ends: just past its ';', or
// at the first character no reference holds (the parser refuses what is
// no reference); and the UTF-16 units the parser makes of it.
qsizetype referenceEnd(QStringView text, qsizetype at, qsizetype* units)
{
    qsizetype i = at + 1;
    while (i < text.size() && text[i] != u';' && text[i] != u'&' && text[i] != u'<' &&
           text[i] != u'"' && text[i] != u'\'' && !isXmlSpace(text[i]))
        ++i;
    if (i == text.size() || text[i] != u';') {
        *units = i - at; // as written
        return i;
    }
    char32_t code = 0;
    const bool ok = SetupXmlScanner::characterReferenceCode(text.sliced(at + 1, i - at - 1), &code);
    *units = ok && code > 0xFFFF ? 2 : 1;
    return i + 1;
}

// The UTF-16 units the parser makes of an attribute value as written.
qsizetype unitsRead(QStringView value)
{
    qsizetype units = value.size();
    for (qsizetype amp = value.indexOf(u'&'); amp >= 0; amp = value.indexOf(u'&', amp)) {
        qsizetype made = 0;
        const qsizetype end = referenceEnd(value, amp, &made);
        units -= end - amp - made;
        amp = qMax(end, amp + 1);
    }
    return units;
}

// The characters an attribute value stands for, references resolved and
// white space normalised as a parser would.
QString resolvedAttributeValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\r') {
            // A line break, however written, is one line feed and so one
            // space.
            value += QChar(u' ');
            if (i + 1 < raw.size() && raw[i + 1] == u'\n')
                ++i;
            continue;
        }
        if (c != u'&') {
            value += isXmlSpace(c) ? QChar(u' ') : c;
            continue;
        }
        const qsizetype end = raw.indexOf(u';', i);
        if (end < 0) {
            value += raw.sliced(i);
            break;
        }
        const QStringView ref = raw.sliced(i + 1, end - i - 1);
        char32_t code = 0;
        const bool ok = SetupXmlScanner::characterReferenceCode(ref, &code);
        if (ok && code <= 0xFFFF)
            value += QChar(char16_t(code)); // a lone surrogate too, as the loader reads it
        else if (ok)
            value += QString::fromUcs4(&code, 1);
        else if (ref == u"amp")
            value += u'&';
        else if (ref == u"lt")
            value += u'<';
        else if (ref == u"gt")
            value += u'>';
        else if (ref == u"quot")
            value += u'"';
        else if (ref == u"apos")
            value += u'\'';
        else
            value += raw.sliced(i, end - i + 1);
        i = end;
    }
    return value;
}

QString nodesLimit(const SetupXmlLimits& limits)
{
    return QStringLiteral("The document has more than %1 elements and pieces of text, far more "
                          "than a setup has")
        .arg(limits.maxNodes);
}

} // namespace

bool SetupXmlScanner::characterReferenceCode(QStringView reference, char32_t* code)
{
    if (reference.size() < 2 || reference[0] != u'#')
        return false;
    const bool hex = reference[1] == u'x';
    const QStringView digits = reference.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return false;
    const int base = hex ? 16 : 10;
    char32_t value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0 || digit >= base)
            return false;
        value = value * char32_t(base) + char32_t(digit);
        if (value > 0x10FFFF)
            return false;
    }
    *code = value;
    return true;
}

SetupXmlScanner::SetupXmlScanner(QStringView text, const SetupXmlLimits& limits)
    : _text(text), _limits(limits)
{
}

std::optional<SetupXmlScanner::Problem> SetupXmlScanner::scan(Reader* reader)
{
    _reader = reader;
    qsizetype pos = 0;
    while (pos < _text.size() && !(_problem && !_problem->exceedsLimit)) {
        qsizetype open = _text.indexOf(u'<', pos);
        if (open < 0)
            open = _text.size();
        _scanText(pos, open);
        _read(pos, open);
        if (open == _text.size())
            break;
        if (_at(open, u"<!--")) {
            pos = _skipPast(open + 4, u"-->");
            _skip(open, pos);
            continue;
        }
        if (_at(open, u"<?")) {
            pos = _skipPast(open + 2, u"?>");
            _skip(open, pos);
            continue;
        }
        _inText = false;
        _textLength = 0;
        if (_at(open, u"<![CDATA[")) {
            pos = _skipPast(open + 9, u"]]>");
            const qsizetype length = qMax<qsizetype>(0, pos - open - 12);
            _countNode(open);
            _checkValue(open, length);
            _chargeBuilt(open, TextBytes + CharacterBytes * length);
            _read(open, pos, true);
            continue;
        }
        if (_at(open, u"<!DOCTYPE")) {
            pos = _scanDocumentType(open + 9);
        } else if (_at(open, u"<!")) {
            pos = _skipPast(open + 2, u">");
        } else if (_at(open, u"</")) {
            if (_depth > 0)
                --_depth;
            pos = _skipPast(open + 2, u">");
        } else {
            pos = _scanStartTag(open);
        }
        _read(open, pos);
    }
    _reader = nullptr;
    return _problem;
}

void SetupXmlScanner::locate(QStringView text, qsizetype position, int* line, int* column)
{
    int lines = 1;
    qsizetype lineStart = 0;
    const QChar* const begin = text.begin();
    const QChar* const end = begin + qMin(position, text.size());
    for (const QChar* c = begin; c != end; ++c) {
        if (*c == u'\n' || (*c == u'\r' && (c + 1 == text.end() || c[1] != u'\n'))) {
            ++lines;
            lineStart = c + 1 - begin;
        }
    }
    *line = lines;
    *column = int(position - lineStart) + 1;
}

void SetupXmlScanner::_read(qsizetype from, qsizetype to, bool cdata)
{
    if (_reader && !_problem && to > from)
        _reader->read(from, to, cdata);
}

void SetupXmlScanner::_skip(qsizetype from, qsizetype to)
{
    if (_reader && !_problem)
        _reader->skip(from, to);
}

// Character data between markup. White space alone makes no node; the rest
// makes one, of all the character data around it, whatever comments stand
// in it (the parser reads it without them, as one). A setup holds none, so
// its characters are charged as written, references and all.
void SetupXmlScanner::_scanText(qsizetype from, qsizetype to)
{
    const QStringView run = _text.sliced(from, to - from);
    _textLength += run.size();
    if (!_inText) {
        const auto word =
            std::find_if(run.begin(), run.end(), [](QChar c) { return !isXmlSpace(c); });
        if (word == run.end())
            return;
        const qsizetype at = from + (word - run.begin());
        _countNode(at);
        _inText = true;
        _chargeBuilt(at, TextBytes + CharacterBytes * (_textLength - run.size()));
    }
    _checkValue(from, _textLength);
    _chargeBuilt(from, CharacterBytes * run.size());
}

void SetupXmlScanner::_countNode(qsizetype at)
{
    if (++_nodes > _limits.maxNodes && !_problem)
        _fail(at, nodesLimit(_limits));
}

void SetupXmlScanner::_checkValue(qsizetype at, qsizetype length)
{
    if (length > _limits.maxValueLength && !_problem)
        _fail(at, QStringLiteral("A value or text takes more than %1 characters in the file, far "
                                 "more than in a setup")
                      .arg(_limits.maxValueLength));
}

void SetupXmlScanner::_chargeBuilt(qsizetype at, qint64 bytes)
{
    _builtBytes += bytes;
    if (_builtBytes > _limits.maxBuiltBytes && !_problem)
        _fail(at, QStringLiteral("The document holds more elements, attributes and text than a "
                                 "setup file may have: remove some items or shorten some names"));
}

bool SetupXmlScanner::_at(qsizetype pos, QStringView token) const
{
    return _text.sliced(pos).startsWith(token);
}

qsizetype SetupXmlScanner::_skipPast(qsizetype from, QStringView terminator) const
{
    const qsizetype hit = _text.indexOf(terminator, from);
    return hit < 0 ? _text.size() : hit + terminator.size();
}

// Index just past the declaration's closing '>' (found outside quotes), or
// the end. Setup files name their type and nothing more. A definition
// outside the file (SYSTEM or PUBLIC) makes the parser take a reference to
// any entity as one declared there, each a node of its own; anything but
// white space in an internal subset (a declaration, a parameter entity
// reference, a comment, which the parser would keep whole with the subset)
// declares markup. Either refuses the document.
qsizetype SetupXmlScanner::_scanDocumentType(qsizetype from)
{
    qsizetype i = from;
    while (i < _text.size() && isXmlSpace(_text[i]))
        ++i;
    while (i < _text.size() && !isXmlSpace(_text[i]) && _text[i] != u'[' && _text[i] != u'>')
        ++i;
    while (i < _text.size() && isXmlSpace(_text[i]))
        ++i;
    const bool outside = _at(i, u"SYSTEM") || _at(i, u"PUBLIC");
    const qsizetype identifier = i;
    QChar quote;
    for (; i < _text.size(); ++i) {
        const QChar c = _text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (outside && (c == u'[' || c == u'>')) {
            break;
        } else if (c == u'[') {
            i = _scanInternalSubset(i + 1);
            if (_problem)
                return i;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    if (outside) {
        const QString found = _text.sliced(identifier, i - identifier).toString().simplified();
        _fail(identifier,
              QStringLiteral("The document type refers to a definition outside the file (%1), "
                             "which setup files never do")
                  .arg(shownName(found)),
              false);
        return i;
    }
    return _text.size();
}

// Returns the index of the ']' that closes the subset, or the end.
qsizetype SetupXmlScanner::_scanInternalSubset(qsizetype from)
{
    qsizetype i = from;
    while (i < _text.size()) {
        if (_text[i] == u']')
            return i;
        if (isXmlSpace(_text[i])) {
            ++i;
        } else {
            _fail(i,
                  QStringLiteral("The document type declares markup of its own, which setup "
                                 "files never do"),
                  false);
            return i;
        }
    }
    return _text.size();
}

// What the start tag at `open` holds, up to its closing '>' (found outside
// quotes): its attributes (one for each '=' outside quotes), the value of
// its "name" attribute, its longest value and its longest name, and what
// the parser builds of it.
SetupXmlScanner::StartTag SetupXmlScanner::_readStartTag(qsizetype open) const
{
    StartTag tag;
    qint64 nameCharacters = 0;
    qint64 valueUnits = 0;
    QStringView attribute; // the word before the latest '='
    qsizetype wordStart = -1;
    const auto endWord = [&](qsizetype end) {
        if (wordStart < 0)
            return;
        const qsizetype length = end - wordStart;
        nameCharacters += length;
        if (length > tag.longestNameLength) {
            tag.longestNameLength = length;
            tag.longestNameAt = wordStart;
        }
        attribute = _text.sliced(wordStart, length);
        wordStart = -1;
    };
    tag.end = _text.size();
    for (qsizetype i = open + 1; i < _text.size(); ++i) {
        const QChar c = _text[i];
        if (c == u'"' || c == u'\'') {
            endWord(i);
            const qsizetype start = i + 1;
            qsizetype close = _text.indexOf(c, start);
            if (close < 0)
                close = _text.size();
            const QStringView value = _text.sliced(start, close - start);
            if (attribute == u"name")
                tag.nameValue = value;
            attribute = QStringView();
            if (value.size() > tag.longestValueLength) {
                tag.longestValueLength = value.size();
                tag.longestValueAt = start;
            }
            valueUnits += unitsRead(value);
            i = close;
        } else if (c == u'=') {
            endWord(i);
            ++tag.attributes;
        } else if (c == u'>') {
            endWord(i);
            tag.end = i + 1;
            break;
        } else if (isXmlSpace(c) || c == u'/') {
            endWord(i);
        } else if (wordStart < 0) {
            wordStart = i;
        }
    }
    endWord(tag.end);
    tag.builtBytes = ElementBytes + CharacterBytes * (nameCharacters + valueUnits);
    if (tag.attributes > 0)
        tag.builtBytes += AttributeTableBytes + AttributeBytes * tag.attributes;
    return tag;
}

// A name as a menu can show it: of one far longer than a name may be, only
// its start and its end are resolved, which is all a menu shows.
QString SetupXmlScanner::_shownName(QStringView raw) const
{
    const qsizetype kept = 5 * qsizetype(_limits.maxNameLength) + 32;
    if (raw.size() <= 2 * kept)
        return resolvedAttributeValue(raw);
    QStringView tail = raw.last(kept);
    // Not from the middle of a reference.
    const qsizetype semicolon = tail.indexOf(u';');
    if (semicolon >= 0 && semicolon < 12 && !tail.first(semicolon).contains(u'&'))
        tail = tail.sliced(semicolon + 1);
    return resolvedAttributeValue(raw.first(kept)) + resolvedAttributeValue(tail);
}

QStringView SetupXmlScanner::_tagNameAt(qsizetype from) const
{
    qsizetype end = from;
    while (end < _text.size() && !isXmlSpace(_text[end]) && _text[end] != u'/' &&
           _text[end] != u'>')
        ++end;
    return _text.sliced(from, end - from);
}

qsizetype SetupXmlScanner::_scanStartTag(qsizetype open)
{
    const StartTag tag = _readStartTag(open);
    const bool closedHere =
        tag.end - open >= 3 && _text[tag.end - 1] == u'>' && _text[tag.end - 2] == u'/';

    ++_elements;
    ++_nodes;
    _attributes += tag.attributes;
    if (_elements == 1) {
        // No tag is longer than a markup name may be, so that much of one
        // tells whether the root is a setup's, or a payload's.
        const QStringView rootTag = _tagNameAt(open + 1);
        _outline.rootTagName =
            rootTag
                .first(qMin<qsizetype>(rootTag.size(), qsizetype(_limits.maxMarkupNameLength) + 1))
                .toString();
        _outline.rootName = _shownName(tag.nameValue);
    } else if (_depth == 1) {
        ++_outline.numRootChildren;
    }
    // Past the first problem only the outline is still wanted.
    if (!_problem)
        _checkStartTag(open, tag);
    if (!closedHere)
        ++_depth;
    return tag.end;
}

void SetupXmlScanner::_checkStartTag(qsizetype open, const StartTag& tag)
{
    if (tag.longestNameLength > _limits.maxMarkupNameLength)
        _fail(tag.longestNameAt,
              QStringLiteral("An element or attribute has a name longer than %1 characters, far "
                             "longer than in a setup")
                  .arg(_limits.maxMarkupNameLength));
    else if (tag.attributes > _limits.maxAttributesPerElement)
        _fail(open, QStringLiteral("An element has more than %1 attributes, far more than a "
                                   "setup has")
                        .arg(_limits.maxAttributesPerElement));
    else if (_nodes > _limits.maxNodes)
        _fail(open, nodesLimit(_limits));
    else if (_attributes > _limits.maxAttributes)
        _fail(open, QStringLiteral("The document has more than %1 attributes, far more than a "
                                   "setup has")
                        .arg(_limits.maxAttributes));
    else if (_depth + 1 > _limits.maxDepth)
        _fail(open, QStringLiteral("Elements are nested more than %1 levels deep, far deeper "
                                   "than in a setup")
                        .arg(_limits.maxDepth));
    else if (tag.longestValueAt >= 0)
        _checkValue(tag.longestValueAt, tag.longestValueLength);
    _chargeBuilt(open, tag.builtBytes);
}

// Only the first problem is reported; callers past it spare building the
// text of another.
void SetupXmlScanner::_fail(qsizetype position, const QString& reason, bool exceedsLimit)
{
    if (!_problem)
        _problem = Problem{reason, position, exceedsLimit};
}
