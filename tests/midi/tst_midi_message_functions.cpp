/*
 * Table-driven checks of the free functions that classify, read, write and build MIDI messages
 * held in midiMessage_t, plus note naming and message descriptions that depend on the middle-C
 * naming preference. Each _data function fills QTest rows, and its partner fetches a row and
 * compares several related functions against it, so one row pins down the behaviour of many
 * functions at once. init clears all preferences before each row, and setMiddleCName sets the one
 * preference a row needs. The last test checks that the MIDI value types are registered for queued
 * signals across threads.
 */
#include "midi/AppPrefs.h"
#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"

#include <QMetaType>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <functional>

// Registered as a metatype so that a lambda which edits a message can be stored in a QTest data
// column and run by writersAndBuilders.
typedef std::function<void(midiMessage_t*)> MessageOperation;
Q_DECLARE_METATYPE(MessageOperation)

namespace {

// Row value for middleCName that leaves the preference key unset, so rows can test the default
// naming.
const QString AbsentPref = QStringLiteral("<absent>");

// Clears every preference, then stores the value unless it is AbsentPref; any other value, empty
// or lowercase included, is stored exactly as given.
void setMiddleCName(const QString& value)
{
    removeAllPrefValues();
    if (value != AbsentPref)
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), value);
}

// Emits MIDI-typed signals, the way model objects will from receive threads.
class ValueEmitter : public QObject
{
    Q_OBJECT
signals:
    void valueChangedTo(BYTE value);
    void pitchBendChangedTo(pitchBendValue_t value);
};

} // namespace

class TestMIDIMessageFunctions : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every row of every test, so no preference carries over from one row
    // to the next.
    void init() { removeAllPrefValues(); }

    void typeTests_data();
    void typeTests();
    void controlChangeNumber_data();
    void controlChangeNumber();
    void valueRange();
    void holdPedals_data();
    void holdPedals();
    void readers_data();
    void readers();
    void writersAndBuilders_data();
    void writersAndBuilders();
    void copyTakesTheSourceLength();
    void noteNames_data();
    void noteNames();
    void noteNameFollowsPreferenceChanges();
    void descriptions_data();
    void descriptions();
    void typesRegisteredForQueuedSignals();
};

void TestMIDIMessageFunctions::typeTests_data()
{
    QTest::addColumn<midiMessage_t>("message");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("noteOn");
    QTest::addColumn<bool>("noteOff");
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("polyAftertouch");
    QTest::addColumn<bool>("controlChange");
    QTest::addColumn<bool>("programChange");
    QTest::addColumn<bool>("channelAftertouch");
    QTest::addColumn<bool>("pitchBend");

    // The type column is the status with its channel bits cleared, so 0x93 reports 0x90; note is
    // true for both Note On and Note Off.
    QTest::newRow("note on") << midiMessage_t{0x93, 60, 100} << 0x90 << true << false << true
                             << false << false << false << false << false;
    QTest::newRow("note on velocity 0 is a note off")
        << midiMessage_t{0x90, 60, 0} << 0x90 << false << true << true << false << false << false
        << false << false;
    QTest::newRow("note off") << midiMessage_t{0x8F, 60, 64} << 0x80 << false << true << true
                              << false << false << false << false << false;
    QTest::newRow("poly aftertouch") << midiMessage_t{0xA0, 60, 10} << 0xA0 << false << false
                                     << false << true << false << false << false << false;
    QTest::newRow("control change") << midiMessage_t{0xB1, 7, 100} << 0xB0 << false << false
                                    << false << false << true << false << false << false;
    QTest::newRow("program change") << midiMessage_t{0xC2, 5} << 0xC0 << false << false << false
                                    << false << false << true << false << false;
    QTest::newRow("channel aftertouch") << midiMessage_t{0xD0, 90} << 0xD0 << false << false
                                        << false << false << false << false << true << false;
    QTest::newRow("pitch bend") << midiMessage_t{0xE0, 0, 0x40} << 0xE0 << false << false << false
                                << false << false << false << false << true;
    QTest::newRow("system") << midiMessage_t{0xF2, 1, 2} << 0xF0 << false << false << false << false
                            << false << false << false << false;
    // With no velocity byte the message reads as velocity 0, so it counts as a Note Off and not as
    // a Note On.
    QTest::newRow("short note on reads no missing velocity")
        << midiMessage_t{0x90} << 0x90 << false << true << true << false << false << false << false
        << false;
    // An empty message has type 0 and satisfies no predicate.
    QTest::newRow("empty") << midiMessage_t{} << 0 << false << false << false << false << false
                           << false << false << false;
}

