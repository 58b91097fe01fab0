#include "model/SetupXml.h"

#include <QBuffer>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QHash>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Control characters. Every value map holds code points 0..31 raw; XML 1.0
// allows only tab, line feed and carriage return among them, so the parser
// sees the others as private-use stand-ins (U+E000 + code), and the loaded
// document gets the characters themselves back before anyone reads it. A
// name may hold a stand-in character of its own, so the mapping escapes
// those (and the escape character) with a leading escape character: every
// text maps back to exactly itself.

constexpr char16_t ControlCharacterBase = 0xE000;
// The stand-in of tab, which never needs one.
constexpr char16_t MappingEscape = 0xE009;

bool isForbiddenControlCharacter(char16_t c)
{
    return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D;
}

bool isStandIn(char16_t c)
{
    return c >= ControlCharacterBase && c < ControlCharacterBase + 0x20 &&
           isForbiddenControlCharacter(char16_t(c - ControlCharacterBase));
}

bool needsMapping(char16_t c)
{
    return isForbiddenControlCharacter(c) || isStandIn(c) || c == MappingEscape;
}

void mapForbiddenControlCharacters(QString& text)
{
    const auto first =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return needsMapping(c.unicode()); });
    if (first == text.cend())
        return;
    QString mapped;
    mapped.reserve(text.size() + 16);
    mapped.append(QStringView(text.cbegin(), first));
    for (auto it = first; it != text.cend(); ++it) {
        const char16_t c = it->unicode();
        if (isForbiddenControlCharacter(c)) {
            mapped.append(QChar(char16_t(ControlCharacterBase + c)));
        } else {
            if (isStandIn(c) || c == MappingEscape)
                mapped.append(QChar(MappingEscape));
            mapped.append(*it);
        }
    }
    text = std::move(mapped);
}

bool holdsMappedCharacters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return isStandIn(c.unicode()) || c.unicode() == MappingEscape;
    });
}

QString unmapped(const QString& text)
{
    if (!holdsMappedCharacters(text))
        return text;
    QString restored;
    restored.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == MappingEscape && i + 1 < text.size())
            restored.append(text[++i]);
        else if (isStandIn(c))
            restored.append(QChar(char16_t(c - ControlCharacterBase)));
        else
            restored.append(text[i]);
    }
    return restored;
}

// Gives every attribute value and every piece of character data of a loaded
// document its own characters back. Iterative: depth is the caller's limit.
void unmapDocument(QDomDocument& doc)
{
    QDomNode node = doc.firstChild();
    while (!node.isNull()) {
        if (node.isElement()) {
            QDomElement elem = node.toElement();
            const QDomNamedNodeMap attributes = elem.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                QDomAttr attr = attributes.item(i).toAttr();
                if (holdsMappedCharacters(attr.value()))
                    attr.setValue(unmapped(attr.value()));
            }
        } else if (node.isCharacterData()) {
            QDomCharacterData data = node.toCharacterData();
            if (holdsMappedCharacters(data.data()))
                data.setData(unmapped(data.data()));
        } else if (node.isProcessingInstruction()) {
            QDomProcessingInstruction pi = node.toProcessingInstruction();
            if (holdsMappedCharacters(pi.data()))
                pi.setData(unmapped(pi.data()));
        }
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node.nextSibling().isNull())
            node = node.parentNode();
        if (!node.isNull())
            node = node.nextSibling();
    }
}

// ---------------------------------------------------------------------------
// Decoding.

bool startsWith(const QByteArray& data, const char* signature, int length)
{
    return data.size() >= length && std::memcmp(data.constData(), signature, length) == 0;
}

// The encoding named in an XML declaration at the very start of 8-bit text.
QByteArray declaredEncoding(const QByteArray& data)
{
    if (!data.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = data.indexOf("?>");
    if (end < 0 || end > 1024)
        return QByteArray();
    const QByteArray declaration = data.left(end);
    const auto skipSpaces = [&declaration](qsizetype i) {
        while (i < declaration.size() && QByteArrayView(" \t\r\n").contains(declaration[i]))
            ++i;
        return i;
    };
    qsizetype i = declaration.indexOf("encoding");
    if (i < 0)
        return QByteArray();
    i = skipSpaces(i + 8);
    if (i >= declaration.size() || declaration[i] != '=')
        return QByteArray();
    i = skipSpaces(i + 1);
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return QByteArray();
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    if (close < 0)
        return QByteArray();
    return declaration.mid(i + 1, close - i - 1).trimmed();
}

QString decodeWith(QStringConverter::Encoding encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding);
    return decoder.decode(bytes);
}

