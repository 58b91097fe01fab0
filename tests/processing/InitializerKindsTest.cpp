/*
 * Checks the patch initializer kinds, each of which turns its byte and int parameters into one
 * MIDI message and a description. makeKind builds a kind from its name. The table test then edits
 * the result through the base-class setters and compares both the message and the text. Other
 * slots check the kind-specific setters, program change's delivery requests, and the Note Off
 * default when no patch encloses the initializer.
 */
#include "TransformPassRunner.h"

#include "processing/InitializerImplementations.h"
#include "processing/InitializerRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Any name other than the five listed yields a PitchBendInitializer, so an unrecognised kind in a
// row is tested as pitch bend. messagesAndDescriptions takes ownership of the result through
// unique_ptr.
MIDIPatchInitializer* makeKind(const QString& name, QObject* parent = nullptr)
{
    if (name == "Note On")
        return new NoteOnInitializer(parent);
    if (name == "Note Off")
        return new NoteOffInitializer(parent);
    if (name == "Program Change")
        return new ProgChgInitializer(parent);
    if (name == "Volume")
        return new VolumeInitializer(parent);
    if (name == "CC")
        return new CCInitializer(parent);
    return new PitchBendInitializer(parent);
}

} // namespace

class InitializerKindsTest : public QObject
{
    Q_OBJECT

private slots:
    // kind, edits ("byte1=5 int1=3", through the base setters) -> message on
    // channel index 0 and description.
    void messagesAndDescriptions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("description");
        // The default Note On sends note 12 (0x0C), which the description names C0, at velocity
        // 127.
        QTest::newRow("note on default") << "Note On"
                                         << ""
                                         << "90 0C 7F"
                                         << "C0, Velocity 127";
        // Note 60 (0x3C) is named C4 and velocity 90 is sent as 0x5A, so the name follows the C0 =
        // 12 scale, one octave per 12 notes.
        QTest::newRow("note on set") << "Note On"
                                     << "byte1=60 byte2=90"
                                     << "90 3C 5A"
                                     << "C4, Velocity 90";
        QTest::newRow("note off default") << "Note Off"
                                          << ""
                                          << "80 0C 7F"
                                          << "Turn Off C0";
        QTest::newRow("note off set") << "Note Off"
                                      << "byte1=48"
                                      << "80 30 7F"
                                      << "Turn Off C3";
        // Program numbers are shown one-based: byte 0 reads "PC# 1" and byte 127 reads "PC# 128".
        QTest::newRow("program change default") << "Program Change"
                                                << ""
                                                << "C0 00"
                                                << "PC# 1";
        QTest::newRow("program change 127") << "Program Change"
                                            << "byte1=127"
                                            << "C0 7F"
                                            << "PC# 128";
        // Volume sends controller 7 with byte2 as its value.
        QTest::newRow("volume default") << "Volume"
                                        << ""
                                        << "B0 07 7F"
                                        << "Volume: 127";
        QTest::newRow("volume set") << "Volume"
                                    << "byte2=100"
                                    << "B0 07 64"
                                    << "Volume: 100";
        QTest::newRow("cc default") << "CC"
                                    << ""
                                    << "B0 0B 7F"
                                    << "CC11, Value 127";
        QTest::newRow("cc 64 0") << "CC"
                                 << "byte1=64 byte2=0"
                                 << "B0 40 00"
                                 << "CC64, Value 0";
        // The default 8192 splits into a low seven bits of 0 and a high seven bits of 64 (0x40),
        // since 8192 = 64 × 128 + 0.
        QTest::newRow("pitch bend default") << "Pitch Bend"
                                            << ""
                                            << "E0 00 40"
                                            << "Pitch Bend: 8192";
        // 16383 = 127 × 128 + 127, the largest value 14 bits can hold, giving 7F 7F.
        QTest::newRow("pitch bend top") << "Pitch Bend"
                                        << "int1=16383"
                                        << "E0 7F 7F"
                                        << "Pitch Bend: 16383";
        // 16389 is past 14 bits and the message keeps only the low 14: 16389 − 16384 = 5, giving
        // E0 05 00. The description still shows the stored 16389.
        QTest::newRow("pitch bend low 14 bits") << "Pitch Bend"
                                                << "int1=16389"
                                                << "E0 05 00"
                                                << "Pitch Bend: 16389";
    }

    void messagesAndDescriptions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, edits);
        QFETCH(QString, message);
        QFETCH(QString, description);
        std::unique_ptr<MIDIPatchInitializer> i(makeKind(kind));
        // The name reported must be the same one makeKind was given.
        QCOMPARE(i->getName(), kind);
        // A freshly built initializer reports unmodified before any edit.
        QVERIFY(!i->isModified());
        // Each edit is split at '='. byte1 and byte2 values are cast to BYTE, and any other key
        // goes to setInt1.
        for (const QString& edit : edits.split(u' ', Qt::SkipEmptyParts)) {
            const QString key = edit.section(u'=', 0, 0);
            // QString::toInt gives 0 for text that is not a number.
            const int value = edit.section(u'=', 1).toInt();
            if (key == "byte1")
                i->setByte1(BYTE(value));
            else if (key == "byte2")
                i->setByte2(BYTE(value));
            else
                i->setInt1(value);
        }
        QCOMPARE(hexFromMessage(*i->getInitializationMessage()), message);
        QCOMPARE(i->getDescriptionString(), description);
    }

    // The kind-specific setters land on the base bytes. setNote writes byte1 and setVelocity
    // writes byte2. setVolume writes byte2 and leaves byte1 at controller 7.
    void kindSettersForward()
    {
        NoteOnInitializer noteOn(nullptr);
        noteOn.setNote(36);
        noteOn.setVelocity(10);
        QCOMPARE(hexFromMessage(*noteOn.getInitializationMessage()), QString("90 24 0A"));
        NoteOffInitializer noteOff(nullptr);
        noteOff.setNote(36);
        QCOMPARE(noteOff.getByte1(), BYTE(36));
        VolumeInitializer volume(nullptr);
        volume.setVolume(5);
        QCOMPARE(volume.getByte2(), BYTE(5));
        QCOMPARE(volume.getByte1(), BYTE(7));
    }

    void programChangeRequestsDeliveryOnEverySet()
    {
        ProgChgInitializer pc(nullptr);
        QStringList delivered;
        connect(&pc, &MIDIPatchInitializer::messageDeliveryRequested, this,
                [&](midiMessage_t* m) { delivered << hexFromMessage(*m); });
        // 128 is past the seven-bit range. The set is expected to be ignored: nothing is delivered
        // and the modified flag stays clear.
        pc.setPCNum(128);
        QVERIFY(delivered.isEmpty());
        QVERIFY(!pc.isModified());
        // Each accepted set requests delivery, even when it repeats the current value, so two C0
        // 05 messages arrive.
        pc.setPCNum(5);
        pc.setPCNum(5);
        QCOMPARE(delivered, QStringList({"C0 05", "C0 05"}));
        QVERIFY(pc.isModified());
    }

    // Without a patch around it a new Note Off keeps its own default, and a
    // parent of another kind is not taken for a patch.
    void noteOffDefaultWithoutPatch()
    {
        // With no parent, the Note Off starts at note 12.
        NoteOffInitializer orphan(nullptr);
        QCOMPARE(orphan.getByte1(), BYTE(12));
        QObject notAPatch;
        // A Note On set to 48 under the same non-patch parent does not affect the Note Off's
        // default. The child still reads 12 and finds no parent patch target.
        NoteOnInitializer noteOn(&notAPatch);
        noteOn.setNote(48);
        NoteOffInitializer child(&notAPatch);
        QCOMPARE(child.getByte1(), BYTE(12));
        QVERIFY(child.getParentMIDIPatchTarget() == nullptr);
    }
};

QTEST_MAIN(InitializerKindsTest)
#include "InitializerKindsTest.moc"
