/*
 * Checks the setup XML writer, serializeSetupXml, together with parseSetupXml and the attribute
 * readers. Its output must match a stored fixture byte for byte, escape attribute values in a
 * fixed way, survive a parse and rewrite unchanged, and order attributes the same whatever order
 * they were set in and whatever QDom's hash seed is. Helpers in the anonymous namespace build DOM
 * documents through makeElement, which sets attributes backwards so that set order can't leak into
 * the output. main also serves as a child process: given --print-order-sample it prints the
 * serialized orderSample, which writesTheSameBytesInEveryProcess compares with the parent's own
 * bytes.
 */
#include "model/SetupXml.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <random>

namespace {

using Attributes = QList<QPair<QString, QString>>;

// Sets the attributes last to first: the written order must come from the
// writer, not from the order in which an element writer happened to set them.
QDomElement makeElement(QDomDocument& doc, const QString& tag, const Attributes& attributes,
                        const QList<QDomElement>& children = {})
{
    QDomElement elem = doc.createElement(tag);
    // Reverse iteration: for {{"a","1"},{"b","2"}}, "b" is set first, then "a".
    for (auto it = attributes.crbegin(); it != attributes.crend(); ++it)
        elem.setAttribute(it->first, it->second);
    // Children are appended in list order, which is also the order in which they are written and
    // read back.
    for (const QDomElement& child : children)
        elem.appendChild(child);
    return elem;
}

QString identityValueMap()
{
    QString map;
    // Puts each code unit from 0 to 127 at its own index, so the map holds NUL, tab, line feed,
    // carriage return and the other controls that escaping must carry.
    for (int i = 0; i < 128; ++i)
        map += QChar(char16_t(i));
    return map;
}

QString noteFilterValueMap(std::initializer_list<int> filteredNotes)
{
    // Starts as 128 copies of code unit 0, and each listed index is set to 127. So {60, 61} leaves
    // 126 zeros and puts 127 at indices 60 and 61. Each index must lie in 0..127.
    QString map(128, QChar(0));
    for (int note : filteredNotes)
        map[note] = QChar(127);
    return map;
}

QDomElement initializer(QDomDocument& doc, const QString& name, int byte1, int int1)
{
    // byte2, byte3 and showingInnards are fixed; only name, byte1 and int1 vary between
    // initializers.
    return makeElement(doc, "MIDIPatchInitializer",
                       {{"name", name},
                        {"showingInnards", "1"},
                        {"byte1", QString::number(byte1)},
                        {"byte2", "0"},
                        {"byte3", "0"},
                        {"int1", QString::number(int1)}});
}

// The model-side view of tests/model/data/small-setup.ms.
QDomDocument smallSetup()
{
    // Attribute lists below follow the fixture's order. Since makeElement sets them in reverse, a
    // match shows that the writer, not the set order, decides where each attribute goes.
    QDomDocument doc(SetupDocumentTypeName);

    QDomElement velocityMap = makeElement(doc, "MIDIDataTransform",
                                          {{"name", "Velocity Map"},
                                           {"showingInnards", "0"},
                                           {"bypass", "0"},
                                           {"byte1", "0"},
                                           {"byte2", "0"},
                                           {"byte3", "0"},
                                           {"int1", "0"},
                                           {"int2", "0"},
                                           {"valueMapping", identityValueMap()},
                                           {"editorPositionX", "240"},
                                           {"editorPositionY", "-16"}});
    QDomElement noteFilter = makeElement(doc, "MIDIDataTransform",
                                         {{"name", "Note Filter"},
                                          {"showingInnards", "1"},
                                          {"bypass", "1"},
                                          {"byte1", "0"},
                                          {"byte2", "0"},
                                          {"byte3", "0"},
                                          {"int1", "0"},
                                          {"int2", "0"},
                                          {"valueMapping", noteFilterValueMap({60, 61})}});
    // The non-ASCII name shows whether the writer emits the character itself as UTF-8.
    QDomElement grand =
        makeElement(doc, "MIDIPatchTarget",
                    {{"name", QStringLiteral("Fl\u00fcgel")},
                     {"showingInnards", "1"},
                     {"muted", "0"},
                     {"midiOutputPortName", "Synth A"},
                     {"midiChannelIndex", "0"},
                     {"messageDelayType", "0"},
                     {"messageDelay", "0"},
                     {"colorLabelIndex", "-1"}},
                    {makeElement(doc, "MIDIPatchInitializers", {},
                                 {initializer(doc, "Program Change", 5, 0),
                                  initializer(doc, "Pitch Bend", 0, 8192)}),
                     makeElement(doc, "MIDIDataTransforms", {}, {velocityMap, noteFilter})});
    // An empty port name, channel index 127 and a name containing "]]>" cover the empty-value and
    // bracket-escaping cases of the fixture.
    QDomElement pad = makeElement(doc, "MIDIPatchTarget",
                                  {{"name", "Pad]]>"},
                                   {"showingInnards", "1"},
                                   {"muted", "1"},
                                   {"midiOutputPortName", ""},
                                   {"midiChannelIndex", "127"},
                                   {"messageDelayType", "1"},
                                   {"messageDelay", "250"},
                                   {"colorLabelIndex", "0"}},
                                  {makeElement(doc, "MIDIPatchInitializers", {}),
                                   makeElement(doc, "MIDIDataTransforms", {})});

    // The "<" in this name must come out as &lt;.
    QDomElement piano = makeElement(doc, "MIDIOutput",
                                    {{"name", "Piano <warm>"},
                                     {"showingInnards", "1"},
                                     {"isActive", "1"},
                                     {"mainActivationValue", "0"},
                                     {"activationRangeValue", "0"},
                                     {"colorLabelIndex", "-1"}},
                                    {makeElement(doc, "MIDIPatchTargets", {}, {grand})});
    // The output's writer sets showingInnards a second time; it stays in its place.
    piano.setAttribute("showingInnards", 1);
    // Values are delimited by double quotes, so these quotation marks must be written as &quot;.
    QDomElement strings = makeElement(doc, "MIDIOutput",
                                      {{"name", "Strings \"Section\""},
                                       {"showingInnards", "1"},
                                       {"isActive", "0"},
                                       {"mainActivationValue", "1"},
                                       {"activationRangeValue", "1"},
                                       {"colorLabelIndex", "-1"}},
                                      {makeElement(doc, "MIDIPatchTargets", {}, {pad})});

    // The root's activeRouteName repeats this name with its "&", so the same escape appears on two
    // elements.
    QDomElement route = makeElement(doc, "MIDIRoute",
                                    {{"name", "Keys & Pads"},
                                     {"showingInnards", "1"},
                                     {"midiPortName", "USB Keyboard"},
                                     {"midiChannelIndex", "127"},
                                     {"outputActivationMethod", "1"},
                                     {"outputActivationSpecificity", "0"},
                                     {"colorLabelIndex", "3"}},
                                    {makeElement(doc, "MIDIOutputs", {}, {piano, strings})});
    QDomElement root = makeElement(
        doc, SetupRootTagName,
        {{"name", "Main Stage"}, {"showingInnards", "1"}, {"activeRouteName", "Keys & Pads"}},
        {makeElement(doc, "MIDIRoutes", {}, {route})});
    root.setAttribute("documentVersion", "1.0"); // set last, by the file writer
    // A document takes one root, appended only after the whole tree is built.
    doc.appendChild(root);
    return doc;
}

QByteArray fixtureBytes()
{
    QFile file(QFINDTESTDATA("data/small-setup.ms"));
    // On failure an empty array is returned; writesTheSetupFileForm checks for it so that a
    // missing fixture isn't mistaken for empty output.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Many attributes on many elements, known and unknown, so that a writer
// following QDom's hash order would differ between processes.
QDomDocument orderSample()
{
    QDomDocument doc("MIDIPatchTargetList_XML");
    // Unlike smallSetup, attributes here are set directly, in a fixed order that is neither the
    // writer's nor reversed.
    QDomElement list = doc.createElement("MIDIPatchTargets");
    doc.appendChild(list);
    // Eight patches, each with eleven attributes including zeta and alpha, and each holding one
    // transform of eleven attributes listed roughly backwards.
    for (int i = 0; i < 8; ++i) {
        QDomElement patch = doc.createElement("MIDIPatchTarget");
        for (const char* name : {"colorLabelIndex", "messageDelay", "messageDelayType",
                                 "midiChannelIndex", "midiOutputPortName", "muted",
                                 "showingInnards", "name", "zeta", "alpha", "needsInitVolume"})
            patch.setAttribute(name, i);
        QDomElement transforms = doc.createElement("MIDIDataTransforms");
        QDomElement transform = doc.createElement("MIDIDataTransform");
        for (const char* name :
             {"editorPositionY", "editorPositionX", "valueMapping", "int2", "int1", "byte3",
              "byte2", "byte1", "bypass", "showingInnards", "name"})
            transform.setAttribute(name, i);
        transforms.appendChild(transform);
        patch.appendChild(transforms);
        list.appendChild(patch);
    }
    return doc;
}

QString attributeText(const QString& value)
{
    QDomDocument doc;
    QDomElement elem = doc.createElement("e");
    elem.setAttribute("v", value);
    doc.appendChild(elem);
    // For "a&b" the writer gives <e v="a&amp;b"/> and a newline; cutting the six-character prefix
    // and four-character suffix leaves a&amp;b.
    const QString text = QString::fromUtf8(serializeSetupXml(doc));
    const QString prefix = QStringLiteral("<e v=\"");
    const QString suffix = QStringLiteral("\"/>\n");
    // A wrong shape is returned whole, so the failing QCOMPARE shows the full output instead of a
    // clipped piece.
    if (!text.startsWith(prefix) || !text.endsWith(suffix))
        return QStringLiteral("unexpected form: ") + text;
    return text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
}

} // namespace

// Each slot is one test; a slot with a _data twin runs once per row that the twin adds.
class SetupXmlWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheSetupFileForm();
    void readsAndRewritesTheFixtureUnchanged();
    void roundTripsThroughText_data();
    void roundTripsThroughText();
    void escapesAttributeValues_data();
    void escapesAttributeValues();
    void matchesQtLayoutWhereOrderCannotDiffer();
    void ordersAttributesWhateverTheInsertionOrder();
    void writesTheSameBytesInEveryProcess();
    void putsUnknownAttributesAfterKnownOnes();
    void writesPayloadDocumentTypes();
    void keepsCharacterData();
    void dropsALoadedXmlDeclaration();
};