// Decoding never fails: bytes that do not decode become U+FFFD, so a file
// with a stray Latin-1 letter in a name still opens.
QString decodeDocument(const QByteArray& data)
{
    using E = QStringConverter::Encoding;
    if (startsWith(data, "\xEF\xBB\xBF", 3))
        return decodeWith(E::Utf8, data.mid(3));
    if (startsWith(data, "\x00\x00\xFE\xFF", 4))
        return decodeWith(E::Utf32BE, data.mid(4));
    if (startsWith(data, "\xFF\xFE\x00\x00", 4))
        return decodeWith(E::Utf32LE, data.mid(4));
    if (startsWith(data, "\xFE\xFF", 2))
        return decodeWith(E::Utf16BE, data.mid(2));
    if (startsWith(data, "\xFF\xFE", 2))
        return decodeWith(E::Utf16LE, data.mid(2));

    // Without a byte-order mark, wide text still shows its width in the
    // zero bytes around the leading "<" (or "<?").
    if (startsWith(data, "\x00\x00\x00\x3C", 4))
        return decodeWith(E::Utf32BE, data);
    if (startsWith(data, "\x3C\x00\x00\x00", 4))
        return decodeWith(E::Utf32LE, data);
    if (startsWith(data, "\x00\x3C\x00\x3F", 4))
        return decodeWith(E::Utf16BE, data);
    if (startsWith(data, "\x3C\x00\x3F\x00", 4))
        return decodeWith(E::Utf16LE, data);

    const QByteArray encodingName = declaredEncoding(data);
    if (!encodingName.isEmpty()) {
        QStringDecoder decoder(encodingName.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(data);
            // The declaration was read as 8-bit text, so a fitting encoding
            // reproduces it; a wide one named by mistake does not.
            if (text.startsWith(QLatin1String("<?xml")))
                return text;
        }
    }
    return QString::fromUtf8(data);
}

// ---------------------------------------------------------------------------
// Structure pre-scan. QDom's cost grows with the square of the nesting depth
// and of the number of attributes in one element, its serializer recurses
// once per level, and it spends about a kilobyte per node; a document type
// with declarations of its own makes the parser add what the text does not
// show (entities expand without a bound on their total, attribute defaults
// land on every element they name). A linear scan over the text finds all of
// that before QDom sees it. It knows nothing of what the element readers
// make of a document: they count that themselves (SetupReadBudget). On a
// well-formed document the scan follows XML's own tokens; on a malformed one
// it may miscount after the first fault, where the parser stops anyway.

struct StructureProblem
{
    QString reason;
    qsizetype position;
    bool exceedsLimit; // a bound on size, not a fault in the text
};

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
        if (ok && code > 0 && code <= 0x10FFFF)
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

class StructureScanner
{
public:
    StructureScanner(QStringView text, const SetupXmlLimits& limits) : _text(text), _limits(limits)
    {
    }

    // The first problem, if any. Past a bound the scan goes on to the end,
    // so that the outline of a refused document is whole; a document whose
    // type declares anything is not looked at any further.
    std::optional<StructureProblem> scan()
    {
        qsizetype pos = 0;
        while (pos < _text.size() && !(_problem && !_problem->exceedsLimit)) {
            const qsizetype open = _text.indexOf(u'<', pos);
            if (open < 0)
                break;
            _checkText(pos, open);
            if (_at(open, u"<!--")) {
                pos = _skipPast(open + 4, u"-->");
                _unread.append({open, pos});
            } else if (_at(open, u"<![CDATA[")) {
                pos = _skipPast(open + 9, u"]]>");
                _checkValue(open, pos - open - 12);
            } else if (_at(open, u"<?")) {
                pos = _skipPast(open + 2, u"?>");
                _unread.append({open, pos});
            }
            else if (_at(open, u"<!DOCTYPE"))
                pos = _skipDocumentType(open + 9);
            else if (_at(open, u"<!"))
                pos = _skipPast(open + 2, u">");
            else if (_at(open, u"</")) {
                if (_depth > 0)
                    --_depth;
                pos = _skipPast(open + 2, u">");
            } else {
                pos = _scanStartTag(open);
            }
        }
        return _problem;
    }

