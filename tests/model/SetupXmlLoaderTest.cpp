#include "model/SetupXml.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

Q_DECLARE_METATYPE(SetupXmlLimits)

namespace {

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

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
    QString map;
    for (int i = 0; i < 128; ++i)
        map += QChar(char16_t(i));
    return map;
}

QDomElement firstElement(const QDomDocument& doc, const QString& tag)
{
    return doc.elementsByTagName(tag).item(0).toElement();
}

// The column (from 1) of the n-th occurrence (from 1) of a piece of a
// one-line document.
int columnOf(const QByteArray& data, const QByteArray& piece, int occurrence)
{
    qsizetype at = -1;
    for (int i = 0; i < occurrence; ++i)
        at = data.indexOf(piece, at + 1);
    return int(at) + 1;
}

QString at(const QString& reason, int column)
{
    return QStringLiteral("%1 at line 1, column %2.").arg(reason).arg(column);
}

} // namespace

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
    void reportsWhereMalformedDocumentsBreak_data();
    void reportsWhereMalformedDocumentsBreak();
    void refusesEmptyDocuments();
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

    const QString name = QStringLiteral("Fl\u00fcgel \u20ac \u9375");
    const QString doc = QStringLiteral("<a name=\"%1\"/>").arg(name);
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n") + doc;
    using E = QStringConverter::Encoding;

    QTest::newRow("UTF-8") << encoded(E::Utf8, doc) << name;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + encoded(E::Utf8, doc) << name;
    QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE") + encoded(E::Utf16LE, doc) << name;
    QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF") + encoded(E::Utf16BE, doc) << name;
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
    QTest::newRow("Latin-1 bytes in UTF-8 read as U+FFFD")
        << QByteArray("<a name=\"caf\xe9 \xfc\xfc!\"/>")
        << QStringLiteral("caf\ufffd \ufffd\ufffd!");
    QTest::newRow("unknown encoding declared reads as UTF-8")
        << encoded(E::Utf8, declared.arg(QStringLiteral("x-no-such-encoding"))) << name;
    QTest::newRow("wide encoding declared on 8-bit text reads as UTF-8")
        << encoded(E::Utf8, declared.arg(QStringLiteral("UTF-16"))) << name;
}

void SetupXmlLoaderTest::decodesEveryEncoding()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expectedName);

    const SetupXmlParseResult result = parseSetupXml(data);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QCOMPARE(readStringAttribute(result.document.documentElement(), "name"), expectedName);
}

// Qt's parser refuses the raw control characters that every stored value map
// holds; a loader without the mapping loses every setup with a transform.
void SetupXmlLoaderTest::readsRawControlCharactersBack()
{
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
    QCOMPARE(elem.text(), QStringLiteral("\x02\x0b text"));
}

// Only the images of the forbidden characters are mapped back: a private-use
// character that stands for tab, line feed or carriage return, or one past
// the mapped block, is the user's own and stays.
void SetupXmlLoaderTest::leavesOtherPrivateUseCharactersAlone()
{
    const QString name = QStringLiteral("\ue009\ue00a\ue00d\ue020");
    const SetupXmlParseResult result =
        parseSetupXml(QStringLiteral("<a name=\"%1\"/>").arg(name).toUtf8());
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QCOMPARE(readStringAttribute(result.document.documentElement(), "name"), name);
}

