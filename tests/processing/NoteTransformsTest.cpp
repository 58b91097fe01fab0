/*
 * Checks the note-message transforms by table and by direct calls. Each passes row feeds a chain a
 * list of steps and compares what is sent. '@' steps change a parameter between messages and have
 * no entry in the expected list, and '-' marks a message step that sends nothing. Each
 * descriptions row compares the text a configured transform gives. The later slots drive single
 * transforms to check their signals, the bounds of random velocities, Note Filter's list
 * operations and its round trip through setup XML, and each kind's defaults.
 */
#include "TransformPassRunner.h"

#include "model/SetupXml.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

class NoteTransformsTest : public QObject
{
    Q_OBJECT

private slots:
    // Registration has to happen before any row builds a chain from names.
    void initTestCase() { registerBuiltInTransforms(); }

    // (chain, steps) -> output of each message step, in sending order.
    void passes_data()
    {
        addPassColumns();

        // Transpose
        QTest::newRow("transpose octave down, 3 up") << "Transpose {int2=-1 int1=3}"
                                                     << "90 3C 64 ; 80 3C 00 ; C0 05"
                                                     << "90 33 64 ; 80 33 00 ; C0 05";
        // A Note On with velocity 0 is shifted like any other Note On: both messages move from
        // 0x3C to 0x3D.
        QTest::newRow("transpose velocity-0 note off") << "Transpose {int1=1}"
                                                       << "90 3C 64 ; 90 3C 00"
                                                       << "90 3D 64 ; 90 3D 00";
        // Fault guarded: a Note Off after a live change of the amount went to
        // the newly transposed note and left the sounding one stuck.
        QTest::newRow("transpose change while held") << "Transpose {int1=2}"
                                                     << "90 3C 64 ; @int1=5 ; 80 3C 40 ; 90 3C 64"
                                                     << "90 3E 64 ; 80 3E 40 ; 90 41 64";
        // The sent note is remembered per channel. Channel 0's note 60 left as 61 before int1
        // became 2, and channel 1's left as 62. Each channel's Note Off follows its own record
        // rather than the current amount.
        QTest::newRow("transpose remembers per channel")
            << "Transpose {int1=1}"
            << "90 3C 64 ; @int1=2 ; 91 3C 64 ; 80 3C 00 ; 81 3C 00"
            << "90 3D 64 ; 91 3E 64 ; 80 3D 00 ; 81 3E 00";
        // Fault guarded: results past 0..127 wrapped onto another note.
        QTest::newRow("transpose above 127 dropped") << "Transpose {int1=10}"
                                                     << "90 7A 64 ; 80 7A 00 ; 90 10 64"
                                                     << "- ; - ; 90 1A 64";
        // int2=-1 is one octave down: 5 − 12 = −7, below 0, so both the Note On and its Note Off
        // are dropped.
        QTest::newRow("transpose below 0 dropped") << "Transpose {int2=-1}"
                                                   << "90 05 64 ; 80 05 00"
                                                   << "- ; -";
        // The Note Off of a dropped note stays dropped even after the amount returns to 0, where
        // 0x7A itself would be in range.
        QTest::newRow("transpose dropped note's off stays dropped")
            << "Transpose {int1=10}"
            << "90 7A 64 ; @int1=0 ; 80 7A 00"
            << "- ; -";
        // A Note Off with no Note On before it gets the current amount: 122 + 10 = 132, past 127,
        // so nothing is sent.
        QTest::newRow("transpose lone off out of range") << "Transpose {int1=10}"
                                                         << "80 7A 00"
                                                         << "-";

        // Converge On Note
        QTest::newRow("converge default 60") << "Converge On Note"
                                             << "90 40 64 ; 80 40 00 ; B0 01 02"
                                             << "90 3C 64 ; 80 3C 00 ; B0 01 02";
        // Fault guarded: retargeting while a key was held stranded its note.
        QTest::newRow("converge retarget while held")
            << "Converge On Note"
            << "90 40 64 ; @byte1=62 ; 80 40 00 ; 90 41 64"
            << "90 3C 64 ; 80 3C 00 ; 90 3E 64";

        // Velocity Map
        QTest::newRow("velocity map entry 0") << "Velocity Map {map[100]=0}"
                                              << "90 3C 64 ; 80 3C 64"
                                              << "90 3C 00 ; 80 3C 64";

        // Velocity To CC
        QTest::newRow("velocity to cc") << "Velocity To CC"
                                        << "93 3C 5A ; 83 3C 00"
                                        << "B3 0B 5A, 93 3C 5A ; 83 3C 00";
        // Unbypassed, the row above sends a CC11 carrying the velocity on the note's channel ahead
        // of the Note On, and leaves the Note Off alone. Bypassed, only the Note On passes.
        QTest::newRow("velocity to cc bypassed") << "Velocity To CC {bypass}"
                                                 << "90 3C 64"
                                                 << "90 3C 64";

        // Velocity From CC
        QTest::newRow("velocity from cc") << "Velocity From CC"
                                          << "90 3C 10 ; B0 01 1E ; 90 3C 64 ; B0 02 05 ; 90 3E 64"
                                          << "90 3C 40 ; B0 01 1E ; 90 3C 1E ; B0 02 05 ; 90 3E 1E";
        // In the row above, Note Ons take the stored CC1 value as velocity. That value starts at
        // 0x40 and CC2 does not change it. Here a CC1 of 0 gives velocity 0, sent rather than
        // skipped.
        QTest::newRow("velocity from cc value 0") << "Velocity From CC"
                                                  << "B0 01 00 ; 90 3C 64"
                                                  << "B0 01 00 ; 90 3C 00";

        // Make Monophonic
        QTest::newRow("monophonic")
            << "Make Monophonic"
            << "90 3C 64 ; 90 40 64 ; 80 3C 00 ; 90 40 64 ; 80 40 00 ; 90 3C 64"
            << "90 3C 64 ; 80 3C 7F, 90 40 64 ; 80 3C 00 ; 90 40 64 ; 80 40 00 ; 90 3C 64";
        // When a new note starts while another sounds, a Note Off for the old note at velocity
        // 0x7F goes out ahead of it, on the new note's channel (81, not 80).
        QTest::newRow("monophonic off on the new note's channel")
            << "Make Monophonic"
            << "90 3C 64 ; 91 40 64"
            << "90 3C 64 ; 81 3C 7F, 91 40 64";
        // Fault guarded: note 0 could not be remembered (0 meant "none").
        QTest::newRow("monophonic note 0") << "Make Monophonic"
                                           << "90 00 64 ; 90 3C 64"
                                           << "90 00 64 ; 80 00 7F, 90 3C 64";

        // Note Filter
        QTest::newRow("note filter") << "Note Filter {filter=61}"
                                     << "90 3D 64 ; 80 3D 00 ; 90 3E 64 ; B0 01 02"
                                     << "- ; - ; 90 3E 64 ; B0 01 02";
        // Fault guarded: filtering out a held note swallowed its Note Off.
        QTest::newRow("note filter toggled while held")
            << "Note Filter"
            << "90 3D 64 ; @filter=61 ; 80 3D 00 ; 90 3D 64"
            << "90 3D 64 ; 80 3D 00 ; -";
        // Accepting note 61 while its removed key is held still removes that key's Note Off. The
        // next Note On and Note Off pair passes.
        QTest::newRow("note filter accepted while held")
            << "Note Filter {filter=61}"
            << "90 3D 64 ; @accept=61 ; 80 3D 00 ; 90 3D 64 ; 80 3D 00"
            << "- ; - ; 90 3D 64 ; 80 3D 00";
        // While bypassed, the Note Off of the earlier removed note passes, and after un-bypassing
        // no record of it remains. Once accepted, note 61's next pair passes.
        QTest::newRow("note filter forgets on bypass")
            << "Note Filter {filter=61}"
            << "90 3D 64 ; @bypass ; 80 3D 00 ; @unbypass ; @accept=61 ; 90 3D 64 ; 80 3D 00"
            << "- ; 80 3D 00 ; 90 3D 64 ; 80 3D 00";

        // Velocity Filter (threshold 21, below)
        QTest::newRow("velocity filter") << "Velocity Filter"
                                         << "90 3C 14 ; 80 3C 00 ; 90 3C 15 ; 80 3C 00"
                                         << "- ; - ; 90 3C 15 ; 80 3C 00";
        // Velocity 0x14 (20) is below the default threshold of 21 and is removed. The velocity-0
        // Note On that ends it is removed with it.
        QTest::newRow("velocity filter, velocity-0 off") << "Velocity Filter"
                                                         << "90 3C 14 ; 90 3C 00"
                                                         << "- ; -";
        // Two removed Note Ons of one note swallow two Note Offs and the third passes, so removals
        // are counted rather than just flagged.
        QTest::newRow("velocity filter two removed")
            << "Velocity Filter"
            << "90 3C 14 ; 90 3C 14 ; 80 3C 00 ; 80 3C 00 ; 80 3C 00"
            << "- ; - ; - ; - ; 80 3C 00";
        // byte2=1 switches to removing velocities above byte1. 0x65 (101) is above 100 and is
        // removed along with its Note Off. 0x64 (100) passes, as do its Note Ons and Note Offs.
        QTest::newRow("velocity filter above") << "Velocity Filter {byte1=100 byte2=1}"
                                               << "90 3C 65 ; 90 3D 64 ; 80 3C 00 ; 80 3D 00"
                                               << "- ; 90 3D 64 ; - ; 80 3D 00";
        // byte2=2 is neither below nor above, so even velocity 1 passes.
        QTest::newRow("velocity filter other mode removes nothing") << "Velocity Filter {byte2=2}"
                                                                    << "90 3C 01"
                                                                    << "90 3C 01";
        // A removed Note On of one channel does not swallow another
        // channel's Note Off of the same note.
        QTest::newRow("velocity filter per channel") << "Velocity Filter"
                                                     << "90 3C 14 ; 91 3C 64 ; 81 3C 00"
                                                     << "- ; 91 3C 64 ; 81 3C 00";

        // Velocity Variation
        QTest::newRow("velocity variation amount 0") << "Velocity Variation {byte1=0}"
                                                     << "90 3C 64"
                                                     << "90 3C 64";
        // Note Offs keep their velocity, both the 0x80 message with 0x40 and the Note On with
        // velocity 0.
        QTest::newRow("velocity variation leaves note offs") << "Velocity Variation {byte1=50}"
                                                             << "80 3C 40 ; 90 3C 00"
                                                             << "80 3C 40 ; 90 3C 00";

        // Ignore All Notes
        QTest::newRow("ignore all notes") << "Ignore All Notes"
                                          << "90 3C 64 ; 80 3C 00 ; 90 3E 64 ; 90 3E 00 ; E0 00 40"
                                          << "- ; - ; - ; - ; E0 00 40";
        // Fault guarded: un-bypassing while a key was held swallowed its
        // Note Off.
        QTest::newRow("ignore all notes un-bypassed while held")
            << "Ignore All Notes {bypass}"
            << "90 3C 64 ; @unbypass ; 80 3C 00 ; 90 3C 64 ; 80 3C 00"
            << "90 3C 64 ; 80 3C 00 ; - ; -";
    }

