/*
 * Unit tests for the MIDIDataTransform base. They check its defaults, the byte, int, bypass and
 * 128-entry value map setters, and the signals and modified flag those setters drive. They also
 * cover round trips of its setup element through serialized XML text, clipboard copy and paste of
 * the map, and the base walk over a message list. Two local subclasses feed the walk: one copies
 * each offered message into a buffer from a GeneratedMessagePool it owns, the other appends a
 * message it does not own. Setter tests clear the modified flag first so only the call under test
 * can set it, and walk tests hold a RoutingLock::Locker around transformWhatYouCan.
 */
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "model/GeneratedMessagePool.h"
#include "model/MIDIDataTransform.h"
#include "model/MIMEUtils.h"
#include "model/SetupXml.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// Generates one copy of every message it is offered, like a copying kind.
class CopyingTransform : public MIDIDataTransform
{
public:
    explicit CopyingTransform(QObject* parent = nullptr) : MIDIDataTransform("Copier", parent) {}
    // Counts every offer, so a test can tell whether copies pushed onto the list were offered back
    // to this transform.
    int offered = 0;

    // Each offer takes a pool buffer; when take() returns null the copy is dropped, so one pass
    // adds at most GeneratedMessagePool::Size messages.
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* list) override
    {
        ++offered;
        if (midiMessage_t* copy = generated.take()) {
            copyMIDIMessage(message, copy);
            list->push_back(copy);
        }
    }

private:
    // Initialized from *this, so the pool is bound to this transform for the transform's whole
    // life.
    GeneratedMessagePool generated{*this};
};

// Appends a message it does not own the first time it is offered one.
class ForeignAppender : public MIDIDataTransform
{
public:
    ForeignAppender() : MIDIDataTransform("Appender", nullptr) {}
    // Member storage, so the pointer pushed into the list stays valid while the appender lives and
    // can be matched by address.
    midiMessage_t foreign{0xB0, 1, 2};
    QList<midiMessage_t*> offered;

    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* list) override
    {
        offered << message;
        // Appending only on the first offer keeps the list finite even though the walk offers the
        // appended message back.
        if (offered.size() == 1)
            list->push_back(&foreign);
    }
};

// Reads all 128 entries as ints so whole maps compare directly against QList<int> expectations.
QList<int> mapOf(const MIDIDataTransform& t)
{
    QList<int> values;
    for (int i = 0; i < 128; ++i)
        values << t.getMapValueAt(BYTE(i));
    return values;
}

// Expected default map: each entry equals its index, 0 through 127.
QList<int> identity()
{
    QList<int> values;
    for (int i = 0; i < 128; ++i)
        values << i;
    return values;
}

// Writes the element into a document, turns it into file text and back, and
// returns the element as a reader sees it.
QDomElement throughText(MIDIDataTransform& t)
{
    // The document carries the setup document type name, so the text parsed back has the same form
    // as a saved setup.
    QDomDocument doc(SetupDocumentTypeName);
    doc.appendChild(t.toDomElement(doc));
    const SetupXmlParseResult parsed = parseSetupXml(serializeSetupXml(doc));
    // A parse failure is only logged; the caller's checks on the returned element then report the
    // mismatch.
    if (!parsed.isValid())
        qWarning() << parsed.errorMessage;
    return parsed.document.documentElement();
}

} // namespace

class TransformBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void newTransformHasIdentityMapAndIsModified()
    {
        MIDIDataTransform t("CC Map", nullptr);
        QCOMPARE(mapOf(t), identity());
        // A new transform counts as modified, which is why later tests call setModified(false)
        // before the step under test.
        QVERIFY(t.isModified());
        QVERIFY(!t.isBypassed());
        QCOMPARE(t.getObjTypeName(), QString("MIDIDataTransform"));
        QVERIFY(!t.hasEditorPosition());
        // With no position set, the getter reports (-1, -1).
        QCOMPARE(t.getEditorPosition(), QPoint(-1, -1));
        QVERIFY(t.getParentMIDIPatchTarget() == nullptr);
    }

    // Rows give the getter value after the call and the number of change signals: setting the
    // current value or a byte above 127 leaves the field alone and emits nothing, while negative
    // ints are accepted.
    void byteAndIntSetters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("emissions");
        QTest::newRow("byte1 set") << "byte1" << 5 << 5 << 1;
        QTest::newRow("byte1 unchanged") << "byte1" << 0 << 0 << 0;
        QTest::newRow("byte1 above 127") << "byte1" << 128 << 0 << 0;
        QTest::newRow("byte2 127") << "byte2" << 127 << 127 << 1;
        QTest::newRow("byte3 set") << "byte3" << 9 << 9 << 1;
        QTest::newRow("int1 negative") << "int1" << -7 << -7 << 1;
        QTest::newRow("int2 negative") << "int2" << -3 << -3 << 1;
        QTest::newRow("int2 unchanged") << "int2" << 0 << 0 << 0;
    }

    void byteAndIntSetters()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(int, expected);
        QFETCH(int, emissions);
        MIDIDataTransform t("T", nullptr);
        t.setModified(false);
        int emitted = 0;
        // Set if any signal fires while this thread holds the routing lock; the test requires that
        // none do.
        bool emittedUnderLock = false;
        auto count = [&] {
            ++emitted;
            emittedUnderLock |= RoutingLock::isHeldByCurrentThread();
        };
        // One counter on all five signals, so a setter that also fired another field's signal
        // would raise the count.
        connect(&t, &MIDIDataTransform::byte1ValueChangedTo, this, count);
        connect(&t, &MIDIDataTransform::byte2ValueChangedTo, this, count);
        connect(&t, &MIDIDataTransform::byte3ValueChangedTo, this, count);
        connect(&t, &MIDIDataTransform::int1ValueChangedTo, this, count);
        connect(&t, &MIDIDataTransform::int2ValueChangedTo, this, count);

        int got = 0;
        if (field == "byte1") {
            t.setByte1(BYTE(value));
            got = t.getByte1();
        } else if (field == "byte2") {
            t.setByte2(BYTE(value));
            got = t.getByte2();
        } else if (field == "byte3") {
            t.setByte3(BYTE(value));
            got = t.getByte3();
        } else if (field == "int1") {
            t.setInt1(value);
            got = t.getInt1();
        } else {
            t.setInt2(value);
            got = t.getInt2();
        }
        QCOMPARE(got, expected);
        QCOMPARE(emitted, emissions);
        // The modified flag is set exactly when a change signal fired.
        QCOMPARE(t.isModified(), emissions > 0);
        QVERIFY(!emittedUnderLock);
    }

    void bypassTogglesAndDescribes()
    {
        MIDIDataTransform t("CC Map", nullptr);
        t.setModified(false);
        QSignalSpy spy(&t, &MIDIDataTransform::bypassChangedTo);
        QCOMPARE(t.getDescriptionString(), QString("CC Map"));
        // Setting bypass to its current value emits nothing and leaves the flag clear; toggling
        // flips it, emits once, marks modified and adds the bypassed suffix to the description.
        t.setBypassed(false);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!t.isModified());
        t.toggleBypass();
        QVERIFY(t.isBypassed());
        QCOMPARE(spy.count(), 1);
        QVERIFY(t.isModified());
        QCOMPARE(t.getDescriptionString(), QString("CC Map (bypassed)"));
    }

    void mapEntryBounds()
    {
        MIDIDataTransform t("T", nullptr);
        t.setModified(false);
        QSignalSpy spy(&t, &MIDIDataTransform::mapValueChangedTo);
        // An index of 128 and a value of 128 are both out of range and ignored without a signal.
        t.setMapValueAt(128, 5);
        t.setMapValueAt(5, 128);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!t.isModified());
        // Reading past the table returns 0 rather than failing.
        QCOMPARE(t.getMapValueAt(200), BYTE(0));
        t.setMapValueAt(5, 5); // equal, still acts
        QCOMPARE(spy.count(), 1);
        QVERIFY(t.isModified());
    }

    void sineRamp_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        // Sampled ramp values: it climbs steeply near 0 and flattens near the top, so 80 and 81
        // both give 106 and only index 127 reaches 127.
        const int table[][2] = {{0, 0},     {1, 1},    {2, 3},     {3, 4},     {4, 6},
                                {5, 7},     {10, 15},  {32, 48},   {64, 90},   {80, 106},
                                {81, 106},  {96, 117}, {110, 124}, {116, 125}, {117, 126},
                                {126, 126}, {127, 127}};
        for (const auto& row : table)
            QTest::addRow("%d", row[0]) << row[0] << row[1];
    }

    void sineRamp()
    {
        QFETCH(int, index);
        QFETCH(int, value);
        MIDIDataTransform t("T", nullptr);
        t.setMappingToSineRampUp();
        QCOMPARE(int(t.getMapValueAt(BYTE(index))), value);
    }

    void wholeMapOperations()
    {
        MIDIDataTransform t("T", nullptr);
        QList<int> reversed;
        for (int i = 0; i < 128; ++i)
            reversed << 127 - i;

        // Reversing twice restores identity.
        t.reverseMapping();
        QCOMPARE(mapOf(t), reversed);
        t.reverseMapping();
        QCOMPARE(mapOf(t), identity());
        // Inverting stores 127 minus each value, which on an identity map equals the reversed map;
        // entry 10 becomes 117 either way.
        t.invertMapping();
        QCOMPARE(mapOf(t), reversed);

        // A map that is already all 127 still announces every entry, in order.
        t.setAllMappingValuesToMax();
        t.setModified(false);
        QList<int> indexes;
        bool underLock = false;
        const QMetaObject::Connection watch =
            connect(&t, &MIDIDataTransform::mapValueChangedTo, this, [&](BYTE i, BYTE v) {
                indexes << i;
                underLock |= RoutingLock::isHeldByCurrentThread();
                QCOMPARE(v, BYTE(127));
            });
        // Even with no value changing, every one of the 128 entries is announced in index order
        // 0..127, the transform is marked modified, and no signal fires under the lock.
        t.setAllMappingValuesToMax();
        // Disconnecting stops the lambda, whose check expects 127, from seeing the later min and
        // default operations.
        disconnect(watch);
        QCOMPARE(indexes, identity());
        QVERIFY(t.isModified());
        QVERIFY(!underLock);

        t.setAllMappingValuesToMin();
        QCOMPARE(mapOf(t), QList<int>(128, 0));
        t.setMappingToDefault();
        QCOMPARE(mapOf(t), identity());
    }

    // Each character sets the entry at its position from index 0; entries past the text keep their
    // identity values.
    void mapFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("firstSix"); // entries 0..5 afterwards
        QTest::addColumn<int>("emissions");
        QTest::newRow("empty") << QString() << QList<int>{0, 1, 2, 3, 4, 5} << 0;
        // Five 0x7F characters set entries 0..4 to 127 with one signal each, and entry 5 keeps 5.
        QTest::newRow("five") << QString("\x7f\x7f\x7f\x7f\x7f")
                              << QList<int>{127, 127, 127, 127, 127, 5} << 5;
        // Latin-1 codes 128..255 keep their entries; above U+00FF gives 0.
        QTest::newRow("high codes")
            << QString::fromUtf16(u"\u00ff\u0100\x0009") << QList<int>{0, 0, 9, 3, 4, 5} << 2;
    }

    void mapFromString()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, firstSix);
        QFETCH(int, emissions);
        MIDIDataTransform t("T", nullptr);
        t.setModified(false);
        QSignalSpy spy(&t, &MIDIDataTransform::mapValueChangedTo);
        t.setMapValuesFromString(text);
        QCOMPARE(mapOf(t).mid(0, 6), firstSix);
        QCOMPARE(mapOf(t).mid(6), identity().mid(6));
        QCOMPARE(spy.count(), emissions);
        QCOMPARE(t.isModified(), emissions > 0);
    }

    void mapStringIgnoresCharactersAfterThe128th()
    {
        MIDIDataTransform t("T", nullptr);
        // Of 200 characters only the first 128 are used, and the string read back is exactly 128
        // characters.
        t.setMapValuesFromString(QString(200, QChar(3)));
        QCOMPARE(mapOf(t), QList<int>(128, 3));
        QCOMPARE(t.getMapValuesAsString(), QString(128, QChar(3)));
    }

    void editorPositionNeverMarksModified()
    {
        MIDIDataTransform t("T", nullptr);
        t.setModified(false);
        // Negative coordinates still count as a set position.
        t.setEditorPosition(QPoint(10, -20));
        QVERIFY(!t.isModified());
        QVERIFY(t.hasEditorPosition());
        QCOMPARE(t.getEditorPosition(), QPoint(10, -20));
    }

    // Control characters, NUL and 0x7F included, are written raw and must
    // survive the file text; so must the escaped ones.
    void elementRoundTripsThroughText()
    {
        MIDIDataTransform source("Velocity Map", nullptr);
        source.setBypassed(true);
        source.setByte1(1);
        source.setByte2(2);
        source.setByte3(3);
        source.setInt1(-40);
        source.setInt2(7);
        // The reversed map is then overwritten at entries 0..7 with NUL, 127, XML-escaped
        // characters and whitespace controls, so each must survive serialization.
        source.reverseMapping();
        source.setMapValueAt(0, 0);
        source.setMapValueAt(1, 127);
        source.setMapValueAt(2, '&');
        source.setMapValueAt(3, '<');
        source.setMapValueAt(4, '"');
        source.setMapValueAt(5, '\t');
        source.setMapValueAt(6, '\n');
        source.setMapValueAt(7, '\r');
        // Innards hidden is a non-default state, checked through isShowingInnards on the copy.
        source.showInnards(false);
        source.setEditorPosition(QPoint(300, 200));

        const QDomElement elem = throughText(source);
        QCOMPARE(elem.tagName(), QString("MIDIDataTransform"));
        // Empty name, so the name compared below can only come from the element.
        MIDIDataTransform copy("", nullptr);
        copy.initFromDomElement(elem);
        QCOMPARE(copy.getName(), QString("Velocity Map"));
        QVERIFY(copy.isBypassed());
        QVERIFY(!copy.isShowingInnards());
        QCOMPARE(copy.getByte1(), BYTE(1));
        QCOMPARE(copy.getByte2(), BYTE(2));
        QCOMPARE(copy.getByte3(), BYTE(3));
        QCOMPARE(copy.getInt1(), -40);
        QCOMPARE(copy.getInt2(), 7);
        QCOMPARE(mapOf(copy), mapOf(source));
        QVERIFY(copy.hasEditorPosition());
        QCOMPARE(copy.getEditorPosition(), QPoint(300, 200));
    }

    void absentAttributesKeepDefaults()
    {
        MIDIDataTransform source("T", nullptr);
        QDomElement elem = throughText(source);
        QVERIFY(!elem.hasAttribute("editorPositionX"));
        elem.removeAttribute("int2");
        elem.removeAttribute("bypass");
        elem.removeAttribute("valueMapping");
        elem.setAttribute("byte1", 300);         // low 8 bits: 44
        elem.setAttribute("byte2", 200);         // low 8 bits above 127: ignored
        elem.setAttribute("editorPositionX", 5); // without Y: no position

        MIDIDataTransform copy("T", nullptr);
        // The copy starts with non-default values so the test shows absent int2 and map attributes
        // leave them untouched; a missing bypass attribute instead yields not bypassed.
        copy.setInt2(9);
        copy.setByte2(17);
        copy.setMapValueAt(0, 99);
        copy.setBypassed(true);
        copy.initFromDomElement(elem);
        QCOMPARE(copy.getInt2(), 9);
        QVERIFY(!copy.isBypassed());
        QCOMPARE(copy.getMapValueAt(0), BYTE(99));
        QCOMPARE(copy.getByte1(), BYTE(44));
        QCOMPARE(copy.getByte2(), BYTE(17));
        QVERIFY(!copy.hasEditorPosition());
    }

    void clipboardCarriesTheMap()
    {
        MIDIDataTransform source("T", nullptr);
        source.setMappingToSineRampUp();
        source.setMapValueAt(0, 0); // NUL must travel too
        // The clipboard holds ValueMapMimeType data of exactly 128 bytes, one per entry.
        source.copyValueMapToClipboard();
        QVERIFY(doesClipboardHaveValueMap());
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(ValueMapMimeType).size(), 128);

        MIDIDataTransform target("T", nullptr);
        target.pasteValueMapFromClipboard();
        QCOMPARE(mapOf(target), mapOf(source));
    }

    void oddClipboardDataChangesOnlyWhatItCan()
    {
        // Five bytes, two of them outside 0..127.
        auto* data = new QMimeData;
        data->setData(ValueMapMimeType, QByteArray("\x05\x80\x07\xff\x09", 5));
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        MIDIDataTransform t("T", nullptr);
        t.pasteValueMapFromClipboard();
        // Bytes above 127 leave entries 1 and 3 at their identity values, and entries past the
        // five bytes keep theirs.
        QCOMPARE(mapOf(t).mid(0, 6), (QList<int>{5, 1, 7, 3, 9, 5}));

        // Plain text has no value-map format, so the paste below changes nothing and the flag
        // stays clear.
        putTextInClipboard("not a map");
        QVERIFY(!doesClipboardHaveValueMap());
        t.setModified(false);
        t.pasteValueMapFromClipboard();
        QVERIFY(!t.isModified());
    }

    void baseWalkOffersAppendedForeignMessages()
    {
        // The walk offers messages appended during the walk when they did not come from the
        // transform's own pool: first the original, then the foreign one.
        ForeignAppender t;
        midiMessage_t work{0x90, 60, 100};
        midiMessageList_t list{&work};
        // Walk tests hold the routing lock around transformWhatYouCan.
        RoutingLock::Locker locker;
        t.transformWhatYouCan(&list);
        QCOMPARE(t.offered, (QList<midiMessage_t*>{&work, &t.foreign}));
    }

    // Fault guarded: the walk used to offer a transform the messages it had
    // just appended, so a copying transform fed on itself for ever.
    void baseWalkSkipsOwnGeneratedMessages()
    {
        // The original is offered once; the list gains one copy that equals it in content but sits
        // in a different buffer.
        CopyingTransform t;
        midiMessage_t work{0xB0, 1, 64};
        midiMessageList_t list{&work};
        RoutingLock::Locker locker;
        t.transformWhatYouCan(&list);
        QCOMPARE(t.offered, 1);
        QCOMPARE(int(list.size()), 2);
        QCOMPARE(*list[1], work);
        QVERIFY(list[1] != &work);

        // The next pass reuses the pool from its start.
        list.assign({&work});
        t.transformWhatYouCan(&list);
        QCOMPARE(int(list.size()), 2);
    }

    void generatedPoolDropsCopiesBeyondItsSize()
    {
        CopyingTransform t;
        // With twelve offers the test expects exactly Size copies, so any offers after the pool is
        // used up find take() null and add nothing.
        std::vector<midiMessage_t> incoming(12, midiMessage_t{0xB0, 1, 64});
        midiMessageList_t list;
        for (midiMessage_t& m : incoming)
            list.push_back(&m);
        RoutingLock::Locker locker;
        t.transformWhatYouCan(&list);
        QCOMPARE(t.offered, 12);
        QCOMPARE(int(list.size()), 12 + GeneratedMessagePool::Size);
        // Every generated entry is a distinct buffer.
        QSet<midiMessage_t*> distinct(list.begin() + 12, list.end());
        QCOMPARE(int(distinct.size()), GeneratedMessagePool::Size);
    }
};

// Creates the GUI application object that QGuiApplication::clipboard() needs in the clipboard
// tests.
QTEST_MAIN(TransformBaseTest)
#include "TransformBaseTest.moc"