void TestMIDIMessageFunctions::typeTests()
{
    QFETCH(midiMessage_t, message);
    QFETCH(int, type);
    QCOMPARE(int(getMIDIMessageType(&message)), type);
    QFETCH(bool, noteOn);
    QCOMPARE(isNoteOnMessage(&message), noteOn);
    QFETCH(bool, noteOff);
    QCOMPARE(isNoteOffMessage(&message), noteOff);
    QFETCH(bool, note);
    QCOMPARE(isNoteMessage(&message), note);
    QFETCH(bool, polyAftertouch);
    QCOMPARE(isPolyphonicAftertouchMessage(&message), polyAftertouch);
    QFETCH(bool, controlChange);
    QCOMPARE(isControlChangeMessage(&message), controlChange);
    QFETCH(bool, programChange);
    QCOMPARE(isProgramChangeMessage(&message), programChange);
    QFETCH(bool, channelAftertouch);
    QCOMPARE(isChannelAftertouchMessage(&message), channelAftertouch);
    QFETCH(bool, pitchBend);
    QCOMPARE(isPitchBendMessage(&message), pitchBend);
}

void TestMIDIMessageFunctions::controlChangeNumber_data()
{
    QTest::addColumn<midiMessage_t>("message");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("matches");

    // A match needs a Control Change status and the number in byte 1; a Note On with the same byte
    // fails, and a status-only message does not match 0 even though missing bytes read as 0
    // elsewhere.
    QTest::newRow("same number") << midiMessage_t{0xB3, 7, 100} << 7 << true;
    QTest::newRow("other number") << midiMessage_t{0xB3, 7, 100} << 8 << false;
    QTest::newRow("note with that byte") << midiMessage_t{0x90, 7, 100} << 7 << false;
    QTest::newRow("status only") << midiMessage_t{0xB0} << 0 << false;
}

void TestMIDIMessageFunctions::controlChangeNumber()
{
    QFETCH(midiMessage_t, message);
    QFETCH(int, number);
    QFETCH(bool, matches);
    QCOMPARE(isControlChangeNumber(&message, BYTE(number)), matches);
}

void TestMIDIMessageFunctions::valueRange()
{
    // Data values run from 0 to 127 inclusive; 128 and above are out of range.
    QVERIFY(isValueInRange(0));
    QVERIFY(isValueInRange(127));
    QVERIFY(!isValueInRange(128));
    QVERIFY(!isValueInRange(255));
}

