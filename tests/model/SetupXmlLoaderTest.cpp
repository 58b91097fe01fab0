/*
 * Tests the setup-file loader. parseSetupXml and readSetupXmlFile turn bytes or a file into a DOM
 * document, or into a refusal that carries a message, a line, a column and a flag for a passed
 * size limit. Each data-driven slot runs every row of its table through the parser, with default
 * or narrowed SetupXmlLimits. It compares the result with messages rebuilt by the helpers in the
 * anonymous namespace. The rows cover encoding detection, raw control characters in stored values,
 * refused document-type markup, documents too deep, wide, long or costly to build, and which nodes
 * the parser keeps. A second layer, chargedBudget, hands a parsed root to the element classes'
 * chargeElement, so list, input, setup and name limits are counted as the readers count them.
 */
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"
#include "model/SetupXmlScanner.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

// Declares SetupXmlLimits as a Qt meta-type, so QTest data columns and QFETCH can carry it by
// value.
Q_DECLARE_METATYPE(SetupXmlLimits)

namespace {

// Concatenates piece `times` times and reserves the full size first. For example, repeated("<a>",
// 3) gives "<a><a><a>" in a 9-byte buffer, and zero times gives an empty array.
QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Encodes the text with a QStringEncoder for the given encoding; rows that need a byte-order mark
// prepend it by hand.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Every code point 0..127, escaped the way setup files store a value map.
QByteArray identityValueMapAttributeText()
{
    QByteArray text;
    for (int i = 0; i < 128; ++i) {
        // Tab, line feed and carriage return go in as character references, because an XML parser
        // turns literal ones in an attribute value into spaces. '"' would close the value, and '&'
        // and '<' may not stand raw in it. Every other code point, NUL and the other controls
        // included, is written as its raw byte, which the loader must still read back.
        switch (i) {
        case '\t':
            text += "&#x9;";
            break;
        case '\n':
            text += "&#xa;";
            break;
        case '\r':
            text += "&#xd;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        default:
            text += char(i);
        }
    }
    return text;
}

QString identityValueMap()
{
    // This is the value the loader must hand back for that attribute text: the code points 0 to
    // 127 in order, each as one UTF-16 unit.
    QString map;
    for (int i = 0; i < 128; ++i)
        map += QChar(char16_t(i));
    return map;
}

QDomElement firstElement(const QDomDocument& doc, const QString& tag)
{
    // Returns the first element with that tag anywhere in the document; when there is none,
    // item(0) is a null node and the result is a null element.
    return doc.elementsByTagName(tag).item(0).toElement();
}

QString declaresMarkup()
{
    // The message builders below repeat the loader's wording word for word, because the tests
    // compare whole messages; a reworded message in the loader fails here until these texts match
    // it.
    return QStringLiteral(
        "The document type declares markup of its own, which setup files never do");
}

QString outsideDefinition(const QString& found)
{
    return QStringLiteral("The document type refers to a definition outside the file (%1), "
                          "which setup files never do")
        .arg(found);
}

QString nodesLimit(int nodes)
{
    return QStringLiteral("The document has more than %1 elements and pieces of text, far more "
                          "than a setup has")
        .arg(nodes);
}

QString valueLimit(int characters)
{
    return QStringLiteral("A value or text takes more than %1 characters in the file, far more "
                          "than in a setup")
        .arg(characters);
}

QString markupNameLimit(int characters)
{
    return QStringLiteral("An element or attribute has a name longer than %1 characters, far "
                          "longer than in a setup")
        .arg(characters);
}

QString builtLimit()
{
    return QStringLiteral("The document holds more elements, attributes and text than a setup "
                          "file may have: remove some items or shorten some names");
}

QString limitAt(const QString& limit, int line, int column)
{
    return QStringLiteral("%1. It is exceeded at line %2, column %3.")
        .arg(limit)
        .arg(line)
        .arg(column);
}

// What the element readers would make of a document whose root is one of
// their elements, charged as they charge it.
SetupReadBudget chargedBudget(const QDomElement& root, const SetupXmlLimits& limits)
{
    SetupReadBudget budget(limits);
    const QString tag = root.tagName();
    // Dispatches on the root tag to that class's chargeElement. Any tag other than the three named
    // falls to MIDIPatchTarget, so a row whose root is some other element is charged as a patch.
    if (tag == QLatin1String("MIDIRoutingSetup"))
        MIDIRoutingSetup::chargeElement(root, budget);
    else if (tag == QLatin1String("MIDIRoute"))
        MIDIRoute::chargeElement(root, budget);
    else if (tag == QLatin1String("MIDIOutput"))
        MIDIOutput::chargeElement(root, budget);
    else
        MIDIPatchTarget::chargeElement(root, budget);
    // Returned by value, holding every charge made and any refusal it recorded.
    return budget;
}

} // namespace

// QtTest runs each test slot once per row of the table filled by its same-named _data slot; slots
// without a table run once.
class SetupXmlLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryEncoding_data();
    void decodesEveryEncoding();
    void readsRawControlCharactersBack();
    void leavesOtherPrivateUseCharactersAlone();
    void refusesHostileDocuments_data();
    void refusesHostileDocuments();
    void scanFollowsXmlTokens_data();
    void scanFollowsXmlTokens();
    void acceptsDocumentsAtTheLimits();
    void chargesWhatTheParserBuilds_data();
    void chargesWhatTheParserBuilds();
    void countsWhatTheReadersMake_data();
    void countsWhatTheReadersMake();
    void reportsWhereMalformedDocumentsBreak_data();
    void reportsWhereMalformedDocumentsBreak();
    void namesInvisibleCharacters_data();
    void namesInvisibleCharacters();
    void refusesEmptyDocuments();
    void dropsCommentsAndKeepsTheLines();
    void dropsWhitespaceOnlyText();
    void parsesForeignDocumentsButTellsTheirRoot();
    void readsAttributes_data();
    void readsAttributes();
    void readsFilesWithinTheCap();
    void refusesOversizedFileWithoutReadingIt();
    void refusesEndlessDeviceAtTheCap();
    void reportsUnreadableFiles();
};