void SetupXmlLoaderTest::refusesHostileDocuments_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<SetupXmlLimits>("limits");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    const SetupXmlLimits defaults;

    // Through QDom this takes minutes and then overflows the stack.
    QTest::newRow("depth bomb of 200,000 levels")
        << repeated("<a>", 200000) + repeated("</a>", 200000) << defaults
        << "Elements are nested more than 16 levels deep at line 1, column 49." << 1 << 49;

    QByteArray laughs = "<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += " <!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += (i == 1 ? QByteArray("&lol;") : "&lol" + QByteArray::number(i - 1) + ";");
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz name=\"&lol9;\"/>\n";
    QTest::newRow("entity bomb") << laughs << defaults
                                 << "The document declares entities, which setup files never use "
                                    "at line 2, column 2."
                                 << 2 << 2;

    // Each expansion stays under Qt's per-entity limit; the total does not.
    QTest::newRow("quadratic entity blowup")
        << "<!DOCTYPE a [<!ENTITY x \"" + repeated("x", 4000) + "\">]>\n<a>" +
               repeated("&x;", 20000) + "</a>"
        << defaults
        << "The document declares entities, which setup files never use at line 1, "
           "column 14."
        << 1 << 14;
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>")
        << defaults << QString() << 1 << 14;
    QTest::newRow("parameter entity")
        << QByteArray("<!DOCTYPE a [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><a n=\"&e;\"/>")
        << defaults << QString() << 1 << 14;
    QTest::newRow("entity after a bracket in a comment")
        << QByteArray("<!DOCTYPE a [<!-- ] -->\n<!ENTITY e \"x\">]><a n=\"&e;\"/>") << defaults
        << QString() << 2 << 1;
    QTest::newRow("entity after a bracket in a quoted default")
        << QByteArray("<!DOCTYPE a [<!ATTLIST a n CDATA \"]>\"><!ENTITY e \"x\">]><a/>") << defaults
        << QString() << 1 << 39;

    // One element with many attributes costs Qt quadratic time.
    QByteArray wide = "<a";
    for (int i = 0; i < 100000; ++i)
        wide += " a" + QByteArray::number(i) + "=\"1\"";
    wide += "/>";
    QTest::newRow("100,000 attributes in one element")
        << wide << defaults << "An element has more than 64 attributes at line 1, column 1." << 1
        << 1;

    SetupXmlLimits fewElements;
    fewElements.maxElements = 10;
    QTest::newRow("more elements than the cap")
        << "<r>\n" + repeated(" <e/>\n", 10) + "</r>\n"
        << fewElements << "The document has more than 10 elements at line 11, column 2." << 11 << 2;

    SetupXmlLimits fewAttributes;
    fewAttributes.maxAttributes = 5;
    QTest::newRow("more attributes than the cap")
        << QByteArray("<r a='1' b='2'>\n <e c='3' d='4'/>\n <e f='5' g='6'/>\n</r>")
        << fewAttributes << "The document has more than 5 attributes at line 3, column 2." << 3
        << 2;

    // What a document makes, counted as the element readers would build it.
    SetupXmlLimits fewItems;
    fewItems.maxItemsPerList = 3;
    const QByteArray fourOutputs =
        "<MIDIRoute><MIDIOutputs>" + repeated("<MIDIOutput/>", 4) + "</MIDIOutputs></MIDIRoute>";
    QTest::newRow("more outputs in an input than a list may hold")
        << fourOutputs << fewItems
        << at("An input holds more than 3 outputs", columnOf(fourOutputs, "<MIDIOutput/>", 4)) << 1
        << columnOf(fourOutputs, "<MIDIOutput/>", 4);
    // The readers take every patch anywhere below the container.
    const QByteArray hiddenPatches = "<MIDIPatchTargets><a>" + repeated("<MIDIPatchTarget/>", 2) +
                                     "</a><b>" + repeated("<MIDIPatchTarget/>", 2) +
                                     "</b></MIDIPatchTargets>";
    QTest::newRow("patches of a list hidden below other elements")
        << hiddenPatches << fewItems
        << at("An output holds more than 3 patches",
              columnOf(hiddenPatches, "<MIDIPatchTarget/>", 4))
        << 1 << columnOf(hiddenPatches, "<MIDIPatchTarget/>", 4);

    SetupXmlLimits fewObjects;
    fewObjects.maxObjects = 5;
    const QByteArray sixObjects =
        "<MIDIRoutingSetup><MIDIRoutes><MIDIRoute><MIDIOutputs><MIDIOutput><MIDIPatchTargets>"
        "<MIDIPatchTarget><MIDIDataTransforms>" +
        repeated("<MIDIDataTransform/>", 3) +
        "</MIDIDataTransforms></MIDIPatchTarget></MIDIPatchTargets></MIDIOutput></MIDIOutputs>"
        "</MIDIRoute></MIDIRoutes></MIDIRoutingSetup>";
    const QString moreThanFive = QStringLiteral(
        "The document holds more than 5 inputs, outputs, patches, initializers and transforms "
        "in all");
    QTest::newRow("more objects in all than a document may make")
        << sixObjects << fewObjects
        << at(moreThanFive, columnOf(sixObjects, "<MIDIDataTransform/>", 3)) << 1
        << columnOf(sixObjects, "<MIDIDataTransform/>", 3);
    // A transform inside two containers is made for each of them.
    const QByteArray nested = "<MIDIPatchTarget><MIDIDataTransforms><MIDIDataTransforms>" +
                              repeated("<MIDIDataTransform/>", 3) +
                              "</MIDIDataTransforms></MIDIDataTransforms></MIDIPatchTarget>";
    QTest::newRow("objects in nested containers count once per container")
        << nested << fewObjects << at(moreThanFive, columnOf(nested, "<MIDIDataTransform/>", 3))
        << 1 << columnOf(nested, "<MIDIDataTransform/>", 3);

    SetupXmlLimits shortNames;
    shortNames.maxNameLength = 8;
    const QByteArray longName = "<MIDIRoute name=\"123456789\"/>";
    QTest::newRow("a name longer than the limit")
        << longName << shortNames
        << at("A name is longer than 8 characters", columnOf(longName, "123", 1)) << 1
        << columnOf(longName, "123", 1);
    const QByteArray longPortName =
        "<MIDIPatchTarget name=\"Lead\" midiOutputPortName='Synth A &amp; B'/>";
    QTest::newRow("a port name longer than the limit")
        << longPortName << shortNames
        << at("A name is longer than 8 characters", columnOf(longPortName, "Synth", 1)) << 1
        << columnOf(longPortName, "Synth", 1);

    SetupXmlLimits fewBytes;
    fewBytes.maxBytes = 100;
    QTest::newRow("more bytes than the cap")
        << "<r n=\"" + repeated("x", 92) + "\"/>" << fewBytes
        << "The document is larger than the limit of 100 bytes." << 0 << 0;
}

