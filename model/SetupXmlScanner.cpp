#include "model/SetupXmlScanner.h"

#include "midi/ShownName.h"

#include <algorithm>

namespace {

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The characters an attribute value stands for, references resolved and
// white space normalised as a parser would.
QString resolvedAttributeValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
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
        bool ok = false;
        uint code = 0;
        if (ref.startsWith(u"#x"))
            code = ref.sliced(2).toUInt(&ok, 16);
        else if (ref.startsWith(u'#'))
            code = ref.sliced(1).toUInt(&ok, 10);
        if (ok && code <= 0xFFFF)
            value += QChar(char16_t(code)); // a lone surrogate too, as the loader reads it
        else if (ok && code <= 0x10FFFF)
            value += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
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

bool isPredefinedEntity(QStringView name)
{
    return name == u"amp" || name == u"lt" || name == u"gt" || name == u"quot" || name == u"apos";
}

} // namespace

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
            _countNode(open);
            _checkValue(open, pos - open - 12);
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
// in it (the parser reads it without them, as one). A reference to an
// entity other than the predefined ones (which only a definition outside
// the file can declare) makes a node of its own and splits the text around
// it.
void SetupXmlScanner::_scanText(qsizetype from, qsizetype to)
{
    const QStringView run = _text.sliced(from, to - from);
    _textLength += run.size();
    if (!_inText) {
        const auto word =
            std::find_if(run.begin(), run.end(), [](QChar c) { return !isXmlSpace(c); });
        if (word == run.end())
            return;
        _countNode(from + (word - run.begin()));
        _inText = true;
    }
    _checkValue(from, _textLength);
    for (qsizetype i = run.indexOf(u'&'); i >= 0 && !_problem; i = run.indexOf(u'&', i)) {
        const qsizetype amp = i++;
        while (i < run.size() && run[i] != u';' && run[i] != u'&' && !isXmlSpace(run[i]))
            ++i;
        if (i == run.size() || run[i] != u';')
            continue;
        const QStringView name = run.sliced(amp + 1, i - amp - 1);
        if (name.startsWith(u'#') || isPredefinedEntity(name))
            continue;
        _countNode(from + amp); // the reference
        _countNode(from + amp); // and the text after it
    }
}

void SetupXmlScanner::_countNode(qsizetype at)
{
    if (++_nodes > _limits.maxNodes && !_problem)
        _fail(at, nodesLimit(_limits));
}

void SetupXmlScanner::_checkValue(qsizetype at, qsizetype length)
{
    if (length > _limits.maxValueLength && !_problem)
        _fail(at, QStringLiteral("A value or text is longer than %1 characters, far longer "
                                 "than in a setup")
                      .arg(_limits.maxValueLength));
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

// Just past the start tag's closing '>' (found outside quotes), or the end;
// counts its attributes (the '=' outside quotes) and finds the value of its
// "name" attribute.
qsizetype SetupXmlScanner::_skipStartTag(qsizetype from, int* attributes, QStringView* nameValue,
                                         qsizetype* longestValueAt) const
{
    qsizetype longest = -1;
    QChar quote;
    qsizetype valueStart = -1;
    QStringView attribute; // the word before the latest '='
    QStringView reading;   // the attribute whose value is being read
    qsizetype wordStart = -1;
    qsizetype wordEnd = -1;
    bool inWord = false;
    for (qsizetype i = from; i < _text.size(); ++i) {
        const QChar c = _text[i];
        if (!quote.isNull()) {
            if (c != quote)
                continue;
            quote = QChar();
            if (reading == u"name")
                *nameValue = _text.sliced(valueStart, i - valueStart);
            if (i - valueStart > longest) {
                longest = i - valueStart;
                *longestValueAt = valueStart;
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            valueStart = i + 1;
            reading = attribute;
            attribute = QStringView();
            inWord = false;
        } else if (c == u'=') {
            ++*attributes;
            if (wordStart >= 0)
                attribute = _text.sliced(wordStart, wordEnd - wordStart);
            inWord = false;
        } else if (c == u'>') {
            return i + 1;
        } else if (isXmlSpace(c) || c == u'/') {
            inWord = false;
        } else {
            if (!inWord)
                wordStart = i;
            inWord = true;
            wordEnd = i + 1;
        }
    }
    return _text.size();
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

// The closing quote of the value that starts at `start`.
qsizetype SetupXmlScanner::_valueEnd(qsizetype start) const
{
    const qsizetype end = _text.indexOf(_text[start - 1], start);
    return end < 0 ? _text.size() : end;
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
    int attributes = 0;
    QStringView nameValue;
    qsizetype longestValueAt = -1;
    const qsizetype end = _skipStartTag(open + 1, &attributes, &nameValue, &longestValueAt);
    const bool closedHere = end - open >= 3 && _text[end - 1] == u'>' && _text[end - 2] == u'/';

    ++_elements;
    ++_nodes;
    _attributes += attributes;
    if (_elements == 1) {
        _outline.rootTagName = _tagNameAt(open + 1).toString();
        _outline.rootName = _shownName(nameValue);
    } else if (_depth == 1) {
        ++_outline.numRootChildren;
    }
    // Past the first problem only the outline is still wanted.
    if (!_problem)
        _checkStartTag(open, attributes, longestValueAt);
    if (!closedHere)
        ++_depth;
    return end;
}

void SetupXmlScanner::_checkStartTag(qsizetype open, int attributes, qsizetype longestValueAt)
{
    if (attributes > _limits.maxAttributesPerElement)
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
    else if (longestValueAt >= 0)
        _checkValue(longestValueAt, _valueEnd(longestValueAt) - longestValueAt);
}

// Only the first problem is reported; callers past it spare building the
// text of another.
void SetupXmlScanner::_fail(qsizetype position, const QString& reason, bool exceedsLimit)
{
    if (!_problem)
        _problem = Problem{reason, position, exceedsLimit};
}