void SetupXmlLoaderTest::decodesEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expectedName");

    // The name mixes three non-ASCII characters, so any wrong guess at the encoding changes the
    // value that is read back.
    const QString name = QStringLiteral("Fl\u00fcgel \u20ac \u9375");
    const QString doc = QStringLiteral("<a name=\"%1\"/>").arg(name);
    // declared keeps a %1 placeholder for the encoding name; the name holds no '%', so the later
    // arg() call can only fill that placeholder.
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n") + doc;
    using E = QStringConverter::Encoding;

    QTest::newRow("UTF-8") << encoded(E::Utf8, doc) << name;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + encoded(E::Utf8, doc) << name;
    QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE") + encoded(E::Utf16LE, doc) << name;
    QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF") + encoded(E::Utf16BE, doc) << name;
    // The length is passed because the literal holds zero bytes, where a bare char pointer would
    // end.
    QTest::newRow("UTF-32LE with BOM")
        << QByteArray("\xFF\xFE\x00\x00", 4) + encoded(E::Utf32LE, doc) << name;
    QTest::newRow("UTF-32BE with BOM")
        << QByteArray("\x00\x00\xFE\xFF", 4) + encoded(E::Utf32BE, doc) << name;
    QTest::newRow("UTF-16LE declared, no BOM")
        << encoded(E::Utf16LE, declared.arg(QStringLiteral("UTF-16"))) << name;
    QTest::newRow("UTF-16BE declared, no BOM")
        << encoded(E::Utf16BE, declared.arg(QStringLiteral("UTF-16"))) << name;
    QTest::newRow("ISO-8859-1 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a name=\"Fl\xfcgel\"/>")
        << QStringLiteral("Fl\u00fcgel");
    QTest::newRow("windows-1252 declared, single quotes")
        << QByteArray("<?xml version='1.0' encoding='windows-1252'?><a name=\"\x80 5\"/>")
        << QStringLiteral("\u20ac 5");
    // Bytes that are not valid UTF-8 become one U+FFFD each, as the expected value shows for the
    // two-byte run.
    QTest::newRow("Latin-1 bytes in UTF-8 read as U+FFFD")
        << QByteArray("<a name=\"caf\xe9 \xfc\xfc!\"/>")
        << QStringLiteral("caf\ufffd \ufffd\ufffd!");
    // An encoding name the converter does not know, or a 16-bit encoding declared on plainly 8-bit
    // bytes, leaves the text read as UTF-8 rather than refused.
    QTest::newRow("unknown encoding declared reads as UTF-8")
        << encoded(E::Utf8, declared.arg(QStringLiteral("x-no-such-encoding"))) << name;
    QTest::newRow("wide encoding declared on 8-bit text reads as UTF-8")
        << encoded(E::Utf8, declared.arg(QStringLiteral("UTF-16"))) << name;
}

void SetupXmlLoaderTest::decodesEveryEncoding()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expectedName);

    // Parses with the default limits and reads the name back through readStringAttribute.
    const SetupXmlParseResult result = parseSetupXml(data);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QCOMPARE(readStringAttribute(result.document.documentElement(), "name"), expectedName);
}

// Qt's parser refuses the raw control characters that every stored value map
// holds; a loader without the mapping loses every setup with a transform.
void SetupXmlLoaderTest::readsRawControlCharactersBack()
{
    // The literals are split after "\x01" and "\x1f" because a hex escape swallows any hex digit
    // after it: "\x01b" would be a single escape.
    const QByteArray data = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIDataTransform name=\"a\x01"
                            "b\x1f\" valueMapping=\"" +
                            identityValueMapAttributeText() +
                            "\">\x02\x0b text</MIDIDataTransform>\n";

    const SetupXmlParseResult result = parseSetupXml(data);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    const QDomElement elem = result.document.documentElement();
    QCOMPARE(readStringAttribute(elem, "valueMapping"), identityValueMap());
    QCOMPARE(readStringAttribute(elem, "name"), QStringLiteral("a\x01"
                                                               "b\x1f"));
    // The element's text keeps its raw controls as well, the vertical tab included.
    QCOMPARE(elem.text(), QStringLiteral("\x02\x0b text"));
}

// Only the images of the forbidden characters are mapped back: a private-use
// character that stands for tab, line feed or carriage return, or one past
// the mapped block, is the user's own and stays.
void SetupXmlLoaderTest::leavesOtherPrivateUseCharactersAlone()
{
    // Four private-use characters that the loader must not turn back into controls; the expected
    // value is the input unchanged.
    const QString name = QStringLiteral("\ue009\ue00a\ue00d\ue020");
    const SetupXmlParseResult result =
        parseSetupXml(QStringLiteral("<a name=\"%1\"/>").arg(name).toUtf8());
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QCOMPARE(readStringAttribute(result.document.documentElement(), "name"), name);
}