void SetupXmlLoaderTest::refusesHostileDocuments()
{
    QFETCH(QByteArray, data);
    QFETCH(SetupXmlLimits, limits);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QFETCH(int, column);

    const SetupXmlParseResult result = parseSetupXml(data, limits);
    QVERIFY(!result.isValid());
    QVERIFY(result.document.isNull());
    if (reason.isEmpty())
        QVERIFY2(result.errorMessage.startsWith("The document declares entities"),
                 qPrintable(result.errorMessage));
    else
        QCOMPARE(result.errorMessage, reason);
    QCOMPARE(result.errorLine, line);
    QCOMPARE(result.errorColumn, column);
    // Entities are a fault in the text; everything else here is a size.
    QCOMPARE(result.exceedsLimit,
             !result.errorMessage.startsWith("The document declares entities"));
}

// Each row is exactly as deep as its limit, so a scan that mistook a
// comment, a quoted '>' or a declaration for an element would refuse it.
void SetupXmlLoaderTest::scanFollowsXmlTokens_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("depth");

    QTest::newRow("tags inside a comment") << QByteArray("<r><!-- <a><a><a> --><b/></r>") << 2;
    QTest::newRow("tags inside CDATA") << QByteArray("<r><![CDATA[<a><a>]]></r>") << 1;
    QTest::newRow("tags inside a processing instruction")
        << QByteArray("<?pi <a><a>?><r><b/></r>") << 2;
    QTest::newRow("'>' and '/>' inside attribute values")
        << QByteArray("<r a=\">\" b='/>'><s c=\"x>\"><t d='>'/></s></r>") << 3;
    QTest::newRow("internal subset without entities")
        << QByteArray("<!DOCTYPE r [<!ATTLIST r a CDATA \"]>\"><!-- ]> --><?pi ]>?>]>\n<r/>") << 1;
    QTest::newRow("XML declaration and document type")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE MIDIRoutingSetupDocument>\n<r><s/></r>")
        << 2;
}

void SetupXmlLoaderTest::scanFollowsXmlTokens()
{
    QFETCH(QByteArray, data);
    QFETCH(int, depth);

    SetupXmlLimits limits;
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
    SetupXmlLimits nine;
    nine.maxDepth = 9;
    QVERIFY(parseSetupXml(setup, nine).isValid());
    nine.maxDepth = 8;
    QVERIFY(!parseSetupXml(setup, nine).isValid());
    QVERIFY(parseSetupXml(setup).isValid());

    // Exactly as many objects per list and in all, and names exactly as
    // long, as the limits allow; a reference counts as one character, and
    // values other than names are not names.
    SetupXmlLimits made;
    made.maxItemsPerList = 3;
    made.maxObjects = 6;
    made.maxNameLength = 8;
    const QByteArray atTheLimits =
        "<MIDIRoute name=\"&amp;&amp;&amp;&amp;&#x26;&#38;&lt;&gt;\"><MIDIOutputs>"
        "<MIDIOutput note=\"not a name, and longer than eight\"/><MIDIOutput/><MIDIOutput>"
        "<MIDIPatchTargets><MIDIPatchTarget/><MIDIPatchTarget/></MIDIPatchTargets></MIDIOutput>"
        "</MIDIOutputs></MIDIRoute>";
    const SetupXmlParseResult atLimits = parseSetupXml(atTheLimits, made);
    QVERIFY2(atLimits.isValid(), qPrintable(atLimits.errorMessage));
    QCOMPARE(atLimits.outline.rootName, QStringLiteral("&&&&&&<>"));
    QCOMPARE(atLimits.outline.numPatchTargets, 2);

    SetupXmlLimits exact;
    exact.maxBytes = 12;
    exact.maxElements = 2;
    exact.maxAttributes = 2;
    exact.maxAttributesPerElement = 1;
    const QByteArray twelve = "<r a=''><e/>";
    QCOMPARE(twelve.size(), 12);
    // Within every limit, so the failure is the parser's own.
    QVERIFY(parseSetupXml(twelve, exact).errorMessage.startsWith("Premature end of document"));
    const QByteArray two = "<r a='1' b=''/>";
    QVERIFY(parseSetupXml(two, exact).errorMessage.startsWith("The document is larger"));
    exact.maxBytes = two.size();
    QVERIFY(parseSetupXml(two, exact).errorMessage.startsWith("An element has more than 1 "));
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
    const QString position =
        QStringLiteral(" at line %1, column %2.").arg(line).arg(result.errorColumn);
    QVERIFY2(result.errorMessage.endsWith(position), qPrintable(result.errorMessage));
    QVERIFY(result.errorMessage.size() > position.size());
}