    const SetupXmlOutline& outline() const { return _outline; }

    // The text the parser is to read: comments and processing instructions
    // carry nothing the readers look at, and a file may be padded with them
    // to the byte limit, so they go, all but their line breaks (every line
    // keeps its number).
    QString parserText(QString text) const
    {
        if (_unread.isEmpty())
            return text;
        QString kept;
        kept.reserve(text.size());
        qsizetype from = 0;
        for (const auto& [start, end] : _unread) {
            kept.append(QStringView(text).sliced(from, start - from));
            for (qsizetype i = start; i < end; ++i)
                if (text[i] == u'\n')
                    kept.append(u'\n');
            from = end;
        }
        kept.append(QStringView(text).sliced(from));
        return kept;
    }

private:
    void _checkValue(qsizetype at, qsizetype length)
    {
        if (length > _limits.maxValueLength)
            _fail(at, QStringLiteral("A value or text is longer than %1 characters, far longer "
                                     "than in a setup")
                          .arg(_limits.maxValueLength));
    }

    // Character data between markup; white space alone is dropped.
    void _checkText(qsizetype from, qsizetype to)
    {
        if (to - from <= _limits.maxValueLength)
            return;
        const QStringView run = _text.sliced(from, to - from);
        if (std::any_of(run.begin(), run.end(), [](QChar c) { return !isXmlSpace(c); }))
            _checkValue(from, to - from);
    }

    bool _at(qsizetype pos, QStringView token) const { return _text.sliced(pos).startsWith(token); }

    qsizetype _skipPast(qsizetype from, QStringView terminator) const
    {
        const qsizetype hit = _text.indexOf(terminator, from);
        return hit < 0 ? _text.size() : hit + terminator.size();
    }