    void passes() { checkPassRow(); }

    void descriptions_data()
    {
        addDescriptionColumns();
        // With both amounts at 0, the text is "(no transpose)".
        QTest::newRow("transpose none") << "Transpose"
                                        << "(no transpose)";
        // int2 counts octaves and int1 semitones. Each part takes Up or Down from its sign and the
        // singular for 1. The direction word appears again only where it changes, as the next rows
        // show.
        QTest::newRow("transpose 1, 2") << "Transpose {int2=1 int1=2}"
                                        << "Transpose Up 1 Octave and 2 Semitones";
        QTest::newRow("transpose 1, -2") << "Transpose {int2=1 int1=-2}"
                                         << "Transpose Up 1 Octave and Down 2 Semitones";
        QTest::newRow("transpose 0, -1") << "Transpose {int1=-1}"
                                         << "Transpose Down 1 Semitone";
        QTest::newRow("transpose -2, -3") << "Transpose {int2=-2 int1=-3}"
                                          << "Transpose Down 2 Octaves and 3 Semitones";
        QTest::newRow("transpose -1, 5") << "Transpose {int2=-1 int1=5}"
                                         << "Transpose Down 1 Octave and Up 5 Semitones";
        // byte1=61 is named C#4, one above the C4 = 60 used by the initializers.
        QTest::newRow("converge") << "Converge On Note {byte1=61}"
                                  << "Converge On C#4";
        QTest::newRow("velocity map") << "Velocity Map"
                                      << "Velocity Map";
        QTest::newRow("velocity to cc") << "Velocity To CC"
                                        << "Copy Velocity to CC11";
        QTest::newRow("velocity from cc") << "Velocity From CC"
                                          << "Velocity from CC1";
        QTest::newRow("monophonic") << "Make Monophonic"
                                    << "Make Monophonic";
        QTest::newRow("note filter") << "Note Filter"
                                     << "Note Filter";
        QTest::newRow("velocity filter below") << "Velocity Filter"
                                               << "Ignore Velocities Below 21";
        // byte2=1 switches the text to Above with the byte1 threshold.
        QTest::newRow("velocity filter above") << "Velocity Filter {byte2=1 byte1=90}"
                                               << "Ignore Velocities Above 90";
        QTest::newRow("variation default") << "Velocity Variation"
                                           << "Vary Velocities By 10 Above and Below";
        QTest::newRow("variation below") << "Velocity Variation {byte2=1 byte1=4}"
                                         << "Vary Velocities By 4 Below";
        // A type other than 0, 1 or 2 leaves out the direction and keeps the trailing space.
        QTest::newRow("variation odd type") << "Velocity Variation {byte2=9}"
                                            << "Vary Velocities By 10 ";
        // Amount 0 replaces the whole text.
        QTest::newRow("variation none") << "Velocity Variation {byte1=0}"
                                        << "Velocity Variation - no variation";
        // Type 0 is Above, and bypassing appends "(bypassed)".
        QTest::newRow("variation bypassed") << "Velocity Variation {byte2=0 bypass}"
                                            << "Vary Velocities By 10 Above (bypassed)";
        QTest::newRow("ignore all notes bypassed") << "Ignore All Notes {bypass}"
                                                   << "Ignore All Notes (bypassed)";
    }

