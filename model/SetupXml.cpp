#include "model/SetupXml.h"

#include "midi/ShownName.h"
#include "model/SetupXmlParserTextWriter.h"
#include "model/SetupXmlPositionFinder.h"
#include "model/SetupXmlStandIns.h"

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
#include <functional>

namespace {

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
// Messages.

// A character quoted alone loses its quotes once named by its code:
// "Unexpected ''." said nothing the user could find.
QString withCharactersNamed(const QString& reason)
{
    QString unquoted;
    unquoted.reserve(reason.size());
    for (qsizetype i = 0; i < reason.size(); ++i) {
        if (reason[i] == u'\'' && i + 2 < reason.size()) {
            const qsizetype length =
                reason[i + 1].isHighSurrogate() && reason[i + 2].isLowSurrogate() ? 2 : 1;
            const QString quoted = reason.sliced(i + 1, length);
            if (i + 1 + length < reason.size() && reason[i + 1 + length] == u'\'' &&
                withInvisibleCharactersNamed(quoted) != quoted) {
                unquoted += quoted;
                i += length + 1;
                continue;
            }
        }
        unquoted += reason[i];
    }
    return withInvisibleCharactersNamed(unquoted);
}

SetupXmlParseResult failure(QString reason, int line = 0, int column = 0)
{
    reason = withCharactersNamed(reason);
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

// A surrogate that is not half of a pair: UTF-8 has no form for it, so it
// is written as a character reference (which the loader reads back).
bool isLoneSurrogateAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

void appendReference(QString& out, QChar c)
{
    out += QLatin1String("&#x") + QString::number(c.unicode(), 16) + u';';
}

// Writes a document's text in pieces of about a megabyte, each handed on
// as UTF-8 at the end of a line (so never between the halves of a pair):
// the whole text is never held twice, as UTF-16 and as UTF-8.
class TextWriter
{
public:
    explicit TextWriter(std::function<void(const QByteArray&)> take) : take(std::move(take)) {}

    void write(const QDomDocument& doc)
    {
        const QString typeName = doc.doctype().name();
        if (!typeName.isEmpty())
            out += QLatin1String("<!DOCTYPE ") + typeName + QLatin1String(">\n");
        for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (node.isElement()) {
                appendElement(node.toElement(), 0);
            } else if (node.isProcessingInstruction() &&
                       node.toProcessingInstruction().target() == QLatin1String("xml")) {
                // The text is always UTF-8 without a declaration; a
                // declaration kept from a loaded document could name
                // another encoding.
            } else if (!node.isDocumentType()) {
                appendOtherNode(node);
                out += u'\n';
            }
        }
        if (!out.isEmpty())
            take(out.toUtf8());
        out.clear();
    }

private:
    static constexpr qsizetype PieceSize = 1024 * 1024;

    void lineEnded()
    {
        if (out.size() < PieceSize)
            return;
        take(out.toUtf8());
        out.clear();
    }

    // Every character is written as itself, control characters included,
    // but markup, a lone surrogate (UTF-8 has no form for it) and what a
    // reader would change: a carriage return (read as a line feed), and in
    // an attribute value the quote that ends it and the tab and line feed a
    // reader normalises to spaces. Those travel as references.
    void appendEscaped(const QString& text, bool inAttribute)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += followsTwoBrackets(text, i) ? QLatin1String("&gt;") : QLatin1String(">");
                break;
            case u'\r':
                out += QLatin1String("&#xd;");
                break;
            case u'"':
                out += inAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
                break;
            case u'\t':
                out += inAttribute ? QLatin1String("&#x9;") : QLatin1String("\t");
                break;
            case u'\n':
                out += inAttribute ? QLatin1String("&#xa;") : QLatin1String("\n");
                break;
            default:
                if (isLoneSurrogateAt(text, i))
                    appendReference(out, c);
                else
                    out += c;
            }
        }
    }

    void appendStartTag(const QDomElement& elem)
    {
        out += u'<';
        out += elem.tagName();
        for (const QString& name : orderedAttributeNames(elem)) {
            out += u' ';
            out += name;
            out += QLatin1String("=\"");
            appendEscaped(elem.attribute(name), true);
            out += u'"';
        }
    }

    static bool holdsCharacterData(const QDomElement& elem)
    {
        for (QDomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling())
            if (child.isText() || child.isCDATASection() || child.isEntityReference())
                return true;
        return false;
    }

    // Nodes other than elements, written where they stand. Setup documents
    // hold none, but a generic writer must not drop what a caller put in.
    void appendOtherNode(const QDomNode& node)
    {
        if (node.isCDATASection()) {
            out += QLatin1String("<![CDATA[") + node.toCDATASection().data() + QLatin1String("]]>");
        } else if (node.isText()) {
            appendEscaped(node.toText().data(), false);
        } else if (node.isComment()) {
            out += QLatin1String("<!--") + node.toComment().data() + QLatin1String("-->");
        } else if (node.isProcessingInstruction()) {
            const QDomProcessingInstruction pi = node.toProcessingInstruction();
            out += QLatin1String("<?") + pi.target() + u' ' + pi.data() + QLatin1String("?>");
        } else if (node.isEntityReference()) {
            out += u'&' + node.nodeName() + u';';
        }
    }

    // An element that holds character data is written on one line, so that
    // no layout whitespace is added to its text.
    void appendInline(const QDomNode& node)
    {
        if (!node.isElement()) {
            appendOtherNode(node);
            return;
        }
        const QDomElement elem = node.toElement();
        appendStartTag(elem);
        if (!elem.hasChildNodes()) {
            out += QLatin1String("/>");
            return;
        }
        out += u'>';
        for (QDomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling())
            appendInline(child);
        out += QLatin1String("</") + elem.tagName() + u'>';
    }

    void appendElement(const QDomElement& elem, int level)
    {
        out += QString(level, u' ');
        if (holdsCharacterData(elem)) {
            appendInline(elem);
            out += u'\n';
            lineEnded();
            return;
        }
        appendStartTag(elem);
        if (!elem.hasChildNodes()) {
            out += QLatin1String("/>\n");
            lineEnded();
            return;
        }
        out += QLatin1String(">\n");
        lineEnded();
        for (QDomNode child = elem.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isElement()) {
                appendElement(child.toElement(), level + 1);
            } else {
                out += QString(level + 1, u' ');
                appendOtherNode(child);
                out += u'\n';
                lineEnded();
            }
        }
        out += QString(level, u' ') + QLatin1String("</") + elem.tagName() + QLatin1String(">\n");
        lineEnded();
    }

    std::function<void(const QByteArray&)> take;
    QString out;
};