void SetupXmlLoaderTest::refusesHostileDocuments_data()
{
    // An empty reason selects the document-type message that refusesHostileDocuments builds from
    // the row's line and column; a filled reason is compared whole.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<SetupXmlLimits>("limits");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // The depth bomb is refused at column 49. Each "<a>" takes three columns, so sixteen of them
    // fill columns 1 to 48, and the seventeenth, one level past the depth of 16, opens at 49.
    const SetupXmlLimits defaults;

    // Through QDom this takes minutes and then overflows the stack.
    QTest::newRow("depth bomb of 200,000 levels")
        << repeated("<a>", 200000) + repeated("</a>", 200000) << defaults
        << limitAt("Elements are nested more than 16 levels deep, far deeper than in a setup", 1, 49)
        << 1 << 49;

    QByteArray laughs = "<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += " <!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += (i == 1 ? QByteArray("&lol;") : "&lol" + QByteArray::number(i - 1) + ";");
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz name=\"&lol9;\"/>\n";
    QTest::newRow("entity bomb") << laughs << defaults
                                 << declaresMarkup() + ". See line 2, column 2."
                                 << 2 << 2;

    // Each expansion stays under Qt's per-entity limit; the total does not.
    QTest::newRow("quadratic entity blowup")
        << "<!DOCTYPE a [<!ENTITY x \"" + repeated("x", 4000) + "\">]>\n<a>" +
               repeated("&x;", 20000) + "</a>"
        << defaults
        << declaresMarkup() + ". See line 1, column 14."
        << 1 << 14;
    // Each internal subset in these rows opens right after the 13 characters "<!DOCTYPE a [". Its
    // first declaration sits at column 14, which is where the refusal points; the quadratic row
    // lands there too.
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>")
        << defaults << QString() << 1 << 14;
    QTest::newRow("parameter entity")
        << QByteArray("<!DOCTYPE a [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><a n=\"&e;\"/>")
        << defaults << QString() << 1 << 14;
    // These two rows put a ']' before the real end of the subset, in a comment and in a quoted
    // default. The refusal still comes at column 14, where the subset's first markup opens.
    QTest::newRow("entity after a bracket in a comment")
        << QByteArray("<!DOCTYPE a [<!-- ] -->\n<!ENTITY e \"x\">]><a n=\"&e;\"/>") << defaults
        << QString() << 1 << 14;
    QTest::newRow("entity after a bracket in a quoted default")
        << QByteArray("<!DOCTYPE a [<!ATTLIST a n CDATA \"]>\"><!ENTITY e \"x\">]><a/>") << defaults
        << QString() << 1 << 14;
    // A default lands on every element it names: 90,000 elements of a
    // thousand attributes each from 375 KB took 3.3 GB and aborted.
    QTest::newRow("attribute defaults")
        << "<!DOCTYPE r [<!ATTLIST x a0 CDATA \"v\" a1 CDATA \"v\">]>\n<r>" +
               repeated("<x/>", 100) + "</r>"
        << defaults << QString() << 1 << 14;
    QTest::newRow("an element declared")
        << QByteArray("<!DOCTYPE r [\n  <!ELEMENT r ANY>\n]>\n<r/>") << defaults << QString() << 2
        << 3;
    QTest::newRow("a parameter entity reference alone")
        << QByteArray("<!DOCTYPE r [ %p; ]>\n<r/>") << defaults << QString() << 1 << 15;

    // A definition outside the file makes the parser take a reference to
    // any entity as declared there, each a node of its own: 47 MB of them
    // took 3.2 GB and froze the window for 105 s.
    QTest::newRow("outside definition, SYSTEM")
        << "<!DOCTYPE MIDIRoutingSetupDocument SYSTEM \"x.dtd\">\n<r><e>" + repeated("&a;", 1000) +
               "</e></r>"
        << defaults << outsideDefinition("SYSTEM \"x.dtd\"") + ". See line 1, column 36." << 1
        << 36;
    QTest::newRow("outside definition, PUBLIC, with an internal subset")
        << QByteArray("<!DOCTYPE r\n  PUBLIC 'p'\n 'x>y.dtd' []>\n<r>&a;</r>") << defaults
        << outsideDefinition("PUBLIC 'p' 'x>y.dtd'") + ". See line 2, column 3." << 2 << 3;
    QTest::newRow("outside definition without an identifier")
        << QByteArray("<!DOCTYPE r SYSTEM><r/>") << defaults
        << outsideDefinition("SYSTEM") + ". See line 1, column 13." << 1 << 13;

    // Every node counts, whatever its kind: 3.6 million one-character CDATA
    // sections took 784 MB.
    SetupXmlLimits fewNodes;
    fewNodes.maxNodes = 10;
    QTest::newRow("more CDATA sections than the cap")
        << "<r>\n" + repeated("<![CDATA[c]]>", 10) + "</r>" << fewNodes
        << limitAt(nodesLimit(10), 2, 118) << 2 << 118;
    // Each repetition is a section plus a text, 14 columns in all. Four repetitions make eight
    // nodes after the root, the fifth section is the tenth node, and its 't' at column 70 is the
    // eleventh.
    QTest::newRow("more pieces of text than the cap")
        << "<r>\n" + repeated("<![CDATA[c]]>t", 5) + "</r>" << fewNodes
        << limitAt(nodesLimit(10), 2, 70) << 2 << 70;
    QTest::newRow("more elements than the cap")
        << "<r>\n" + repeated(" <e/>\n", 10) + "</r>\n"
        << fewNodes << limitAt(nodesLimit(10), 11, 2) << 11 << 2;

    // One element with many attributes costs Qt quadratic time.
    QByteArray wide = "<a";
    for (int i = 0; i < 100000; ++i)
        wide += " a" + QByteArray::number(i) + "=\"1\"";
    wide += "/>";
    QTest::newRow("100,000 attributes in one element")
        << wide << defaults
        << limitAt("An element has more than 64 attributes, far more than a setup has", 1, 1) << 1
        << 1;

    SetupXmlLimits fewAttributes;
    fewAttributes.maxAttributes = 5;
    QTest::newRow("more attributes than the cap")
        << QByteArray("<r a='1' b='2'>\n <e c='3' d='4'/>\n <e f='5' g='6'/>\n</r>")
        << fewAttributes
        << limitAt("The document has more than 5 attributes, far more than a setup has", 3, 2)
        << 3 << 2;

    SetupXmlLimits shortValues;
    shortValues.maxValueLength = 4;
    // "1234" just fits a value length of 4. "12345" is refused at column 8, where its first
    // character follows b=".
    QTest::newRow("an attribute value longer than the cap")
        << QByteArray("<r a='1234'>\n <e b=\"12345\"/></r>") << shortValues
        << limitAt(valueLimit(4), 2, 8) << 2 << 8;
    // In this row the text starts at column 5. In the next row "12" and "345" make one text of
    // five characters, and the position is where "345" starts, column 17, after the ten-column
    // comment.
    QTest::newRow("a text longer than the cap")
        << QByteArray("<r>\n <e>12345</e></r>") << shortValues << limitAt(valueLimit(4), 2, 5) << 2
        << 5;
    // The parser reads the text without the comment, as one.
    QTest::newRow("a text longer than the cap around a comment")
        << QByteArray("<r>\n <e>12<!-- c -->345</e></r>") << shortValues
        << limitAt(valueLimit(4), 2, 17) << 2 << 17;

    // What is counted is the text as written: a name of 60,000 letters
    // written as references was refused as "longer than 262144 characters".
    QTest::newRow("a value written longer than the cap, of references")
        << "<r>\n <e n=\"" + repeated("&#x41;", 60000) + "\"/></r>" << defaults
        << limitAt(valueLimit(262144), 2, 8) << 2 << 8;

    // Qt's parser takes no longer names, but read all of a name of 45 MB
    // first (up to 7 s), and a root element so named took 338 MB.
    QTest::newRow("an element's name beyond Qt's")
        << "<r>\n <" + repeated("n", 4097) + "/></r>" << defaults
        << limitAt(markupNameLimit(4096), 2, 3) << 2 << 3;
    // Names of 4097 characters are refused where the name starts: column 3 after " <", and column
    // 11 after " <e a='1' ". In the references row before, 60,000 six-character references make
    // 360,000 characters as written, past the default 262,144.
    QTest::newRow("an attribute's name beyond Qt's")
        << "<r>\n <e a='1' " + repeated("n", 4097) + "='1'/></r>" << defaults
        << limitAt(markupNameLimit(4096), 2, 11) << 2 << 11;

    // An element with an attribute costs QDom some 2.5 KB: 99,993 of them,
    // 1.1 MB of text, took 5 s and 389 MB; with three values of 161
    // characters each, 50.3 MB, 512 MB.
    {
        using S = SetupXmlScanner;
        // The cost is reckoned in the scanner's own units. The root is one element with the
        // one-character tag "r". Each f is an element, an attribute table, one attribute, and
        // three characters for "f", "a" and "v".
        const qint64 root = S::ElementBytes + S::CharacterBytes;
        const qint64 each =
            S::ElementBytes + S::AttributeTableBytes + S::AttributeBytes + 3 * S::CharacterBytes;
        const int beyond = int((defaults.maxBuiltBytes - root) / each) + 1; // the first f past it
        // Ten extra f elements keep the document going past the point of refusal.
        QTest::newRow("elements of one attribute beyond what the parser may build")
            << "<r>\n" + repeated(" <f a=\"v\"/>\n", beyond + 10) + "</r>" << defaults
            << limitAt(builtLimit(), beyond + 1, 2) << beyond + 1 << 2;
    }

    SetupXmlLimits fewBytes;
    fewBytes.maxBytes = 100;
    // 6 + 92 + 3 = 101 bytes, one past the cap of 100. The refusal comes from the size alone, so
    // line and column are 0.
    QTest::newRow("more bytes than the cap")
        << "<r n=\"" + repeated("x", 92) + "\"/>" << fewBytes
        << "The document is larger than 100 bytes, the most a setup file may have: remove some "
           "items or shorten some names."
        << 0 << 0;
}