void TestMIDIMessageFunctions::holdPedals_data()
{
    QTest::addColumn<midiMessage_t>("message");
    QTest::addColumn<int>("pedal");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("release");

    // Pedal 0 is controller 64 and pedal 1 is controller 66; a value of 64 or more presses, 63 or
    // less releases.
    QTest::newRow("sustain pressed") << midiMessage_t{0xB3, 64, 127} << 0 << true << false;
    QTest::newRow("sustain at 64 presses") << midiMessage_t{0xB0, 64, 64} << 0 << true << false;
    QTest::newRow("sustain half up") << midiMessage_t{0xB0, 64, 63} << 0 << false << true;
    QTest::newRow("sustain up") << midiMessage_t{0xB0, 64, 0} << 0 << false << true;
    QTest::newRow("sostenuto pressed") << midiMessage_t{0xBF, 66, 100} << 1 << true << false;
    QTest::newRow("sostenuto up") << midiMessage_t{0xB0, 66, 0} << 1 << false << true;
    // Controller 67 is no hold pedal, a Note On whose byte is 64 is not one either, and a Control
    // Change without a value byte has no pedal index at all.
    QTest::newRow("soft pedal is no hold pedal")
        << midiMessage_t{0xB0, 67, 127} << -1 << false << false;
    QTest::newRow("note with the sustain's number")
        << midiMessage_t{0x90, 64, 127} << -1 << false << false;
    QTest::newRow("no value byte") << midiMessage_t{0xB0, 64} << -1 << false << false;
}

// Fault guarded: which controllers hold notes, and what presses or lifts
// them, was worked out in three places of the engine, each on raw bytes.
void TestMIDIMessageFunctions::holdPedals()
{
    QFETCH(midiMessage_t, message);
    QFETCH(int, pedal);
    QFETCH(bool, press);
    QFETCH(bool, release);
    QCOMPARE(getHoldPedalIndexOfMessage(&message), pedal);
    QCOMPARE(isHoldPedalMessage(&message), pedal >= 0);
    QCOMPARE(isHoldPedalPressMessage(&message), press);
    QCOMPARE(isHoldPedalReleaseMessage(&message), release);
    // For each hold pedal row, index and controller must convert both ways; the count and the miss
    // for controller 1 are checked on every row.
    if (pedal >= 0) {
        QCOMPARE(getHoldPedalController(pedal), message[1]);
        QCOMPARE(getHoldPedalIndex(message[1]), pedal);
    }
    QCOMPARE(HoldPedalCount, 2);
    QCOMPARE(getHoldPedalIndex(1), -1);
}

void TestMIDIMessageFunctions::readers_data()
{
    QTest::addColumn<midiMessage_t>("message");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("byte1");
    QTest::addColumn<int>("byte2");
    QTest::addColumn<int>("pitchBend");
    QTest::addColumn<int>("activationValue");

    // byte1 and byte2 are read by position whatever the type, and pitch bend is byte2 * 128 +
    // byte1, so 100 * 128 + 60 = 12860 even for a note.
    QTest::newRow("note on ch 4") << midiMessage_t{0x93, 60, 100} << 3 << 60 << 100
                                  << 100 * 128 + 60 << 60;
    QTest::newRow("note off uses the note")
        << midiMessage_t{0x80, 61, 0} << 0 << 61 << 0 << 61 << 61;
    // activationValue is the note for note messages, the value for Control Change and the program
    // for Program Change; it is 0 for channel aftertouch and pitch bend.
    QTest::newRow("control change offers its value, not its number")
        << midiMessage_t{0xBF, 7, 99} << 15 << 7 << 99 << 99 * 128 + 7 << 99;
    QTest::newRow("program change offers its program")
        << midiMessage_t{0xC1, 42} << 1 << 42 << 0 << 42 << 42;
    QTest::newRow("channel aftertouch offers nothing")
        << midiMessage_t{0xD2, 80} << 2 << 80 << 0 << 80 << 0;
    // Centre is 0x40 * 128 + 0 = 8192; top is 127 * 128 + 127 = 16383.
    QTest::newRow("pitch bend centre")
        << midiMessage_t{0xE0, 0x00, 0x40} << 0 << 0 << 0x40 << 8192 << 0;
    QTest::newRow("pitch bend top")
        << midiMessage_t{0xE5, 0x7F, 0x7F} << 5 << 0x7F << 0x7F << 16383 << 0;
    // Missing data bytes read as 0, and an empty message also reports channel 0.
    QTest::newRow("too short reads zeros") << midiMessage_t{0xB4} << 4 << 0 << 0 << 0 << 0;
    QTest::newRow("empty reads zeros") << midiMessage_t{} << 0 << 0 << 0 << 0 << 0;
}