// Everything the loader checks before it builds the document. The text the
// parser is to read is left in `parserText`, as UTF-8; `data` is given up
// once decoded, before the document is built, when nothing else holds it.
SetupXmlParseResult checkText(QByteArray data, const SetupXmlLimits& limits, QByteArray& parserText)
{
    if (data.size() > limits.maxBytes)
        return tooLarge(limits);

    const QString text = decodeDocument(data);
    data = QByteArray();
    if (text.isEmpty())
        return failure(QStringLiteral("The document is empty"));

    SetupXmlScanner scanner(text, limits);
    SetupXmlParserTextWriter written(text);
    if (const auto problem = scanner.scan(&written)) {
        int line = 0;
        int column = 0;
        SetupXmlScanner::locate(text, problem->position, &line, &column);
        SetupXmlParseResult refused = failure(problem->reason, line, column);
        refused.exceedsLimit = problem->exceedsLimit;
        // Both are whole sentences: where the text goes wrong follows as one
        // of its own.
        if (refused.exceedsLimit)
            refused.errorMessage = describeLimitRefusal(refused.errorReason, line, column);
        else
            refused.errorMessage =
                refused.errorReason + QStringLiteral(" See line %1, column %2.")
                                          .arg(QString::number(line), QString::number(column));
        refused.outline = scanner.outline();
        return refused;
    }
    SetupXmlParseResult result;
    result.outline = scanner.outline();
    parserText = written.takeUtf8();
    return result;
}