void SetupXmlLoaderTest::refusesHostileDocuments()
{
    QFETCH(QByteArray, data);
    QFETCH(SetupXmlLimits, limits);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QFETCH(int, column);

    // Every row must be refused, with a null document.
    const SetupXmlParseResult result = parseSetupXml(data, limits);
    QVERIFY(!result.isValid());
    QVERIFY(result.document.isNull());
    // Rows refused for document-type markup share one sentence and differ only in position.
    if (reason.isEmpty())
        QCOMPARE(result.errorMessage, QStringLiteral("%1. See line %2, column %3.")
                                          .arg(declaresMarkup())
                                          .arg(line)
                                          .arg(column));
    else
        QCOMPARE(result.errorMessage, reason);
    QCOMPARE(result.errorLine, line);
    QCOMPARE(result.errorColumn, column);
    // What the document type holds is a fault in the text; everything else
    // here is a size.
    QCOMPARE(result.exceedsLimit, !result.errorMessage.startsWith("The document type "));
}

// Each row is exactly as deep as its limit, so a scan that mistook a
// comment, a quoted '>' or a declaration for an element would refuse it.
void SetupXmlLoaderTest::scanFollowsXmlTokens_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("depth");

    // The comment's "<a><a><a>" would add three levels to the two of r and b.
    QTest::newRow("tags inside a comment") << QByteArray("<r><!-- <a><a><a> --><b/></r>") << 2;
    QTest::newRow("tags inside CDATA") << QByteArray("<r><![CDATA[<a><a>]]></r>") << 1;
    QTest::newRow("tags inside a processing instruction")
        << QByteArray("<?pi <a><a>?><r><b/></r>") << 2;
    // r, s and t make three levels; the '>' and "/>" in quoted values must neither close nor
    // self-close a tag.
    QTest::newRow("'>' and '/>' inside attribute values")
        << QByteArray("<r a=\">\" b='/>'><s c=\"x>\"><t d='>'/></s></r>") << 3;
    // A subset holding only white space is accepted, unlike one holding markup.
    QTest::newRow("'>' in a document type's empty internal subset")
        << QByteArray("<!DOCTYPE r [ \n ]>\n<r a='>'><s/></r>") << 2;
    QTest::newRow("XML declaration and document type")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE MIDIRoutingSetupDocument>\n<r><s/></r>")
        << 2;
}

void SetupXmlLoaderTest::scanFollowsXmlTokens()
{
    QFETCH(QByteArray, data);
    QFETCH(int, depth);

    SetupXmlLimits limits;
    // The depth is set exactly to the row's depth, so a single phantom level would refuse the row.
    limits.maxDepth = depth;
    const SetupXmlParseResult result = parseSetupXml(data, limits);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QCOMPARE(result.document.documentElement().tagName(), QStringLiteral("r"));
}