void SetupXmlWriterTest::writesTheSetupFileForm()
{
    const QByteArray expected = fixtureBytes();
    QVERIFY(!expected.isEmpty());
    // Builds the document in memory and demands exactly the fixture's bytes.
    QCOMPARE(serializeSetupXml(smallSetup()), expected);
}

void SetupXmlWriterTest::readsAndRewritesTheFixtureUnchanged()
{
    const QByteArray fixture = fixtureBytes();
    // The reverse direction: parse the fixture, check the values the writer had to escape, then
    // write it again.
    const SetupXmlParseResult result = parseSetupXml(fixture);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    QVERIFY(isSetupDocument(result.document));
    QCOMPARE(result.document.doctype().name(), QString(SetupDocumentTypeName));

    // elementsByTagName returns elements in document order, so item 0 is Velocity Map and item 1
    // is Note Filter.
    const QDomNodeList transforms = result.document.elementsByTagName("MIDIDataTransform");
    QCOMPARE(transforms.count(), 2);
    // The identity map starts with NUL and contains tab, line feed and carriage return, so this
    // shows the reader restores them from their stored form.
    QCOMPARE(readStringAttribute(transforms.item(0).toElement(), "valueMapping"),
             identityValueMap());
    QCOMPARE(readStringAttribute(transforms.item(1).toElement(), "valueMapping"),
             noteFilterValueMap({60, 61}));
    // A negative stored value must read back as -16.
    QCOMPARE(readIntAttribute(transforms.item(0).toElement(), "editorPositionY"), -16);

    const QDomNodeList patches = result.document.elementsByTagName("MIDIPatchTarget");
    QCOMPARE(readStringAttribute(patches.item(0).toElement(), "name"),
             QStringLiteral("Fl\u00fcgel"));
    QCOMPARE(readStringAttribute(patches.item(1).toElement(), "name"), QStringLiteral("Pad]]>"));

    // Rewriting the parsed document must reproduce the file exactly.
    QCOMPARE(serializeSetupXml(result.document), fixture);
}