    void descriptions() { checkDescriptionRow(); }

    // type 0 varies upward, 1 downward and 2 both ways, matching the descriptions. low and high
    // are the inclusive bounds every draw has to fall in.
    void velocityVariationStaysInBounds_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("velocity");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        // Both ways, the range is velocity − 5 to velocity + 4 for amount 10, so 64 gives 59..68.
        // Velocity 1 gives −4..5, clamped to 1..5.
        QTest::newRow("around, clamped at 1") << 10 << 2 << 1 << 1 << 5;
        QTest::newRow("around") << 10 << 2 << 64 << 59 << 68;
        // Upward from 120 by up to 20 would pass 127, so the top is clamped there.
        QTest::newRow("above, clamped at 127") << 20 << 0 << 120 << 120 << 127;
        // Downward by amount 5 gives 60..64, that is 64 − 4 up to 64.
        QTest::newRow("below") << 5 << 1 << 64 << 60 << 64;
        // Amount 1 leaves no room either way, so every draw is 64.
        QTest::newRow("amount 1") << 1 << 2 << 64 << 64 << 64;
    }

    void velocityVariationStaysInBounds()
    {
        QFETCH(int, amount);
        QFETCH(int, type);
        QFETCH(int, velocity);
        QFETCH(int, low);
        QFETCH(int, high);
        std::srand(7);
        // Direct setters must store amount and type as given. The chain run below sets the same
        // values through its parameters.
        VelocityVariation t(nullptr);
        t.setVariationAmount(BYTE(amount));
        t.setVariationType(VelocityVariation::VariationType(type));
        QCOMPARE(int(t.getVariationAmount()), amount);
        QCOMPARE(int(t.getVariationType()), type);
        TransformPassRunner runner("Velocity Variation");
        applyTransformParameter(runner.at(0), QString("byte1=%1").arg(amount));
        applyTransformParameter(runner.at(0), QString("byte2=%1").arg(type));
        QSet<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const auto sent = runner.pass(midiMessage_t{0x90, 60, BYTE(velocity)});
            // Each Note On pass sends exactly one message, never a split or a drop.
            QCOMPARE(int(sent.size()), 1);
            const int v = sent[0][2];
            QVERIFY2(v >= low && v <= high, qPrintable(QString::number(v)));
            seen << v;
        }
        // Over many draws both ends of the range turn up.
        QVERIFY(seen.contains(low));
        // Both ends have to appear in 2000 draws, so the bounds themselves are reachable and not
        // just values near them.
        QVERIFY(seen.contains(high));
    }

    // The Note On is handled and reports the incoming velocity 100, not the mapped 0. The Note Off
    // with velocity 0x64 triggers neither signal.
    void velocityMapSignalsTheIncomingVelocity()
    {
        TransformPassRunner runner("Velocity Map {map[100]=0}");
        QSignalSpy handled(runner.at(0), &MIDIDataTransform::handledAMessage);
        QSignalSpy last(runner.at(0), &MIDIDataTransform::lastValueReceived);
        runner.passHex("90 3C 64");
        QCOMPARE(handled.count(), 1);
        QCOMPARE(last.count(), 1);
        QCOMPARE(last.at(0).at(0).value<unsigned char>(), (unsigned char)100);
        runner.passHex("80 3C 64");
        QCOMPARE(handled.count(), 1);
        QCOMPARE(last.count(), 1);
    }

    // A CC1 message stores its value as byte2 (0x1E = 30) without emitting byte2ValueChangedTo and
    // without setting the modified flag.
    void velocityFromCCStoresWithoutSignal()
    {
        TransformPassRunner runner("Velocity From CC");
        MIDIDataTransform* t = runner.at(0);
        // The flag is cleared first so the final check reflects only the CC.
        t->setModified(false);
        QSignalSpy changed(t, &MIDIDataTransform::byte2ValueChangedTo);
        runner.passHex("B0 01 1E");
        QCOMPARE(t->getByte2(), BYTE(30));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!t->isModified());
    }

    // noteOnReceived fires for every Note On, filtered or not, with note and velocity.
    // noteOffReceived fires for the Note Off. The CC emits neither.
    void noteFilterSignalsEveryNoteMessage()
    {
        TransformPassRunner runner("Note Filter {filter=61}");
        auto* filter = dynamic_cast<NoteFilter*>(runner.at(0));
        QSignalSpy on(filter, &NoteFilter::noteOnReceived);
        QSignalSpy off(filter, &NoteFilter::noteOffReceived);
        QSignalSpy handled(filter, &MIDIDataTransform::handledAMessage);
        runner.passHex("90 3D 50");
        runner.passHex("90 3E 51");
        runner.passHex("B0 01 02");
        runner.passHex("80 3D 00");
        QCOMPARE(on.count(), 2);
        QCOMPARE(on.at(0), (QList<QVariant>{61, 80}));
        QCOMPARE(off.count(), 1);
        QCOMPARE(off.at(0), (QList<QVariant>{61}));
        QCOMPARE(handled.count(), 2); // the two passes that removed something
    }

    void noteFilterListOperations()
    {
        // Below 0 and above 127 cover no note, so no map signal fires.
        NoteFilter filter(nullptr);
        QSignalSpy map(&filter, &MIDIDataTransform::mapValueChangedTo);
        filter.filterOutNotesBelow(0);
        filter.filterOutNotesAbove(127);
        QCOMPARE(map.count(), 0);

        filter.filterOutNotesBelow(3);
        filter.filterOutNotesAbove(125);
        // Filtering below 3 and above 125 leaves 0..2, 126 and 127 listed in ascending order. The
        // live map holds 0 for a filtered-out note and 127 for an accepted one.
        QCOMPARE(filter.getNotesToFilterOut(), (QList<BYTE>{0, 1, 2, 126, 127}));
        QVERIFY(filter.isNoteBeingAccepted(3));
        QCOMPARE(filter.getMapValueAt(1), BYTE(0));
        QCOMPARE(filter.getMapValueAt(3), BYTE(127));

        map.clear();
        // Each toggle emits mapValueChangedTo once with the note and its new value. Note 1 becomes
        // accepted (127) and note 60 becomes filtered out.
        filter.toggleNoteAcceptance(1);
        filter.toggleNoteAcceptance(60);
        QCOMPARE(map.count(), 2);
        QCOMPARE(map.at(0),
                 (QList<QVariant>{QVariant::fromValue(BYTE(1)), QVariant::fromValue(BYTE(127))}));
        QVERIFY(filter.isNoteBeingFilteredOut(60));
        // Accepting all empties the list, and filtering all lists every one of the 128 notes.
        filter.acceptAllNotes();
        QVERIFY(filter.getNotesToFilterOut().isEmpty());
        filter.filterOutAllNotes();
        QCOMPARE(filter.getNotesToFilterOut().size(), 128);
    }

    // The file keeps the list with 127 where a note is filtered out; after
    // reading, the live map must be back in its own convention.
    void noteFilterThroughText()
    {
        NoteFilter source(nullptr);
        // The notes are added out of order, 20 then 10, but the list read back later is ascending.
        source.filterOutNote(20);
        source.filterOutNote(10);
        QDomDocument doc(SetupDocumentTypeName);
        doc.appendChild(source.toDomElement(doc));
        const QByteArray text = serializeSetupXml(doc);

        // Writing leaves the live map alone.
        QCOMPARE(source.getMapValueAt(10), BYTE(0));
        QCOMPARE(source.getMapValueAt(11), BYTE(127));

        // The attribute holds one character per note, 128 in all, using the file's convention: 127
        // for notes 10 and 20, 0 elsewhere.
        const SetupXmlParseResult parsed = parseSetupXml(text);
        QVERIFY(parsed.isValid());
        const QDomElement elem = parsed.document.documentElement();
        const QString stored = readStringAttribute(elem, "valueMapping");
        QCOMPARE(stored.size(), 128);
        for (int n = 0; n < 128; ++n)
            QCOMPARE(stored.at(n).unicode(), ushort(n == 10 || n == 20 ? 127 : 0));

        NoteFilter copy(nullptr);
        copy.initFromDomElement(elem);
        QCOMPARE(copy.getNotesToFilterOut(), (QList<BYTE>{10, 20}));
        // Fault guarded: the live map kept the file's inverted values.
        for (int n = 0; n < 128; ++n)
            QCOMPARE(int(copy.getMapValueAt(BYTE(n))), n == 10 || n == 20 ? 0 : 127);
    }

    // A one-character stored map sets only note 0, and 127 there means filtered out. Notes 1..127
    // keep the default acceptance.
    void noteFilterShortStoredMapKeepsTheRest()
    {
        const SetupXmlParseResult parsed =
            parseSetupXml("<MIDIDataTransform name='Note Filter' valueMapping='&#x7f;'/>");
        QVERIFY(parsed.isValid());
        NoteFilter filter(nullptr);
        filter.initFromDomElement(parsed.document.documentElement());
        QCOMPARE(filter.getNotesToFilterOut(), (QList<BYTE>{0}));
    }

    // int2 is octaves and int1 semitones, so 1 and 2 make 14. After the XML round trip, 60 + 14 =
    // 74, sent as 0x4A.
    void transposerReadsItsTotal()
    {
        NoteTransposer source(nullptr);
        source.setInt2(1);
        source.setInt1(2);
        QCOMPARE(source.getOctaveTransposeAmount(), 1);
        QCOMPARE(source.getSemitoneTransposeAmount(), 2);
        QDomDocument doc(SetupDocumentTypeName);
        doc.appendChild(source.toDomElement(doc));
        const SetupXmlParseResult parsed = parseSetupXml(serializeSetupXml(doc));
        QVERIFY(parsed.isValid());

        TransformPassRunner runner("Transpose");
        runner.at(0)->initFromDomElement(parsed.document.documentElement());
        QCOMPARE(runner.passHex("90 3C 64"), QString("90 4A 64"));
    }

    // Converge starts at note 60. Velocity Filter starts at threshold 21, removing velocities
    // below it. Note Filter starts with every note accepted.
    void defaultsAndModifiedFlags()
    {
        ConvergeOnNote converge(nullptr);
        QCOMPARE(converge.getByte1(), BYTE(60));
        VelocityFilter velocityFilter(nullptr);
        QCOMPARE(velocityFilter.getByte1(), BYTE(21));
        QCOMPARE(velocityFilter.getByte2(), BYTE(VelocityFilter::FilterBelow));
        NoteFilter noteFilter(nullptr);
        QCOMPARE(noteFilter.getMapValueAt(0), BYTE(127));
        // A new Note Filter reports modified before any edit.
        QVERIFY(noteFilter.isModified());
        QVERIFY(!MakeMonophonic(nullptr).hasEditableParameters());
        QVERIFY(!NoteBlocker(nullptr).hasEditableParameters());
        QVERIFY(NoteTransposer(nullptr).hasEditableParameters());
    }
};

QTEST_MAIN(NoteTransformsTest)
#include "NoteTransformsTest.moc"