    // Index just past the declaration's closing '>' (found outside quotes),
    // or the end. Setup files name their type and nothing more: anything
    // but white space in an internal subset (a declaration, a parameter
    // entity reference, a comment, which the parser would keep whole with
    // the subset) refuses the document.
    qsizetype _skipDocumentType(qsizetype from)
    {
        QChar quote;
        for (qsizetype i = from; i < _text.size(); ++i) {
            const QChar c = _text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'[') {
                i = _scanInternalSubset(i + 1);
                if (_problem)
                    return i;
            } else if (c == u'>') {
                return i + 1;
            }
        }
        return _text.size();
    }

    // Returns the index of the ']' that closes the subset, or the end.
    qsizetype _scanInternalSubset(qsizetype from)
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

    // Just past the start tag's closing '>' (found outside quotes), or the
    // end; counts its attributes (the '=' outside quotes) and finds the
    // value of its "name" attribute.
    qsizetype _skipStartTag(qsizetype from, int* attributes, QStringView* nameValue,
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

    // A name as a menu can show it: of one far longer than a name may be,
    // only its start and its end are resolved, which is all a menu shows.
    QString _shownName(QStringView raw) const
    {
        const qsizetype kept = 5 * qsizetype(_limits.maxNameLength) + 32;
        if (raw.size() <= 2 * kept)
            return unmapped(resolvedAttributeValue(raw));
        QStringView tail = raw.last(kept);
        // Not from the middle of a reference.
        const qsizetype semicolon = tail.indexOf(u';');
        if (semicolon >= 0 && semicolon < 12 && !tail.first(semicolon).contains(u'&'))
            tail = tail.sliced(semicolon + 1);
        return unmapped(resolvedAttributeValue(raw.first(kept)) + resolvedAttributeValue(tail));
    }

    // The closing quote of the value that starts at `start`.
    qsizetype _valueEnd(qsizetype start) const
    {
        const qsizetype end = _text.indexOf(_text[start - 1], start);
        return end < 0 ? _text.size() : end;
    }

    QStringView _tagNameAt(qsizetype from) const
    {
        qsizetype end = from;
        while (end < _text.size() && !isXmlSpace(_text[end]) && _text[end] != u'/' &&
               _text[end] != u'>')
            ++end;
        return _text.sliced(from, end - from);
    }

    qsizetype _scanStartTag(qsizetype open)
    {
        int attributes = 0;
        QStringView nameValue;
        qsizetype longestValueAt = -1;
        const qsizetype end = _skipStartTag(open + 1, &attributes, &nameValue, &longestValueAt);
        const bool closedHere = end - open >= 3 && _text[end - 1] == u'>' && _text[end - 2] == u'/';

        ++_elements;
        _attributes += attributes;
        if (_elements == 1) {
            _outline.rootTagName = _tagNameAt(open + 1).toString();
            _outline.rootName = _shownName(nameValue);
        } else if (_depth == 1) {
            ++_outline.numRootChildren;
        }
        if (attributes > _limits.maxAttributesPerElement)
            _fail(open, QStringLiteral("An element has more than %1 attributes, far more than a "
                                       "setup has")
                            .arg(_limits.maxAttributesPerElement));
        else if (_elements > _limits.maxElements)
            _fail(open, QStringLiteral("The document has more than %1 elements, far more than a "
                                       "setup has")
                            .arg(_limits.maxElements));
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
        if (!closedHere)
            ++_depth;
        return end;
    }

    // Only the first problem is reported.
    void _fail(qsizetype position, const QString& reason, bool exceedsLimit = true)
    {
        if (!_problem)
            _problem = StructureProblem{reason, position, exceedsLimit};
    }

    QStringView _text;
    const SetupXmlLimits& _limits;
    int _depth = 0;
    QList<std::pair<qsizetype, qsizetype>> _unread; // comments and processing instructions
    qint64 _elements = 0;
    qint64 _attributes = 0;
    SetupXmlOutline _outline;
    std::optional<StructureProblem> _problem;
};

// Line and column as QXmlStreamReader counts them: lines from 1, the column
// being the number of characters up to and including the one at `position`.
void locate(QStringView text, qsizetype position, int* line, int* column)
{
    const QStringView before = text.first(position);
    *line = int(before.count(u'\n')) + 1;
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    *column = int(position - lineStart) + 1;
}

SetupXmlParseResult failure(QString reason, int line = 0, int column = 0)
{
    while (reason.endsWith(u'.'))
        reason.chop(1);
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper(); // some Qt texts start in lower case
    SetupXmlParseResult result;
    result.errorLine = line;
    result.errorColumn = column;
    result.errorReason = reason + u'.';
    result.errorMessage = line > 0
                              ? QStringLiteral("%1 at line %2, column %3.")
                                    .arg(reason, QString::number(line), QString::number(column))
                              : reason + u'.';
    return result;
}