void SetupXmlWriterTest::roundTripsThroughText_data()
{
    QTest::addColumn<QString>("name");

    // Code units 0x00 to 0x1F plus 0x7F make 33 characters, NUL and the three whitespace controls
    // included.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    controls += QChar(0x7F);

    // The literal "&amp;" must come back as typed, not decoded a second time.
    QTest::newRow("markup characters") << QStringLiteral("a & b < c > d \" e ' f &amp;");
    QTest::newRow("CDATA terminators") << QStringLiteral("x]]>y]]]>z]>");
    // Ends with a character outside the BMP, held as a surrogate pair.
    QTest::newRow("non-ASCII") << QStringLiteral("Fl\u00fcgel \u2013 \u9375\u76e4 \U0001F3B9");
    QTest::newRow("tab, newline, carriage return") << QStringLiteral("a\tb\nc\r\nd\re");
    QTest::newRow("every control character") << controls;
    QTest::newRow("surrounding spaces") << QStringLiteral("  padded  ");
    // A null QString. QCOMPARE treats null and empty QStrings as equal, so an empty value read
    // back passes.
    QTest::newRow("empty") << QString();
}

// Through file text, and always next to a value map: a round trip through a
// DOM element would hide a reader that cannot take the stored form.
void SetupXmlWriterTest::roundTripsThroughText()
{
    QFETCH(QString, name);

    QDomDocument doc("MIDIPatchTarget_XML");
    // The value sits both in name and in custom, so a known attribute and an unknown one each
    // carry it.
    QDomElement transform = makeElement(doc, "MIDIDataTransform",
                                        {{"name", name},
                                         {"showingInnards", "1"},
                                         {"valueMapping", identityValueMap()},
                                         {"custom", name}});
    QDomElement patch =
        makeElement(doc, "MIDIPatchTarget", {{"name", name}, {"midiOutputPortName", name}},
                    {makeElement(doc, "MIDIDataTransforms", {}, {transform})});
    doc.appendChild(patch);

    const QByteArray text = serializeSetupXml(doc);
    const SetupXmlParseResult result = parseSetupXml(text);
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));

    const QDomElement readPatch = result.document.documentElement();
    // The patch's first child element is MIDIDataTransforms, and its first child is the transform.
    const QDomElement readTransform = readPatch.firstChildElement().firstChildElement();
    QCOMPARE(readStringAttribute(readPatch, "name"), name);
    QCOMPARE(readStringAttribute(readPatch, "midiOutputPortName"), name);
    QCOMPARE(readStringAttribute(readTransform, "name"), name);
    QCOMPARE(readStringAttribute(readTransform, "custom"), name);
    QCOMPARE(readStringAttribute(readTransform, "valueMapping"), identityValueMap());

    // A second write of the parsed document must give the same bytes: one round trip reaches a
    // fixed point.
    QCOMPARE(serializeSetupXml(result.document), text);
}