void TestMIDIMessageFunctions::readers()
{
    QFETCH(midiMessage_t, message);
    QFETCH(int, byte1);
    QFETCH(int, byte2);
    const midiMessage_t original = message;

    QFETCH(int, channel);
    QCOMPARE(int(getMIDIChannelIndex(&message)), channel);
    QCOMPARE(int(getNote(&message)), byte1);
    QCOMPARE(int(getVelocity(&message)), byte2);
    QCOMPARE(int(getProgramChangeIndex(&message)), byte1);
    QCOMPARE(int(getControlChangeNumber(&message)), byte1);
    QCOMPARE(int(getControlValue(&message)), byte2);
    QCOMPARE(int(getChannelAftertouchPressureValue(&message)), byte1);
    QFETCH(int, pitchBend);
    QCOMPARE(int(getPitchBendValue(&message)), pitchBend);
    QFETCH(int, activationValue);
    QCOMPARE(int(getMIDIMessageValue(&message)), activationValue);

    // The outputs start at 0xFF, so a reader that skipped writing would be caught even when the
    // expected value is 0.
    BYTE first = 0xFF;
    BYTE second = 0xFF;
    getNoteAndVelocity(&message, first, second);
    QCOMPARE(int(first), byte1);
    QCOMPARE(int(second), byte2);
    first = second = 0xFF;
    getControlNumberAndValue(&message, first, second);
    QCOMPARE(int(first), byte1);
    QCOMPARE(int(second), byte2);
    first = second = 0xFF;
    getPolyphonicAftertouchNoteNumAndPressure(&message, first, second);
    QCOMPARE(int(first), byte1);
    QCOMPARE(int(second), byte2);

    // No reader may change the message, short and empty ones included.
    QCOMPARE(message, original);
}