QString describeSize(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MB").arg(bytes / MiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

SetupXmlParseResult tooLarge(const SetupXmlLimits& limits)
{
    SetupXmlParseResult result =
        failure(QStringLiteral("The document is larger than %1, the most a setup file may have: "
                               "remove some items or shorten some names")
                    .arg(describeSize(limits.maxBytes)));
    result.exceedsLimit = true;
    return result;
}

// ---------------------------------------------------------------------------
// Writing.

// The order in which each object's element writer sets its attributes.
// Attributes not listed (such as the legacy ones of older files) follow,
// sorted by name.
const QHash<QString, QStringList>& attributeOrders()
{
    static const QHash<QString, QStringList> orders = {
        {QStringLiteral("MIDIRoutingSetup"),
         {QStringLiteral("name"), QStringLiteral("showingInnards"),
          QStringLiteral("activeRouteName"), QStringLiteral("documentVersion")}},
        {QStringLiteral("MIDIRoute"),
         {QStringLiteral("name"), QStringLiteral("showingInnards"), QStringLiteral("midiPortName"),
          QStringLiteral("midiChannelIndex"), QStringLiteral("outputActivationMethod"),
          QStringLiteral("outputActivationSpecificity"), QStringLiteral("colorLabelIndex")}},
        {QStringLiteral("MIDIOutput"),
         {QStringLiteral("name"), QStringLiteral("showingInnards"), QStringLiteral("isActive"),
          QStringLiteral("mainActivationValue"), QStringLiteral("activationRangeValue"),
          QStringLiteral("colorLabelIndex")}},
        {QStringLiteral("MIDIPatchTarget"),
         {QStringLiteral("name"), QStringLiteral("showingInnards"), QStringLiteral("muted"),
          QStringLiteral("midiOutputPortName"), QStringLiteral("midiChannelIndex"),
          QStringLiteral("messageDelayType"), QStringLiteral("messageDelay"),
          QStringLiteral("colorLabelIndex")}},
        {QStringLiteral("MIDIPatchInitializer"),
         {QStringLiteral("name"), QStringLiteral("showingInnards"), QStringLiteral("byte1"),
          QStringLiteral("byte2"), QStringLiteral("byte3"), QStringLiteral("int1")}},
        {QStringLiteral("MIDIDataTransform"),
         {QStringLiteral("name"), QStringLiteral("showingInnards"), QStringLiteral("bypass"),
          QStringLiteral("byte1"), QStringLiteral("byte2"), QStringLiteral("byte3"),
          QStringLiteral("int1"), QStringLiteral("int2"), QStringLiteral("valueMapping"),
          QStringLiteral("editorPositionX"), QStringLiteral("editorPositionY")}},
    };
    return orders;
}

QStringList orderedAttributeNames(const QDomElement& elem)
{
    const QDomNamedNodeMap attributes = elem.attributes();
    QStringList present;
    present.reserve(attributes.count());
    for (int i = 0; i < attributes.count(); ++i)
        present.append(attributes.item(i).nodeName());

    const QStringList known = attributeOrders().value(elem.tagName());
    QStringList ordered;
    ordered.reserve(present.size());
    for (const QString& name : known)
        if (present.contains(name))
            ordered.append(name);
    QStringList others;
    for (const QString& name : present)
        if (!known.contains(name))
            others.append(name);
    std::sort(others.begin(), others.end());
    return ordered + others;
}

bool followsTwoBrackets(const QString& text, qsizetype i)
{
    return i >= 2 && text[i - 1] == u']' && text[i - 2] == u']';
}

// Tab, line feed and carriage return would be normalised to spaces by a
// reader, so they travel as character references; every other character,
// control characters included, is written as itself.
void appendAttributeValue(QString& out, const QString& value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'>':
            out += followsTwoBrackets(value, i) ? QLatin1String("&gt;") : QLatin1String(">");
            break;
        case u'\t':
            out += QLatin1String("&#x9;");
            break;
        case u'\n':
            out += QLatin1String("&#xa;");
            break;
        case u'\r':
            out += QLatin1String("&#xd;");
            break;
        default:
            out += c;
        }
    }
}

void appendCharacterData(QString& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>' && followsTwoBrackets(text, i))
            out += QLatin1String("&gt;");
        else if (c == u'\r')
            out += QLatin1String("&#xd;");
        else
            out += c;
    }
}

void appendStartTag(QString& out, const QDomElement& elem)
{
    out += u'<';
    out += elem.tagName();
    for (const QString& name : orderedAttributeNames(elem)) {
        out += u' ';
        out += name;
        out += QLatin1String("=\"");
        appendAttributeValue(out, elem.attribute(name));
        out += u'"';
    }
}

bool holdsCharacterData(const QDomElement& elem)
{
    for (QDomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isText() || child.isCDATASection() || child.isEntityReference())
            return true;
    return false;
}

void appendInline(QString& out, const QDomNode& node);