void SetupXmlWriterTest::escapesAttributeValues_data()
{
    // Each row pairs an attribute value with the exact text expected between the quotes.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("ampersand") << "a&b"
                               << "a&amp;b";
    QTest::newRow("less-than") << "a<b"
                               << "a&lt;b";
    QTest::newRow("quotation mark") << "a\"b"
                                    << "a&quot;b";
    // The delimiter is a double quote, so apostrophes stay raw.
    QTest::newRow("apostrophe") << "a'b"
                                << "a'b";
    // ">" stays raw unless it follows "]]"; one bracket, as in "]>", is not enough.
    QTest::newRow("greater-than") << "a>b]>c"
                                  << "a>b]>c";
    // Three brackets still end in "]]", so the second ">" is escaped as well.
    QTest::newRow("greater-than after two brackets") << "]]>x]]]>"
                                                     << "]]&gt;x]]]&gt;";
    QTest::newRow("greater-than first") << ">"
                                        << ">";
    // Tab, line feed and carriage return become lowercase hexadecimal references; written raw, XML
    // attribute-value normalization would turn them into spaces when read.
    QTest::newRow("tab") << "\t"
                         << "&#x9;";
    QTest::newRow("line feed") << "\n"
                               << "&#xa;";
    QTest::newRow("carriage return") << "\r"
                                     << "&#xd;";
    // Other controls, 0x7F included, are written as raw code units.
    QTest::newRow("other controls raw")
        << QStringLiteral("\x01\x1f\x7f") << QStringLiteral("\x01\x1f\x7f");
    QTest::newRow("NUL raw") << QString(QChar(0)) << QString(QChar(0));
    QTest::newRow("non-ASCII as itself")
        << QStringLiteral("\u00e9\u9375") << QStringLiteral("\u00e9\u9375");
    QTest::newRow("U+FFFE and U+FFFF raw")
        << QString::fromUtf16(u"a\uFFFEb\uFFFF") << QString::fromUtf16(u"a\uFFFEb\uFFFF");
    QTest::newRow("a surrogate pair as itself")
        << QString::fromUtf16(u"\U0001F3B9") << QString::fromUtf16(u"\U0001F3B9");
    // UTF-8 has no form for half a pair: it was written as '?'.
    QTest::newRow("lone surrogates as references")
        << QString(QChar(0xD83C)) + u'x' + QChar(0xDFB9) + QChar(0xDFB9) + QChar(0xD83C)
        << QStringLiteral("&#xd83c;x&#xdfb9;&#xdfb9;&#xd83c;");
}