void TestMIDIMessageFunctions::writersAndBuilders_data()
{
    QTest::addColumn<midiMessage_t>("message");
    QTest::addColumn<MessageOperation>("operation");
    QTest::addColumn<midiMessage_t>("expected");

    // Writers change only their bytes.
    QTest::newRow("setNote") << midiMessage_t{0x92, 60, 100}
                             << MessageOperation([](midiMessage_t* m) { setNote(m, 61); })
                             << midiMessage_t{0x92, 61, 100};
    QTest::newRow("setVelocity") << midiMessage_t{0x92, 60, 100}
                                 << MessageOperation([](midiMessage_t* m) { setVelocity(m, 1); })
                                 << midiMessage_t{0x92, 60, 1};
    QTest::newRow("transpose up an octave")
        << midiMessage_t{0x90, 60, 100}
        << MessageOperation([](midiMessage_t* m) { transposeNoteBy(m, 12); })
        << midiMessage_t{0x90, 72, 100};
    QTest::newRow("transpose down an octave")
        << midiMessage_t{0x90, 60, 100}
        << MessageOperation([](midiMessage_t* m) { transposeNoteBy(m, -12); })
        << midiMessage_t{0x90, 48, 100};
    QTest::newRow("changeControlNumberTo")
        << midiMessage_t{0xB0, 1, 64}
        << MessageOperation([](midiMessage_t* m) { changeControlNumberTo(m, 11); })
        << midiMessage_t{0xB0, 11, 64};
    QTest::newRow("setControlNumberAndValue")
        << midiMessage_t{0xB0, 1, 64}
        << MessageOperation([](midiMessage_t* m) { setControlNumberAndValue(m, 7, 127); })
        << midiMessage_t{0xB0, 7, 127};
    // 16383 splits into the low 7 bits, 0x7F in byte 1, and the high 7 bits, 0x7F in byte 2; 8192
    // = 64 * 128 gives 0x00 and 0x40.
    QTest::newRow("setPitchBendValue top")
        << midiMessage_t{0xE3, 0, 0}
        << MessageOperation([](midiMessage_t* m) { setPitchBendValue(m, 16383); })
        << midiMessage_t{0xE3, 0x7F, 0x7F};
    QTest::newRow("setPitchBendValue centre")
        << midiMessage_t{0xE3, 0, 0}
        << MessageOperation([](midiMessage_t* m) { setPitchBendValue(m, 8192); })
        << midiMessage_t{0xE3, 0x00, 0x40};
    // Only the low four bits of the status change: 0x93 with index 5 gives 0x95.
    QTest::newRow("channel 5 on 0x93")
        << midiMessage_t{0x93, 60, 100}
        << MessageOperation([](midiMessage_t* m) { setMIDIChannelIndex(m, 5); })
        << midiMessage_t{0x95, 60, 100};
    QTest::newRow("channel 0 on 0x9F")
        << midiMessage_t{0x9F, 60, 100}
        << MessageOperation([](midiMessage_t* m) { setMIDIChannelIndex(m, 0); })
        << midiMessage_t{0x90, 60, 100};
    // An unresolved "any channel" once turned a Note On into 0xFF, System Reset.
    QTest::newRow("channel index above 15 keeps the message type")
        << midiMessage_t{0x90, 60, 100}
        << MessageOperation([](midiMessage_t* m) { setMIDIChannelIndex(m, AnyMIDIChannel); })
        << midiMessage_t{0x9F, 60, 100};
    // Writers never grow a message: a missing byte stays missing and an empty message stays empty.
    QTest::newRow("writer on a short message writes nothing past its end")
        << midiMessage_t{0xB0}
        << MessageOperation([](midiMessage_t* m) { setControlNumberAndValue(m, 7, 127); })
        << midiMessage_t{0xB0};
    QTest::newRow("writer on an empty message")
        << midiMessage_t{} << MessageOperation([](midiMessage_t* m) { setMIDIChannelIndex(m, 3); })
        << midiMessage_t{};

    // Builders set the length and the status with channel index 0.
    QTest::newRow("setNoteOnMessage")
        << midiMessage_t{0xC5, 1}
        << MessageOperation([](midiMessage_t* m) { setNoteOnMessage(m, 64, 90); })
        << midiMessage_t{0x90, 64, 90};
    QTest::newRow("setNoteOffMessage") << midiMessage_t{} << MessageOperation([](midiMessage_t* m) {
        setNoteOffMessage(m, 64, 0);
    }) << midiMessage_t{0x80, 64, 0};
    // Builders resize to the type's length, cutting 3 bytes to 2 here; setControlChangeMessage and
    // setPitchBendMessage grow to 3, keep the data bytes already there and fill new ones with 0.
    QTest::newRow("setProgramChangeMessage cuts to 2 bytes")
        << midiMessage_t{0x92, 60, 100}
        << MessageOperation([](midiMessage_t* m) { setProgramChangeMessage(m, 9); })
        << midiMessage_t{0xC0, 9};
    QTest::newRow("setControlChangeMessage on empty")
        << midiMessage_t{} << MessageOperation([](midiMessage_t* m) { setControlChangeMessage(m); })
        << midiMessage_t{0xB0, 0, 0};
    QTest::newRow("setControlChangeMessage keeps data bytes")
        << midiMessage_t{0x92, 60, 100}
        << MessageOperation([](midiMessage_t* m) { setControlChangeMessage(m); })
        << midiMessage_t{0xB0, 60, 100};
    QTest::newRow("setPitchBendMessage pads with zeros")
        << midiMessage_t{0xC3, 5}
        << MessageOperation([](midiMessage_t* m) { setPitchBendMessage(m); })
        << midiMessage_t{0xE0, 5, 0};
}