void SetupXmlLoaderTest::refusesEmptyDocuments()
{
    QCOMPARE(parseSetupXml(QByteArray()).errorMessage, QStringLiteral("The document is empty."));
    QCOMPARE(parseSetupXml("\xEF\xBB\xBF").errorMessage, QStringLiteral("The document is empty."));
}

void SetupXmlLoaderTest::dropsWhitespaceOnlyText()
{
    const SetupXmlParseResult result =
        parseSetupXml("<a>\n <b/>  \n <c>  </c>\n\t<d> x </d>\n</a>\n");
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    const QDomElement root = result.document.documentElement();
    QCOMPARE(root.childNodes().count(), 3);
    QVERIFY(!root.firstChildElement("c").hasChildNodes());
    QCOMPARE(root.firstChildElement("d").text(), QStringLiteral(" x "));
}

void SetupXmlLoaderTest::parsesForeignDocumentsButTellsTheirRoot()
{
    const SetupXmlParseResult foreign = parseSetupXml("<html><body/></html>");
    QVERIFY(foreign.isValid());
    QVERIFY(!isSetupDocument(foreign.document));
    QVERIFY(hasRootElement(foreign.document, "html"));

    const SetupXmlParseResult setup = parseSetupXml(
        "<!DOCTYPE SomethingElse>\n<MIDIRoutingSetup documentVersion=\"9\"><MIDIRoutes/>"
        "</MIDIRoutingSetup>");
    QVERIFY(setup.isValid());
    QVERIFY(isSetupDocument(setup.document));
    QVERIFY(hasRootElement(setup.document, SetupRootTagName));
    QVERIFY(!hasRootElement(setup.document, "MIDIRoutes"));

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
    QTest::newRow("zero") << true << "0" << 0 << false << 0;
    QTest::newRow("flag other than 1") << true << "2" << 2 << true << 2;
    QTest::newRow("negative") << true << "-1" << -1 << true << 255;
    QTest::newRow("above a byte") << true << "300" << 300 << true << 44;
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

    QCOMPARE(readIntAttribute(elem, "v", 42), intValue);
    QCOMPARE(readFlagAttribute(elem, "v", true), flagValue);
    QCOMPARE(int(readByteAttribute(elem, "v", 7)), byteValue);
    QCOMPARE(readStringAttribute(elem, "v", "none"), present ? text : QStringLiteral("none"));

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
    file.write("<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"x\">\n"
               " <MIDIDataTransform valueMapping=\"" +
               identityValueMapAttributeText() + "\"/>\n</MIDIRoutingSetup>\n");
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
             QStringLiteral("The document is larger than the limit of 48 MB."));
    QCOMPARE(result.errorLine, 0);
}

void SetupXmlLoaderTest::refusesEndlessDeviceAtTheCap()
{
    if (!QFile::exists("/dev/zero"))
        QSKIP("no /dev/zero here");
    SetupXmlLimits limits;
    limits.maxBytes = 3 * 1024 * 1024 + 5;
    const SetupXmlParseResult result = readSetupXmlFile("/dev/zero", limits);
    QVERIFY(!result.isValid());
    QVERIFY2(result.errorMessage.startsWith("The document is larger than the limit"),
             qPrintable(result.errorMessage));
}

void SetupXmlLoaderTest::reportsUnreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const SetupXmlParseResult missing = readSetupXmlFile(dir.filePath("missing.ms"));
    QVERIFY(!missing.isValid());
    QVERIFY(missing.document.isNull());
    QVERIFY2(missing.errorMessage.contains("No such file"), qPrintable(missing.errorMessage));

    QVERIFY(QDir(dir.path()).mkdir("folder.ms"));
    const SetupXmlParseResult folder = readSetupXmlFile(dir.filePath("folder.ms"));
    QVERIFY(!folder.isValid());
    QVERIFY(folder.document.isNull());
}

QTEST_GUILESS_MAIN(SetupXmlLoaderTest)
#include "SetupXmlLoaderTest.moc"