void SetupXmlLoaderTest::acceptsDocumentsAtTheLimits()
{
    // A setup needs nine levels, root to initializer or transform.
    const QByteArray setup =
        "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup><MIDIRoutes><MIDIRoute>"
        "<MIDIOutputs><MIDIOutput><MIDIPatchTargets><MIDIPatchTarget><MIDIDataTransforms>"
        "<MIDIDataTransform name=\"Transpose\"/></MIDIDataTransforms></MIDIPatchTarget>"
        "</MIDIPatchTargets></MIDIOutput></MIDIOutputs></MIDIRoute></MIDIRoutes>"
        "</MIDIRoutingSetup>\n";
    // The nine levels run from MIDIRoutingSetup down to MIDIDataTransform. A depth of 9 passes and
    // 8 refuses, and the default of 16 passes.
    SetupXmlLimits nine;
    nine.maxDepth = 9;
    QVERIFY(parseSetupXml(setup, nine).isValid());
    nine.maxDepth = 8;
    QVERIFY(!parseSetupXml(setup, nine).isValid());
    QVERIFY(parseSetupXml(setup).isValid());

    // A payload refused for its size is still named as a menu names it.
    SetupXmlLimits fewElements;
    // The outline gets the root tag, the root's name with its references resolved, and a child
    // count, even though three nodes are too few to accept the document.
    fewElements.maxNodes = 3;
    const SetupXmlParseResult refused = parseSetupXml(
        "<MIDIPatchTargets name=\"&amp;&#x26;&#38;&lt;&gt;\"><MIDIPatchTarget/><x><MIDIPatchTarget/>"
        "</x><MIDIPatchTarget/></MIDIPatchTargets>",
        fewElements);
    QVERIFY(refused.exceedsLimit);
    QCOMPARE(refused.outline.rootTagName, QStringLiteral("MIDIPatchTargets"));
    QCOMPARE(refused.outline.rootName, QStringLiteral("&&&<>"));
    QCOMPARE(refused.outline.numRootChildren, 3);

    SetupXmlLimits exact;
    // twelve is 12 bytes with two elements and one attribute, within every limit at once, so only
    // the parser's complaint about r's missing end tag is left.
    exact.maxBytes = 12;
    exact.maxNodes = 2;
    exact.maxAttributes = 2;
    exact.maxAttributesPerElement = 1;
    const QByteArray twelve = "<r a=''><e/>";
    QCOMPARE(twelve.size(), 12);
    // Within every limit, so the failure is the parser's own.
    QVERIFY(parseSetupXml(twelve, exact).errorMessage.startsWith("Premature end of document"));
    // two is 15 bytes, so the byte cap trips first. With the cap raised to 15, the cap of one
    // attribute per element trips before the document-wide cap of two is passed.
    const QByteArray two = "<r a='1' b=''/>";
    QVERIFY(parseSetupXml(two, exact).errorMessage.startsWith("The document is larger"));
    exact.maxBytes = two.size();
    QVERIFY(parseSetupXml(two, exact).errorMessage.startsWith("An element has more than 1 "));

    // Nodes are counted as the parser makes them: text on both sides of a
    // comment is one piece, white space alone is none.
    SetupXmlLimits threeNodes;
    threeNodes.maxNodes = 3;
    const SetupXmlParseResult three =
        parseSetupXml("<r>\n a<!-- c -->b <?p?> <![CDATA[x]]> \n</r>", threeNodes);
    QVERIFY2(three.isValid(), qPrintable(three.errorMessage));
    QCOMPARE(three.document.documentElement().childNodes().count(), 2);
    QCOMPARE(
        parseSetupXml("<r>\n a<!-- c -->b <?p?> <![CDATA[x]]>y\n</r>", threeNodes).errorMessage,
        limitAt(nodesLimit(3), 2, 34));
    // The text " ab " of four characters, around a comment.
    const QByteArray split = "<r> a<!-- c -->b <![CDATA[x]]></r>";
    // A value length of 4 accepts those four characters; a length of 3 refuses them and marks the
    // result as over a limit.
    threeNodes.maxValueLength = 4;
    QVERIFY(parseSetupXml(split, threeNodes).isValid());
    threeNodes.maxValueLength = 3;
    QVERIFY(parseSetupXml(split, threeNodes).exceedsLimit);
}

// Each document takes exactly `bytes` as the scan reckons what QDom builds
// of it: it is accepted with as much room, and refused, where it goes past,
// with a byte less. Every name and value counts, as read.
void SetupXmlLoaderTest::chargesWhatTheParserBuilds_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("line"); // where a byte less is passed
    QTest::addColumn<int>("column");

    using S = SetupXmlScanner;
    // chars is the cost of one UTF-16 unit of a name or value. Each row multiplies it by the units
    // the document reads, and a surrogate pair counts as two.
    const qint64 chars = S::CharacterBytes;
    // The tag "r", the names "a" and "bc", the values "12345" and a piano
    // and an ampersand (two UTF-16 units and one).
    QTest::newRow("an element with attributes")
        << QByteArray("<r a=\"12345\" bc=\"&#x1F3B9;&amp;\"/>")
        << S::ElementBytes + S::AttributeTableBytes + 2 * S::AttributeBytes + chars * (4 + 8) << 1
        << 1;
    QTest::newRow("elements without attributes")
        << QByteArray("<r>\n <e/>\n <f></f>\n</r>") << 3 * (S::ElementBytes + chars) << 3 << 2;
    // White space alone is no text; the text of f, comment left out, is
    // "  x y".
    QTest::newRow("a text around a comment")
        << QByteArray("<r>\n<f>  x <!-- c -->y</f></r>")
        << 2 * (S::ElementBytes + chars) + S::TextBytes + chars * 5 << 2 << 18;
    QTest::newRow("a CDATA section")
        << QByteArray("<r><![CDATA[abc]]></r>")
        << S::ElementBytes + chars + S::TextBytes + chars * 3 << 1 << 4;
    // The longest tag and attribute names Qt's parser takes.
    QTest::newRow("names as long as may be")
        << "<" + QByteArray(4096, 't') + " " + QByteArray(4096, 'a') + "=''/>"
        << S::ElementBytes + S::AttributeTableBytes + S::AttributeBytes + chars * 8192 << 1 << 1;
}

void SetupXmlLoaderTest::chargesWhatTheParserBuilds()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, bytes);
    QFETCH(int, line);
    QFETCH(int, column);

    SetupXmlLimits limits;
    limits.maxBuiltBytes = bytes;
    // Accepted with exactly `bytes` of room and refused at the given position with one byte less,
    // so a cost reckoned a byte high or low fails one of the two checks.
    const SetupXmlParseResult accepted = parseSetupXml(data, limits);
    QVERIFY2(accepted.isValid(), qPrintable(accepted.errorMessage));
    limits.maxBuiltBytes = bytes - 1;
    const SetupXmlParseResult refused = parseSetupXml(data, limits);
    QVERIFY(refused.exceedsLimit);
    QCOMPARE(refused.errorMessage, limitAt(builtLimit(), line, column));
}