void TestMIDIMessageFunctions::writersAndBuilders()
{
    QFETCH(midiMessage_t, message);
    QFETCH(MessageOperation, operation);
    operation(&message);
    QFETCH(midiMessage_t, expected);
    QCOMPARE(message, expected);
}

void TestMIDIMessageFunctions::copyTakesTheSourceLength()
{
    midiMessage_t programChange{0xC4, 12};
    midiMessage_t destination{0x90, 60, 100};
    // The destination takes the source's length both ways: 3 bytes shrink to 2 here, then 2 grow
    // back to 3 below.
    copyMIDIMessage(&programChange, &destination);
    QCOMPARE(destination, programChange);

    midiMessage_t note{0x91, 61, 101};
    copyMIDIMessage(&note, &destination);
    QCOMPARE(destination, note);
}

void TestMIDIMessageFunctions::noteNames_data()
{
    QTest::addColumn<QString>("middleCName");
    QTest::addColumn<int>("note");
    QTest::addColumn<QString>("name");

    // With the key unset or "C4", the octave is note / 12 - 1: 0 gives C-1, 70 is 10 semitones
    // above 60 and gives A#4, and 127 = 10 * 12 + 7 gives G9.
    for (const QString& c4 : {AbsentPref, QStringLiteral("C4")}) {
        QTest::addRow("%s: 0", qPrintable(c4)) << c4 << 0 << "C-1";
        QTest::addRow("%s: 60", qPrintable(c4)) << c4 << 60 << "C4";
        QTest::addRow("%s: 61", qPrintable(c4)) << c4 << 61 << "C#4";
        QTest::addRow("%s: 70", qPrintable(c4)) << c4 << 70 << "A#4";
        QTest::addRow("%s: 127", qPrintable(c4)) << c4 << 127 << "G9";
    }
    // Every other stored value, "C3", lowercase "c4" and an empty string alike, names one octave
    // lower with octave note / 12 - 2, so 11 gives B-2 and 60 gives C3.
    for (const QString& c3 : {QStringLiteral("C3"), QStringLiteral("c4"), QStringLiteral("")}) {
        QTest::addRow("'%s': 0", qPrintable(c3)) << c3 << 0 << "C-2";
        QTest::addRow("'%s': 11", qPrintable(c3)) << c3 << 11 << "B-2";
        QTest::addRow("'%s': 60", qPrintable(c3)) << c3 << 60 << "C3";
        QTest::addRow("'%s': 127", qPrintable(c3)) << c3 << 127 << "G8";
    }
    QTest::newRow("above 127 has no name") << AbsentPref << 128 << "";
}

void TestMIDIMessageFunctions::noteNames()
{
    QFETCH(QString, middleCName);
    QFETCH(int, note);
    setMiddleCName(middleCName);
    QFETCH(QString, name);
    // The name comes back as a C string and is converted as Latin-1 for the comparison.
    QCOMPARE(QString::fromLatin1(getMIDINoteName(BYTE(note))), name);
}

void TestMIDIMessageFunctions::noteNameFollowsPreferenceChanges()
{
    // Taken while init's cleared preferences are in force, so this is the default C4 naming.
    const char* before = getMIDINoteName(60);
    setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), QStringLiteral("C3"));
    // QCOMPARE on C strings compares the characters, so these checks are about the text and not
    // the pointer.
    QCOMPARE(getMIDINoteName(60), "C3");
    setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), QStringLiteral("C4"));
    QCOMPARE(getMIDINoteName(60), "C4");
    // Static texts: what a caller kept stays valid.
    QCOMPARE(before, "C4");
}