// Nodes other than elements, written where they stand. Setup documents hold
// none, but a generic writer must not drop what a caller put in.
void appendOtherNode(QString& out, const QDomNode& node)
{
    if (node.isCDATASection()) {
        out += QLatin1String("<![CDATA[") + node.toCDATASection().data() + QLatin1String("]]>");
    } else if (node.isText()) {
        appendCharacterData(out, node.toText().data());
    } else if (node.isComment()) {
        out += QLatin1String("<!--") + node.toComment().data() + QLatin1String("-->");
    } else if (node.isProcessingInstruction()) {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        out += QLatin1String("<?") + pi.target() + u' ' + pi.data() + QLatin1String("?>");
    } else if (node.isEntityReference()) {
        out += u'&' + node.nodeName() + u';';
    }
}

// An element that holds character data is written on one line, so that no
// layout whitespace is added to its text.
void appendInline(QString& out, const QDomNode& node)
{
    if (!node.isElement()) {
        appendOtherNode(out, node);
        return;
    }
    const QDomElement elem = node.toElement();
    appendStartTag(out, elem);
    if (!elem.hasChildNodes()) {
        out += QLatin1String("/>");
        return;
    }
    out += u'>';
    for (QDomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling())
        appendInline(out, child);
    out += QLatin1String("</") + elem.tagName() + u'>';
}

void appendElement(QString& out, const QDomElement& elem, int level)
{
    out += QString(level, u' ');
    if (holdsCharacterData(elem)) {
        appendInline(out, elem);
        out += u'\n';
        return;
    }
    appendStartTag(out, elem);
    if (!elem.hasChildNodes()) {
        out += QLatin1String("/>\n");
        return;
    }
    out += QLatin1String(">\n");
    for (QDomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            appendElement(out, child.toElement(), level + 1);
        } else {
            out += QString(level + 1, u' ');
            appendOtherNode(out, child);
            out += u'\n';
        }
    }
    out += QString(level, u' ') + QLatin1String("</") + elem.tagName() + QLatin1String(">\n");
}

} // namespace

namespace {

// Everything the loader checks before it builds the document. The text
// that the parser is to read is left in `text`.
SetupXmlParseResult checkText(QByteArray data, const SetupXmlLimits& limits, QString& text)
{
    if (data.size() > limits.maxBytes)
        return tooLarge(limits);

    text = decodeDocument(data);
    // Given up before the document is built, when nothing else holds it.
    data = QByteArray();
    if (text.isEmpty())
        return failure(QStringLiteral("The document is empty"));
    mapForbiddenControlCharacters(text);

    StructureScanner scanner(text, limits);
    if (const auto problem = scanner.scan()) {
        int line = 0;
        int column = 0;
        locate(text, problem->position, &line, &column);
        SetupXmlParseResult refused = failure(problem->reason, line, column);
        refused.exceedsLimit = problem->exceedsLimit;
        // Both are whole sentences: where the text goes wrong follows as one
        // of its own.
        if (refused.exceedsLimit)
            refused.errorMessage = describeLimitRefusal(problem->reason, line, column);
        else
            refused.errorMessage = refused.errorReason +
                                   QStringLiteral(" See line %1, column %2.")
                                       .arg(QString::number(line), QString::number(column));
        refused.outline = scanner.outline();
        return refused;
    }
    SetupXmlParseResult result;
    result.outline = scanner.outline();
    text = scanner.parserText(std::move(text));
    return result;
}

} // namespace

SetupXmlParseResult checkSetupXmlText(QByteArray data, const SetupXmlLimits& limits)
{
    QString text;
    return checkText(std::move(data), limits, text);
}

SetupXmlParseResult parseSetupXml(QByteArray data, const SetupXmlLimits& limits)
{
    QString text;
    SetupXmlParseResult result = checkText(std::move(data), limits, text);
    if (!result.isValid())
        return result;
    // The parser reads UTF-8 from a buffer, a piece at a time. Handed the
    // text itself it keeps a UTF-8 copy and a decoded copy of all of it
    // beside the document it builds, which took a 48 MB file past 512 MB.
    // (The text is decoded already: an XML declaration naming an encoding
    // went with the processing instructions.)
    QByteArray utf8 = text.toUtf8();
    text = QString();
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    QString message;
    int line = 0;
    int column = 0;
    if (!result.document.setContent(&buffer, false, &message, &line, &column))
        return failure(message, line, column);
    unmapDocument(result.document);
    return result;
}