void SetupXmlLoaderTest::countsWhatTheReadersMake_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<SetupXmlLimits>("limits");
    QTest::addColumn<QString>("refusal"); // the limit passed; empty: within them all
    QTest::addColumn<int>("line");

    SetupXmlLimits fewItems;
    fewItems.maxItemsPerList = 3;
    QTest::newRow("more outputs in an input than a list may hold")
        << "<MIDIRoute><MIDIOutputs>\n" + repeated("<MIDIOutput/>\n", 4) +
               "</MIDIOutputs></MIDIRoute>"
        << fewItems << "An input may hold at most 3 outputs: split them over two inputs." << 5;
    QTest::newRow("as many outputs as a list may hold")
        << "<MIDIRoute><MIDIOutputs>" + repeated("<MIDIOutput/>", 3) + "</MIDIOutputs></MIDIRoute>"
        << fewItems << QString() << 0;
    // The initializers older files kept in a patch's attributes come first.
    QTest::newRow("legacy initializers and elements beyond a list")
        << QByteArray("<MIDIPatchTarget needsInitKeyswitch=\" 1 \" initKeyswitch=\"36\">\n"
                      "<MIDIPatchInitializers>\n<MIDIPatchInitializer name=\"Volume\"/>\n"
                      "<MIDIPatchInitializer name=\"Volume\"/>\n</MIDIPatchInitializers>"
                      "</MIDIPatchTarget>")
        << fewItems << "A patch may hold at most 3 initializers: split them over two patches."
        << 4;
    // Only the children the writer writes are read, and counted: patches
    // below other elements, or in a container nested in another, make
    // nothing.
    QTest::newRow("patches hidden below other elements")
        << "<MIDIOutput><MIDIPatchTargets><a>" + repeated("<MIDIPatchTarget/>", 4) +
               "</a><MIDIPatchTargets>" + repeated("<MIDIPatchTarget/>", 4) +
               "</MIDIPatchTargets></MIDIPatchTargets></MIDIOutput>"
        << fewItems << QString() << 0;

    SetupXmlLimits fewObjects;
    fewObjects.maxObjects = 5;
    fewObjects.maxObjectsPerInput = 4;
    // Builds one patch holding the given number of transforms, one per line, so that later
    // elements fall on a known line; it is called here with two.
    const QByteArray patchOf = [](int transforms) {
        return "<MIDIPatchTarget><MIDIDataTransforms>\n" +
               repeated("<MIDIDataTransform/>\n", transforms) + "</MIDIDataTransforms></MIDIPatchTarget>";
    }(2);
    QTest::newRow("more objects in an input than it may hold")
        << "<MIDIRoutingSetup><MIDIRoutes><MIDIRoute><MIDIOutputs><MIDIOutput><MIDIPatchTargets>" +
               patchOf + "</MIDIPatchTargets></MIDIOutput><MIDIOutput/></MIDIOutputs></MIDIRoute>"
                         "</MIDIRoutes></MIDIRoutingSetup>"
        << fewObjects
        << "An input may hold at most 4 outputs, patches, initializers and transforms in all: "
           "split the outputs over two inputs."
        << 4;
    QTest::newRow("more objects in all than a setup may hold")
        << "<MIDIRoutingSetup><MIDIRoutes><MIDIRoute><MIDIOutputs><MIDIOutput><MIDIPatchTargets>" +
               patchOf + "</MIDIPatchTargets></MIDIOutput></MIDIOutputs></MIDIRoute>\n"
                         "<MIDIRoute/></MIDIRoutes></MIDIRoutingSetup>"
        << fewObjects
        << "A setup may hold at most 5 inputs, outputs, patches, initializers and transforms in "
           "all: split the inputs over two setups."
        << 5;

    SetupXmlLimits fewShown;
    fewShown.maxOutputsAndPatchesPerInput = 3;
    QTest::newRow("more outputs and patches in an input than it may hold")
        << QByteArray("<MIDIRoute><MIDIOutputs><MIDIOutput><MIDIPatchTargets><MIDIPatchTarget/>\n"
                      "<MIDIPatchTarget/><MIDIPatchTarget/></MIDIPatchTargets></MIDIOutput>"
                      "</MIDIOutputs></MIDIRoute>")
        << fewShown
        << "An input may hold at most 3 outputs and patches in all: split the outputs over two "
           "inputs."
        << 2;

    SetupXmlLimits shortNames;
    shortNames.maxNameLength = 8;
    const QString nameLimit = "A name may be at most 8 characters long: shorten it.";
    // "123456789" is nine characters against a cap of eight.
    QTest::newRow("a name longer than the limit")
        << QByteArray("<MIDIRoute name=\"123456789\"/>") << shortNames << nameLimit << 1;
    // "Lead" fits, but the port name reads as "Synth A & B", eleven characters.
    QTest::newRow("a port name longer than the limit")
        << QByteArray("<MIDIPatchTarget name=\"Lead\" midiOutputPortName='Synth A &amp; B'/>")
        << shortNames << nameLimit << 1;
    // The name of the active input is held to the same limit.
    QTest::newRow("the active input's name longer than the limit")
        << QByteArray("<MIDIRoutingSetup activeRouteName=\"123456789\"/>") << shortNames
        << nameLimit << 1;
    // A name is measured as it is held once read: each reference as what it
    // stands for, in UTF-16 units.
    QTest::newRow("a name of references as long as the limit")
        << QByteArray("<MIDIOutput name=\"&amp;&#x26;&#38;&lt;&gt;&quot;&#x1F3B9;\"/>")
        << shortNames << QString() << 0;
    // In the row above, six references stand for one unit each and the last for a surrogate pair,
    // eight units in all. Here five references to code points above U+FFFF, in hex and decimal,
    // make ten.
    QTest::newRow("a name of references beyond the limit")
        << QByteArray("<MIDIOutput name=\"&#x1F3B9;&#x1F3B9;&#x1F3B9;&#x1F3B9;&#127929;\"/>")
        << shortNames << nameLimit << 1;
    // Only name attributes are measured; note is longer than eight characters and is not refused.
    QTest::newRow("values other than names")
        << QByteArray("<MIDIOutput note=\"not a name, and longer than eight\"/>") << shortNames
        << QString() << 0;
}

// The object and name limits are counted by the readers' own classes, as
// they read: what they would make, where they take it from.
void SetupXmlLoaderTest::countsWhatTheReadersMake()
{
    QFETCH(QByteArray, data);
    QFETCH(SetupXmlLimits, limits);
    QFETCH(QString, refusal);
    QFETCH(int, line);

    const SetupXmlParseResult loaded = parseSetupXml(data, limits);
    // Parsing must succeed, because these limits are counted afterwards, in chargedBudget.
    QVERIFY2(loaded.isValid(), qPrintable(loaded.errorMessage));
    const SetupReadBudget budget = chargedBudget(loaded.document.documentElement(), limits);
    QCOMPARE(budget.refusedLimit(), refusal);
    if (refusal.isEmpty())
        return;
    // The full refusal adds the position to the limit text. Only its line is checked, not its
    // column.
    QVERIFY2(budget.refusal(loaded).startsWith(
                 QStringLiteral("%1 It is exceeded at line %2, column ").arg(refusal).arg(line)),
             qPrintable(budget.refusal(loaded)));
}

