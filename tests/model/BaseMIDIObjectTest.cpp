/*
 * Tests the BaseMIDIObject base class. Renaming emits the name signals and then, on the first
 * change only, the modified signals. showInnards signals only when the state changes and never
 * marks the object modified. initFromDomElement reads the name and showingInnards attributes, and
 * a write, serialize, parse and read pass keeps a name full of XML special characters.
 */
#include "model/BaseMIDIObject.h"
#include "model/SetupXml.h"

#include <QSignalSpy>
#include <QTest>

class BaseMIDIObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void renameEmitsInOrderThenMarksModified()
    {
        BaseMIDIObject obj("Patch", nullptr);
        QStringList order;
        connect(&obj, &BaseMIDIObject::nameChanged, [&] { order << "nameChanged"; });
        connect(&obj, &BaseMIDIObject::nameChangedTo,
                [&](const QString& n) { order << "nameChangedTo:" + n; });
        connect(&obj, &BaseMIDIObject::modifiedChanged, [&] { order << "modifiedChanged"; });
        connect(&obj, &BaseMIDIObject::modifiedChangedTo,
                [&](bool m) { order << QString("modifiedChangedTo:%1").arg(m); });

        // Setting the name it already has emits nothing and leaves the object unmodified.
        obj.setName("Patch");
        QVERIFY(order.isEmpty());
        QVERIFY(!obj.isModified());

        obj.setName("Lead");
        // Name signals come before modified signals, and the modified pair fires only on the
        // change from false to true.
        QCOMPARE(order, QStringList({"nameChanged", "nameChangedTo:Lead", "modifiedChanged",
                                     "modifiedChangedTo:1"}));
        order.clear();
        obj.setName("Pad"); // already modified: only the name signals
        QCOMPARE(order, QStringList({"nameChanged", "nameChangedTo:Pad"}));
    }

    void showInnardsNeverMarksModified()
    {
        BaseMIDIObject obj("x", nullptr);
        QSignalSpy shown(&obj, &BaseMIDIObject::showingInnardsChangedTo);
        // The object starts out showing its innards, so showInnards(true) is no change and emits
        // nothing.
        obj.showInnards(true);
        QCOMPARE(shown.count(), 0);
        obj.showInnards(false);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toBool(), false);
        QVERIFY(!obj.isModified());
    }

    void readsNameAndShowingInnards_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("showing");
        QTest::addColumn<bool>("modified");
        // Rows: modified is true only where the name read differs from the empty starting name. A
        // showingInnards attribute alone never marks modified, and 'abc' reads as not showing.
        QTest::newRow("absent") << "<o/>"
                                << "" << true << false;
        QTest::newRow("zero") << "<o name='A' showingInnards='0'/>"
                              << "A" << false << true;
        QTest::newRow("nonzero") << "<o name='A' showingInnards='7'/>"
                                 << "A" << true << true;
        QTest::newRow("garbage") << "<o showingInnards='abc'/>"
                                 << "" << false << false;
    }
    void readsNameAndShowingInnards()
    {
        QFETCH(QString, xml);
        QDomDocument doc;
        QVERIFY(doc.setContent(xml));
        BaseMIDIObject obj("", nullptr);
        obj.initFromDomElement(doc.documentElement());
        QTEST(obj.getName(), "name");
        QTEST(obj.isShowingInnards(), "showing");
        QTEST(obj.isModified(), "modified");
    }

    void writesAndReadsBackThroughText()
    {
        // The ampersand, angle brackets and quotes must be escaped on writing and restored on
        // reading.
        BaseMIDIObject obj("A & <b> \"c\"", nullptr);
        obj.showInnards(false);
        QDomDocument doc(SetupDocumentTypeName);
        doc.appendChild(obj.toDomElement(doc));
        QCOMPARE(doc.documentElement().tagName(), QString("BaseMIDIObject"));

        // Going through text, not just the DOM, tests the escaping and that the document type is
        // accepted by the parser.
        SetupXmlParseResult parsed = parseSetupXml(serializeSetupXml(doc));
        QVERIFY2(parsed.isValid(), qPrintable(parsed.errorMessage));
        BaseMIDIObject back("", nullptr);
        back.initFromDomElement(parsed.document.documentElement());
        QCOMPARE(back.getName(), obj.getName());
        QCOMPARE(back.isShowingInnards(), false);
    }
};

QTEST_GUILESS_MAIN(BaseMIDIObjectTest)
#include "BaseMIDIObjectTest.moc"