void TestMIDIMessageFunctions::descriptions_data()
{
    QTest::addColumn<QString>("middleCName");
    QTest::addColumn<midiMessage_t>("message");
    QTest::addColumn<QString>("description");

    // The channel shows as the index plus 1, followed by tab-separated fields that depend on the
    // type.
    QTest::newRow("note on") << AbsentPref << midiMessage_t{0x90, 60, 100}
                             << "Ch. 1\tNote On: C4\tVelocity: 100";
    QTest::newRow("note on, C3 naming")
        << "C3" << midiMessage_t{0x9F, 60, 1} << "Ch. 16\tNote On: C3\tVelocity: 1";
    // A velocity-0 Note On is described as a Note Off and shows no velocity.
    QTest::newRow("note on velocity 0")
        << AbsentPref << midiMessage_t{0x92, 61, 0} << "Ch. 3\tNote Off: C#4";
    QTest::newRow("note off") << AbsentPref << midiMessage_t{0x80, 0, 64} << "Ch. 1\tNote Off: C-1";
    QTest::newRow("program change")
        << AbsentPref << midiMessage_t{0xC9, 0} << "Ch. 10\tProgram Change: 0";
    QTest::newRow("control change")
        << AbsentPref << midiMessage_t{0xB0, 7, 127} << "Ch. 1\tCC7\tValue: 127";
    QTest::newRow("pitch bend") << AbsentPref << midiMessage_t{0xE1, 0x7F, 0x7F}
                                << "Ch. 2\tPitch Bend Value: 16383";
    QTest::newRow("channel aftertouch")
        << AbsentPref << midiMessage_t{0xD0, 33} << "Ch. 1\tChannel Aftertouch: 33";
    QTest::newRow("poly aftertouch")
        << AbsentPref << midiMessage_t{0xA4, 72, 5} << "Ch. 5\tNote Aftertouch: C5\tPressure: 5";
    // A system message gets only the channel text, taken from the low four bits of its status, so
    // 0xF2 gives Ch. 3.
    QTest::newRow("system message") << AbsentPref << midiMessage_t{0xF2, 1, 2} << "Ch. 3";
}

void TestMIDIMessageFunctions::descriptions()
{
    QFETCH(QString, middleCName);
    QFETCH(midiMessage_t, message);
    setMiddleCName(middleCName);
    QFETCH(QString, description);
    QCOMPARE(getMessageDescription(&message), description);
}

void TestMIDIMessageFunctions::typesRegisteredForQueuedSignals()
{
    // Registration makes the typedef names BYTE and pitchBendValue_t resolve by name to the same
    // meta-types as the types themselves.
    registerMIDIMetaTypes();
    QCOMPARE(QMetaType::fromName("BYTE"), QMetaType::fromType<BYTE>());
    QCOMPARE(QMetaType::fromName("pitchBendValue_t"), QMetaType::fromType<pitchBendValue_t>());

    // A signal raised on another thread reaches a GUI-thread receiver intact.
    ValueEmitter emitter;
    QList<int> received;
    // Queued connections, so each lambda runs on this object's thread from its event loop with its
    // own copy of the signal's argument.
    connect(
        &emitter, &ValueEmitter::valueChangedTo, this,
        [&received](BYTE value) { received.append(value); }, Qt::QueuedConnection);
    connect(
        &emitter, &ValueEmitter::pitchBendChangedTo, this,
        [&received](pitchBendValue_t value) { received.append(value); }, Qt::QueuedConnection);
    // Emits from a thread other than the test's; 200 checks that a BYTE above 127 arrives
    // unchanged, and 16383 is the top pitch bend value.
    QThread* thread = QThread::create([&emitter] {
        emit emitter.valueChangedTo(200);
        emit emitter.pitchBendChangedTo(16383);
    });
    thread->start();
    // The thread is joined and deleted before delivery, since the queued events already hold the
    // arguments; QTRY_COMPARE runs the event loop until both values arrive or it times out.
    QVERIFY(thread->wait(5000));
    delete thread;
    QTRY_COMPARE(received, (QList<int>{200, 16383}));
}

QTEST_GUILESS_MAIN(TestMIDIMessageFunctions)
#include "tst_midi_message_functions.moc"