void SetupXmlLoaderTest::reportsWhereMalformedDocumentsBreak_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("line");

    QTest::newRow("cut off inside an element")
        << QByteArray("<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup>\n <MIDIRoutes "
                      "name=\"x\">\n")
        << 4;
    QTest::newRow("cut off inside an attribute")
        << QByteArray("<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"Ma") << 2;
    QTest::newRow("mismatched end tag") << QByteArray("<a>\n <b>\n </a>\n</b>\n") << 3;
    QTest::newRow("undeclared entity") << QByteArray("<a>\n<b n=\"&nope;\"/>\n</a>") << 2;
    QTest::newRow("binary data") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 1;
}

void SetupXmlLoaderTest::reportsWhereMalformedDocumentsBreak()
{
    QFETCH(QByteArray, data);
    QFETCH(int, line);

    const SetupXmlParseResult result = parseSetupXml(data);
    QVERIFY(!result.isValid());
    QCOMPARE(result.errorLine, line);
    QVERIFY(result.errorColumn >= 0);
    // Each message must end with the position sentence and have text of its own before it.
    const QString position =
        QStringLiteral(" at line %1, column %2.").arg(line).arg(result.errorColumn);
    QVERIFY2(result.errorMessage.endsWith(position), qPrintable(result.errorMessage));
    QVERIFY(result.errorMessage.size() > position.size());
}

void SetupXmlLoaderTest::namesInvisibleCharacters_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    // What the parser read in its place is not what the user wrote: a
    // character it reads through a stand-in is named as written.
    QTest::newRow("U+FFFF") << QByteArray("<r>\n<e>&\xEF\xBF\xBF;</e></r>")
                            << "Entity U+FFFF not declared at line 2, column 6.";
    // The column is that of the ';' closing the reference, counted in UTF-16 units. "<e>&" takes
    // four, the character five and ';' six; in the last row, b and a two-unit character push ';'
    // to 8.
    QTest::newRow("a control character") << QByteArray("<r>\n<e>&\x1F;</e></r>")
                                         << "Entity U+001F not declared at line 2, column 6.";
    QTest::newRow("a private-use character of the text's own")
        << QByteArray("<r>\n<e>&\xEE\x80\x81;</e></r>")
        << "Entity U+E001 not declared at line 2, column 6.";
    QTest::newRow("a no-break space") << QByteArray("<r>\n<e>&\xC2\xA0;</e></r>")
                                      << "Entity U+00A0 not declared at line 2, column 6.";
    // A lone unseen character is named bare as its code; among other letters the whole name is
    // quoted with the code in its place.
    QTest::newRow("a zero-width space among letters")
        << QByteArray("<r>\n<e>&a\xE2\x80\x8B;</e></r>")
        << "Entity 'aU+200B' not declared at line 2, column 7.";
    QTest::newRow("a character one can see")
        << QByteArray("<r>\n<e>&b\xF0\x9F\x8E\xB9;</e></r>")
        << QString::fromUtf8("Entity 'b\xF0\x9F\x8E\xB9' not declared at line 2, column 8.");
}

// Fault guarded: "Unexpected '' at line 4" showed nothing the user could
// find; such a character is named by its code.
void SetupXmlLoaderTest::namesInvisibleCharacters()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    // The whole message is compared, position included.
    QCOMPARE(parseSetupXml(data).errorMessage, message);
}

void SetupXmlLoaderTest::refusesEmptyDocuments()
{
    // An empty array and a lone UTF-8 byte-order mark both leave no text, and both get the same
    // message.
    QCOMPARE(parseSetupXml(QByteArray()).errorMessage, QStringLiteral("The document is empty."));
    QCOMPARE(parseSetupXml("\xEF\xBB\xBF").errorMessage, QStringLiteral("The document is empty."));
}

// A file padded with a comment to the byte limit cost QDom the comment's
// bytes several times over: 595 MB for a 48 MB file.
void SetupXmlLoaderTest::dropsCommentsAndKeepsTheLines()
{
    SetupXmlLimits shortValues;
    shortValues.maxValueLength = 4;
    const SetupXmlParseResult result = parseSetupXml(
        "<?xml version='1.0' encoding='ISO-8859-1'?><!-- a comment\nof two lines -->\n"
        "<a><?pi a processing instruction?><!-- 123456789 --><b/>\n<c>x</c></a>",
        shortValues);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    const QDomElement root = result.document.documentElement();
    QCOMPARE(root.childNodes().count(), 2);
    QCOMPARE(root.firstChildElement("c").text(), QStringLiteral("x"));
    QCOMPARE(root.firstChildElement("c").lineNumber(), 4);
}

void SetupXmlLoaderTest::dropsWhitespaceOnlyText()
{
    const SetupXmlParseResult result =
        parseSetupXml("<a>\n <b/>  \n <c>  </c>\n\t<d> x </d>\n</a>\n");
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    const QDomElement root = result.document.documentElement();
    // b, c and d remain. The white space between them and inside c makes no node, while d's text
    // keeps its spaces because it holds a letter.
    QCOMPARE(root.childNodes().count(), 3);
    QVERIFY(!root.firstChildElement("c").hasChildNodes());
    QCOMPARE(root.firstChildElement("d").text(), QStringLiteral(" x "));
}

void SetupXmlLoaderTest::parsesForeignDocumentsButTellsTheirRoot()
{
    const SetupXmlParseResult foreign = parseSetupXml("<html><body/></html>");
    QVERIFY(foreign.isValid());
    // isSetupDocument judges the root element. html is not a setup, while MIDIRoutingSetup is one
    // whatever the document type names and whatever documentVersion it carries.
    QVERIFY(!isSetupDocument(foreign.document));
    QVERIFY(hasRootElement(foreign.document, "html"));

    const SetupXmlParseResult setup = parseSetupXml(
        "<!DOCTYPE SomethingElse>\n<MIDIRoutingSetup documentVersion=\"9\"><MIDIRoutes/>"
        "</MIDIRoutingSetup>");
    QVERIFY(setup.isValid());
    QVERIFY(isSetupDocument(setup.document));
    QVERIFY(hasRootElement(setup.document, SetupRootTagName));
    QVERIFY(!hasRootElement(setup.document, "MIDIRoutes"));

    // A null document is neither, even when asked for an empty tag name.
    QVERIFY(!isSetupDocument(QDomDocument()));
    QVERIFY(!hasRootElement(QDomDocument(), QString()));
}