void SetupXmlWriterTest::escapesAttributeValues()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    // The value goes through attributeText, so any extra markup around the attribute also fails
    // the comparison.
    QCOMPARE(attributeText(value), written);
}

// Qt's own serializer gives the layout of setup files; only its attribute
// order is unstable. With at most one attribute per element the two agree.
void SetupXmlWriterTest::matchesQtLayoutWhereOrderCannotDiffer()
{
    // Packs every escaping case into one value, plus two raw controls.
    QString awkward = QStringLiteral("a&b<c>d\"e]]>f\tg\nh\ri'j \u00fc\u9375");
    awkward += QChar(0x01);
    awkward += QChar(0x7F);

    QDomDocument doc(SetupDocumentTypeName);
    QDomElement root = makeElement(doc, SetupRootTagName, {{"name", awkward}});
    QDomElement routes = makeElement(doc, "MIDIRoutes", {});
    // Of the two routes, one has a name and the other none, with a child that has one unknown
    // attribute; this covers the bare and single-attribute cases.
    routes.appendChild(
        makeElement(doc, "MIDIRoute", {{"name", "one"}}, {makeElement(doc, "MIDIOutputs", {})}));
    routes.appendChild(
        makeElement(doc, "MIDIRoute", {}, {makeElement(doc, "MIDIOutputs", {{"x", "1"}})}));
    root.appendChild(routes);
    root.appendChild(makeElement(doc, "Transform", {{"valueMapping", identityValueMap()}}));
    doc.appendChild(root);
    // toByteArray(1) is Qt's serializer with a one-space indent per level, the layout the writer
    // must match.
    QCOMPARE(serializeSetupXml(doc), doc.toByteArray(1));

    QDomDocument bare;
    // A document without a doctype must match too, so the writer adds none of its own.
    bare.appendChild(makeElement(bare, "MIDIPatchTargets", {}));
    QCOMPARE(serializeSetupXml(bare), bare.toByteArray(1));
}