SetupXmlParseResult parseText(QByteArray data, const SetupXmlLimits& limits,
                              std::function<QByteArray()> source)
{
    QByteArray utf8;
    SetupXmlParseResult result = checkText(std::move(data), limits, utf8);
    if (!result.isValid())
        return result;
    result.source = std::move(source);
    // The parser reads UTF-8 from a buffer, a piece at a time. Handed a
    // text it keeps a UTF-8 copy and a decoded copy of all of it beside the
    // document it builds, which took a 48 MB file past 512 MB. (The text is
    // decoded already: an XML declaration naming an encoding went with the
    // processing instructions.)
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::ReadOnly);
    QString message;
    int line = 0;
    int column = 0;
    if (!result.document.setContent(&buffer, false, &message, &line, &column)) {
        buffer.close();
        utf8 = QByteArray();
        const SetupXmlPosition at = result.positionAsWritten(line, column);
        // The parser quotes the text it read, stand-ins and all.
        return failure(SetupXmlStandIns::restored(message), at.line, at.column);
    }
    buffer.close();
    utf8 = QByteArray();
    SetupXmlStandIns::restoreDocument(result.document);
    return result;
}

// The file's bytes; a failure when it cannot be read or holds more than
// limits.maxBytes, found without reading more than one byte beyond them (a
// huge file is not read at all, an endless device not for ever).
SetupXmlParseResult readBounded(const QString& filePath, const SetupXmlLimits& limits,
                                QByteArray* bytes)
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
    if (filled > limits.maxBytes)
        return tooLarge(limits);
    data.truncate(filled);
    *bytes = std::move(data);
    return SetupXmlParseResult();
}

} // namespace

SetupXmlPosition SetupXmlParseResult::positionAsWritten(int line, int column) const
{
    if (line <= 0)
        return SetupXmlPosition();
    const QByteArray bytes = source ? source() : QByteArray();
    // Without the text the lines are still the document's own.
    if (bytes.isEmpty())
        return SetupXmlPosition{line, column};
    const QString text = decodeDocument(bytes);
    SetupXmlPosition position;
    SetupXmlScanner::locate(text, SetupXmlPositionFinder::positionInText(text, line, column),
                            &position.line, &position.column);
    return position;
}

SetupXmlParseResult parseSetupXml(QByteArray data, const SetupXmlLimits& limits)
{
    const QByteArray source = data;
    return parseText(std::move(data), limits, [source] { return source; });
}

SetupXmlParseResult readSetupXmlFile(const QString& filePath, const SetupXmlLimits& limits)
{
    QByteArray data;
    const SetupXmlParseResult unread = readBounded(filePath, limits, &data);
    if (!unread.isValid())
        return unread;
    // The file is read again, rather than kept beside the document, when a
    // position in it is wanted; one that has changed since tells none.
    const qsizetype size = data.size();
    return parseText(std::move(data), limits, [filePath, limits, size] {
        QByteArray again;
        readBounded(filePath, limits, &again);
        return again.size() == size ? again : QByteArray();
    });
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
    QByteArray text;
    TextWriter writer([&text](const QByteArray& piece) { text += piece; });
    writer.write(doc);
    return text;
}

bool serializesTo(const QDomDocument& doc, const QByteArray& text)
{
    qsizetype compared = 0;
    bool same = true;
    TextWriter writer([&](const QByteArray& piece) {
        same = same && piece.size() <= text.size() - compared &&
               std::memcmp(text.constData() + compared, piece.constData(), piece.size()) == 0;
        compared += piece.size();
    });
    writer.write(doc);
    return same && compared == text.size();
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