void SetupXmlLoaderTest::readsAttributes_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<bool>("flagValue");
    QTest::addColumn<int>("byteValue");

    // Absent values used below: int 42, flag true, byte 7.
    QTest::newRow("absent") << false << QString() << 42 << true << 7;
    QTest::newRow("decimal") << true << "5" << 5 << true << 5;
    // Zero reads as false, and any other number as true.
    QTest::newRow("zero") << true << "0" << 0 << false << 0;
    QTest::newRow("flag other than 1") << true << "2" << 2 << true << 2;
    // The byte reader keeps the low eight bits: -1 gives 255, and 300 gives 300 - 256 = 44.
    QTest::newRow("negative") << true << "-1" << -1 << true << 255;
    QTest::newRow("above a byte") << true << "300" << 300 << true << 44;
    // A present value that is not a plain decimal int reads as 0 and false rather than the
    // fallback. This holds for empty text, letters, "0x10", trailing letters and a number past int
    // alike.
    QTest::newRow("empty") << true << "" << 0 << false << 0;
    QTest::newRow("not a number") << true << "abc" << 0 << false << 0;
    QTest::newRow("hexadecimal") << true << "0x10" << 0 << false << 0;
    QTest::newRow("trailing garbage") << true << "12abc" << 0 << false << 0;
    QTest::newRow("beyond int") << true << "99999999999" << 0 << false << 0;
}

void SetupXmlLoaderTest::readsAttributes()
{
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(int, intValue);
    QFETCH(bool, flagValue);
    QFETCH(int, byteValue);

    QDomDocument doc;
    QDomElement elem = doc.createElement("e");
    if (present)
        elem.setAttribute("v", text);

    // Each fallback differs from every parsed value, so the absent row shows that the fallback was
    // used.
    QCOMPARE(readIntAttribute(elem, "v", 42), intValue);
    QCOMPARE(readFlagAttribute(elem, "v", true), flagValue);
    QCOMPARE(int(readByteAttribute(elem, "v", 7)), byteValue);
    QCOMPARE(readStringAttribute(elem, "v", "none"), present ? text : QStringLiteral("none"));

    // The optional readers give a value whenever the attribute is present, even when it is not a
    // number, and none only when it is absent.
    QCOMPARE(readOptionalIntAttribute(elem, "v").has_value(), present);
    QCOMPARE(readOptionalFlagAttribute(elem, "v").has_value(), present);
    QCOMPARE(readOptionalByteAttribute(elem, "v").has_value(), present);
    QCOMPARE(readOptionalStringAttribute(elem, "v").has_value(), present);
    if (present) {
        QCOMPARE(*readOptionalIntAttribute(elem, "v"), intValue);
        QCOMPARE(*readOptionalFlagAttribute(elem, "v"), flagValue);
        QCOMPARE(int(*readOptionalByteAttribute(elem, "v")), byteValue);
        QCOMPARE(*readOptionalStringAttribute(elem, "v"), text);
    }
}

void SetupXmlLoaderTest::readsFilesWithinTheCap()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The file carries the raw control characters, so this checks that reading from a file maps
    // them back as parseSetupXml does.
    file.write("<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"x\">\n"
               " <MIDIDataTransform valueMapping=\"" +
               identityValueMapAttributeText() + "\"/>\n</MIDIRoutingSetup>\n");
    // Closed so the bytes are flushed before the loader opens the file by name.
    file.close();

    const SetupXmlParseResult result = readSetupXmlFile(file.fileName());
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QVERIFY(isSetupDocument(result.document));
    QCOMPARE(
        readStringAttribute(firstElement(result.document, "MIDIDataTransform"), "valueMapping"),
        identityValueMap());
}

void SetupXmlLoaderTest::refusesOversizedFileWithoutReadingIt()
{
    // A sparse file: the size is there, the bytes are not.
    QTemporaryFile file;
    QVERIFY(file.open());
    QVERIFY(file.resize(SetupXmlLimits().maxBytes + 1));
    file.close();

    const SetupXmlParseResult result = readSetupXmlFile(file.fileName());
    QCOMPARE(result.errorMessage,
             QStringLiteral("The document is larger than 48 MB, the most a setup file may have: "
                            "remove some items or shorten some names."));
    QCOMPARE(result.errorLine, 0);
}

void SetupXmlLoaderTest::refusesEndlessDeviceAtTheCap()
{
    // The device never ends, so only a read that stops near maxBytes can return; systems without
    // it skip the test.
    if (!QFile::exists("/dev/zero"))
        QSKIP("no /dev/zero here");
    SetupXmlLimits limits;
    // A cap of 3 MiB and 5 bytes.
    limits.maxBytes = 3 * 1024 * 1024 + 5;
    const SetupXmlParseResult result = readSetupXmlFile("/dev/zero", limits);
    QVERIFY(!result.isValid());
    QVERIFY2(result.errorMessage.startsWith("The document is larger than "),
             qPrintable(result.errorMessage));
}

void SetupXmlLoaderTest::reportsUnreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const SetupXmlParseResult missing = readSetupXmlFile(dir.filePath("missing.ms"));
    QVERIFY(!missing.isValid());
    QVERIFY(missing.document.isNull());
    // The message carries the system's own text for a missing file.
    QVERIFY2(missing.errorMessage.contains("No such file"), qPrintable(missing.errorMessage));

    // A directory with a setup-like name must be refused too, with no document.
    QVERIFY(QDir(dir.path()).mkdir("folder.ms"));
    const SetupXmlParseResult folder = readSetupXmlFile(dir.filePath("folder.ms"));
    QVERIFY(!folder.isValid());
    QVERIFY(folder.document.isNull());
}

// Runs the slots without a GUI application. The moc output is included because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(SetupXmlLoaderTest)
#include "SetupXmlLoaderTest.moc"