SetupXmlParseResult readSetupXmlFile(const QString& filePath, const SetupXmlLimits& limits)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    if (file.size() > limits.maxBytes)
        return tooLarge(limits);

    // Devices report no size, so the cap is enforced while reading as well.
    // The bytes go into one buffer in place: a chunk of its own per read,
    // appended, would cost a fresh allocation and a copy each time.
    QByteArray data;
    qint64 filled = 0;
    constexpr qint64 ChunkSize = 1024 * 1024;
    while (filled <= limits.maxBytes) {
        const qint64 wanted =
            qMin(qMax(ChunkSize, file.size() - filled + 1), limits.maxBytes + 1 - filled);
        data.resize(filled + wanted);
        const qint64 got = file.read(data.data() + filled, wanted);
        if (got < 0)
            return failure(file.errorString());
        filled += got;
        // A short read ends a file; a device may just have had no more yet.
        if (got == 0 || (got < wanted && !file.isSequential()))
            break;
    }
    data.truncate(filled);
    if (filled > limits.maxBytes)
        return tooLarge(limits);
    return parseSetupXml(std::move(data), limits);
}

QString describeLimitRefusal(QString limit, int line, int column)
{
    while (limit.endsWith(u'.'))
        limit.chop(1);
    limit += u'.';
    if (line <= 0)
        return limit;
    return limit + QStringLiteral(" It is exceeded at line %1, column %2.")
                       .arg(QString::number(line), QString::number(column));
}

bool hasRootElement(const QDomDocument& doc, const QString& tagName)
{
    const QDomElement root = doc.documentElement();
    return !root.isNull() && root.tagName() == tagName;
}

bool isSetupDocument(const QDomDocument& doc)
{
    return hasRootElement(doc, QLatin1String(SetupRootTagName));
}

QByteArray serializeSetupXml(const QDomDocument& doc)
{
    QString out;
    const QString typeName = doc.doctype().name();
    if (!typeName.isEmpty())
        out += QLatin1String("<!DOCTYPE ") + typeName + QLatin1String(">\n");
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement()) {
            appendElement(out, node.toElement(), 0);
        } else if (node.isProcessingInstruction() &&
                   node.toProcessingInstruction().target() == QLatin1String("xml")) {
            // The text is always UTF-8 without a declaration; a declaration
            // kept from a loaded document could name another encoding.
        } else if (!node.isDocumentType()) {
            appendOtherNode(out, node);
            out += u'\n';
        }
    }
    return out.toUtf8();
}

std::optional<QString> readOptionalStringAttribute(const QDomElement& elem, const QString& attrName)
{
    if (!elem.hasAttribute(attrName))
        return std::nullopt;
    return elem.attribute(attrName);
}

std::optional<int> readOptionalIntAttribute(const QDomElement& elem, const QString& attrName)
{
    if (!elem.hasAttribute(attrName))
        return std::nullopt;
    bool ok = false;
    const int value = elem.attribute(attrName).toInt(&ok, 10);
    return ok ? value : 0;
}

std::optional<bool> readOptionalFlagAttribute(const QDomElement& elem, const QString& attrName)
{
    const std::optional<int> value = readOptionalIntAttribute(elem, attrName);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

std::optional<quint8> readOptionalByteAttribute(const QDomElement& elem, const QString& attrName)
{
    const std::optional<int> value = readOptionalIntAttribute(elem, attrName);
    if (!value)
        return std::nullopt;
    return quint8(*value & 0xFF);
}

QString readStringAttribute(const QDomElement& elem, const QString& attrName,
                            const QString& absentValue)
{
    return readOptionalStringAttribute(elem, attrName).value_or(absentValue);
}

int readIntAttribute(const QDomElement& elem, const QString& attrName, int absentValue)
{
    return readOptionalIntAttribute(elem, attrName).value_or(absentValue);
}

bool readFlagAttribute(const QDomElement& elem, const QString& attrName, bool absentValue)
{
    return readOptionalFlagAttribute(elem, attrName).value_or(absentValue);
}

quint8 readByteAttribute(const QDomElement& elem, const QString& attrName, quint8 absentValue)
{
    return readOptionalByteAttribute(elem, attrName).value_or(absentValue);
}
