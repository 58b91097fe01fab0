/*
 * Tests MIDIPatchInitializer's base behaviour through the base class itself and through a small
 * subclass that builds a control change message from byte1 and byte2. The slots check the base
 * defaults, then the order of the value-changed and delivery signals from the setters and that
 * neither is emitted under the routing lock. They also check that the message can be copied into a
 * caller's buffer and that attributes read from setup XML survive being written back and read
 * again.
 */
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "model/MIDIPatchInitializer.h"
#include "model/SetupXml.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a CC message from byte1 and byte2, as a kind would.
class CCLikeInitializer : public MIDIPatchInitializer
{
public:
    // A null parent and fixed starting bytes 11 and 127, so the expected message later is 0xB0
    // (control change, channel 0), 11, 127.
    CCLikeInitializer() : MIDIPatchInitializer("CC", nullptr)
    {
        byte1 = 11;
        byte2 = 127;
    }
    // Rebuilds the message on each call into the inherited initializationMessage, so the pointer
    // returned is the object's own storage, not a fresh buffer.
    midiMessage_t* getInitializationMessage() override
    {
        setControlChangeMessage(&initializationMessage);
        setControlNumberAndValue(&initializationMessage, byte1, byte2);
        return &initializationMessage;
    }
};

} // namespace

class InitializerBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void baseAnswers()
    {
        MIDIPatchInitializer i("Note On", nullptr);
        QCOMPARE(i.getObjTypeName(), QString("MIDIPatchInitializer"));
        QCOMPARE(i.getDescriptionString(), QString("Note On"));
        // With no subclass override, the base class supplies an empty message.
        QVERIFY(i.getInitializationMessage()->empty());
        QVERIFY(!i.isModified());
        QVERIFY(i.getParentMIDIPatchTarget() == nullptr);
    }

    void byteSetterActsOnEveryAcceptedValue()
    {
        // Starts at byte2 127 (from the constructor), which the second setter call below relies
        // on.
        CCLikeInitializer i;
        QStringList order;
        bool underLock = false;
        connect(&i, &MIDIPatchInitializer::byte2ValueChangedTo, this, [&](BYTE v) {
            order << QString("byte2:%1").arg(v);
            underLock |= RoutingLock::isHeldByCurrentThread();
        });
        connect(&i, &MIDIPatchInitializer::messageDeliveryRequested, this, [&](midiMessage_t* m) {
            order << QString("deliver:%1").arg((*m)[2]);
            underLock |= RoutingLock::isHeldByCurrentThread();
        });

        // 128 is outside the 7-bit range, so it is rejected with no signal and no modified flag.
        i.setByte2(128);
        QVERIFY(order.isEmpty());
        QVERIFY(!i.isModified());

        // Unlike setInt1, setting a byte to the value it already holds still emits both signals,
        // change first, then delivery.
        i.setByte2(127); // the value already held
        i.setByte2(64);
        QCOMPARE(order, QStringList({"byte2:127", "deliver:127", "byte2:64", "deliver:64"}));
        QVERIFY(i.isModified());
        // Both handlers run on this thread with RoutingLock not held, so a slot may take the lock
        // itself.
        QVERIFY(!underLock);
    }

    void intSetterActsOnlyOnAChange()
    {
        MIDIPatchInitializer i("Pitch Bend", nullptr);
        QSignalSpy changed(&i, &MIDIPatchInitializer::int1ValueChangedTo);
        QSignalSpy deliver(&i, &MIDIPatchInitializer::messageDeliveryRequested);
        // int1 starts at 0, so this is no change and nothing is emitted.
        i.setInt1(0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!i.isModified());
        i.setInt1(-5);
        QCOMPARE(i.getInt1(), -5);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(deliver.count(), 1);
        QVERIFY(i.isModified());
    }

    void messageIntoCallersBuffer()
    {
        CCLikeInitializer i;
        midiMessage_t mine;
        i.getInitializationMessageInto(&mine);
        QCOMPARE(mine, (midiMessage_t{0xB0, 11, 127}));
        QVERIFY(&mine != i.getInitializationMessage());
    }

    void readsAndWritesThroughText_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte2");
        QTest::addColumn<int>("int1");
        // byte3 is written here but never checked.
        QTest::newRow("all") << "byte1='5' byte2='6' byte3='0' int1='-9'" << 5 << 6 << -9;
        // A missing attribute reads as 0, not the constructor's byte2 of 127.
        QTest::newRow("no byte2 gives 0") << "byte1='5'" << 5 << 0 << 0;
        // 300 keeps its low 8 bits, 300 - 256 = 44, which is within 0..127 and so accepted.
        QTest::newRow("300 keeps low bits") << "byte1='300' byte2='1'" << 44 << 1 << 0;
        // 200 fits a byte but is above 127, so it is rejected and byte1 keeps the constructor's
        // 11.
        QTest::newRow("200 ignored") << "byte1='200' byte2='1'" << 11 << 1 << 0;
        QTest::newRow("garbage reads 0") << "byte1='x' byte2='1' int1='y'" << 0 << 1 << 0;
    }

    void readsAndWritesThroughText()
    {
        QFETCH(QString, attributes);
        QFETCH(int, byte1);
        QFETCH(int, byte2);
        QFETCH(int, int1);
        const QByteArray text =
            "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIPatchInitializer name='CC' " +
            attributes.toUtf8() + "/>\n";
        const SetupXmlParseResult parsed = parseSetupXml(text);
        QVERIFY(parsed.isValid());
        CCLikeInitializer i;
        i.initFromDomElement(parsed.document.documentElement());
        QCOMPARE(int(i.getByte1()), byte1);
        QCOMPARE(int(i.getByte2()), byte2);
        QCOMPARE(i.getInt1(), int1);
        // Reading from an element marks the initializer modified even when values match.
        QVERIFY(i.isModified());

        // Written back and read again, through the file text.
        QDomDocument doc(SetupDocumentTypeName);
        // The element is serialized to text and parsed again, so the check covers the file format
        // and not just the DOM.
        doc.appendChild(i.toDomElement(doc));
        const SetupXmlParseResult again = parseSetupXml(serializeSetupXml(doc));
        QVERIFY(again.isValid());
        CCLikeInitializer copy;
        copy.initFromDomElement(again.document.documentElement());
        QCOMPARE(copy.getName(), QString("CC"));
        QCOMPARE(copy.getByte1(), i.getByte1());
        QCOMPARE(copy.getByte2(), i.getByte2());
        QCOMPARE(copy.getInt1(), i.getInt1());
    }
};

QTEST_MAIN(InitializerBaseTest)
#include "InitializerBaseTest.moc"