void SetupXmlWriterTest::ordersAttributesWhateverTheInsertionOrder()
{
    // Thirteen names: the eleven that orderSample sets on transforms, plus unknownA and unknownB.
    const QStringList names = {"editorPositionY", "name",   "valueMapping",   "byte2", "int1",
                               "unknownB",        "bypass", "byte1",          "int2",  "unknownA",
                               "showingInnards",  "byte3",  "editorPositionX"};
    // A fixed seed makes the 25 shuffles repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    QByteArray first;
    for (int round = 0; round < 25; ++round) {
        QStringList shuffled = names;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        QDomDocument doc;
        QDomElement elem = doc.createElement("MIDIDataTransform");
        for (const QString& name : shuffled)
            elem.setAttribute(name, name.size());
        doc.appendChild(elem);
        const QByteArray bytes = serializeSetupXml(doc);
        if (round == 0)
            first = bytes;
        // Every round must equal round 0 byte for byte.
        QCOMPARE(bytes, first);
    }
}

// QDom keeps attributes in a hash seeded afresh in every process.
void SetupXmlWriterTest::writesTheSameBytesInEveryProcess()
{
    const QByteArray expected = serializeSetupXml(orderSample());
    // An empty seed removes QT_HASH_SEED so the child picks its own seed. Two such runs try two
    // unset seeds, and "0" sets the variable explicitly.
    for (const char* seed : {"", "", "0"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_HASH_SEED");
        if (*seed)
            env.insert("QT_HASH_SEED", seed);
        child.setProcessEnvironment(env);
        // The child is this same test binary; main sees the flag and prints the sample instead of
        // running tests.
        child.start(QCoreApplication::applicationFilePath(), {"--print-order-sample"});
        // Waits up to 60 seconds; a child that hangs fails the test here.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        // The child's stdout must equal the parent's bytes exactly.
        QCOMPARE(child.readAllStandardOutput(), expected);
    }
}

void SetupXmlWriterTest::putsUnknownAttributesAfterKnownOnes()
{
    QDomDocument doc;
    // Three attributes known to MIDIRoute mixed with three unknown ones, two of which differ only
    // in case.
    QDomElement route = makeElement(doc, "MIDIRoute",
                                    {{"zeta", "1"},
                                     {"colorLabelIndex", "-1"},
                                     {"Alpha", "2"},
                                     {"name", "r"},
                                     {"alpha", "3"},
                                     {"midiPortName", "p"}});
    QDomElement other = makeElement(doc, "Unknown", {{"b", "1"}, {"name", "2"}, {"a", "3"}});
    route.appendChild(other);
    doc.appendChild(route);
    // Known attributes come first in the writer's order (name, midiPortName, colorLabelIndex)
    // whatever their set order. Unknown ones follow, sorted by code unit, so "Alpha" precedes
    // "alpha". On the element Unknown every attribute is unknown, so even name is sorted among
    // them.
    QCOMPARE(serializeSetupXml(doc),
             QByteArray("<MIDIRoute name=\"r\" midiPortName=\"p\" colorLabelIndex=\"-1\" "
                        "Alpha=\"2\" alpha=\"3\" zeta=\"1\">\n"
                        " <Unknown a=\"3\" b=\"1\" name=\"2\"/>\n"
                        "</MIDIRoute>\n"));
}

void SetupXmlWriterTest::writesPayloadDocumentTypes()
{
    // A doctype name other than the setup one is written as its own DOCTYPE line too.
    QDomDocument doc("MIDIOutput_XML");
    doc.appendChild(makeElement(doc, "MIDIOutput", {{"name", "o"}, {"isActive", "0"}},
                                {makeElement(doc, "MIDIPatchTargets", {})}));
    QCOMPARE(serializeSetupXml(doc), QByteArray("<!DOCTYPE MIDIOutput_XML>\n"
                                                "<MIDIOutput name=\"o\" isActive=\"0\">\n"
                                                " <MIDIPatchTargets/>\n"
                                                "</MIDIOutput>\n"));
    // An empty document yields empty bytes, with no lone newline or doctype.
    QCOMPARE(serializeSetupXml(QDomDocument()), QByteArray());
}

// Setup elements carry no text, but the writer must not lose or pad any.
void SetupXmlWriterTest::keepsCharacterData()
{
    // The source holds an entity, an escaped "]]>", a CRLF line end, a CDATA section, mixed
    // content and a comment.
    const QByteArray source = "<r>\n <t>a &amp; b ]]&gt; c\r\n</t>\n <c><![CDATA[<x/>]]></c>\n"
                              " <m>x<e/>y</m>\n <!-- note -->\n</r>\n";
    const SetupXmlParseResult first = parseSetupXml(source);
    QVERIFY2(first.isValid(), qPrintable(first.errorMessage));
    const QByteArray written = serializeSetupXml(first.document);
    const SetupXmlParseResult second = parseSetupXml(written);
    QVERIFY2(second.isValid(), qPrintable(second.errorMessage));

    const QDomElement root = second.document.documentElement();
    // The parser turns the CRLF into a lone line feed; the entity and "]]>" come back decoded.
    QCOMPARE(root.firstChildElement("t").text(), QStringLiteral("a & b ]]> c\n"));
    // CDATA content reads back as plain text.
    QCOMPARE(root.firstChildElement("c").text(), QStringLiteral("<x/>"));
    // text() joins the two text pieces around the empty element; nothing may be added between
    // them.
    QCOMPARE(root.firstChildElement("m").text(), QStringLiteral("xy"));
    // Comments are left out of what the loader reads (a setup is rebuilt
    // from its elements, so none would survive a save anyway).
    QVERIFY(!written.contains("note"));
    // The second write must equal the first, so the written text is a fixed point.
    QCOMPARE(serializeSetupXml(second.document), written);
}

void SetupXmlWriterTest::dropsALoadedXmlDeclaration()
{
    const SetupXmlParseResult result =
        parseSetupXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a n=\"caf\xe9\"/>");
    QVERIFY2(result.isValid(), qPrintable(result.errorMessage));
    // No declaration is written, and the ISO-8859-1 byte for é comes out as its two UTF-8 bytes.
    QCOMPARE(serializeSetupXml(result.document), QByteArray("<a n=\"caf\xc3\xa9\"/>\n"));
}

int main(int argc, char** argv)
{
    // Created before either mode, since the tests call QCoreApplication::applicationFilePath to
    // start the child.
    QCoreApplication app(argc, argv);
    // Only the exact two-argument form switches to child mode; any other arguments go to QTest.
    if (argc == 2 && qstrcmp(argv[1], "--print-order-sample") == 0) {
        QFile out;
        // Opens stdout through QFile; if that fails the exit code is 1, which the parent's
        // exit-code check catches.
        if (!out.open(stdout, QIODevice::WriteOnly))
            return 1;
        out.write(serializeSetupXml(orderSample()));
        // Returning destroys out, which closes it and flushes the bytes before the process ends.
        return 0;
    }
    SetupXmlWriterTest test;
    // Records this source's location so that QFINDTESTDATA can find data/small-setup.ms.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "SetupXmlWriterTest.moc"
