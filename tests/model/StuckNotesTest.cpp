// A patch never leaves sounding a note that it started, nor a hold pedal
// down that it pressed. Whatever the user changes while keys and pedals are
// held (the chain, a transform's bypass, the patch's mute, port, channel or
// delay, the lists, the input's port or channel), the release of each key
// and pedal, or the change itself, ends every note on the port and channel
// where it sounds and lifts every pedal where it is down.

#include "ModelTestRig.h"

#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "midi/TurnOffBurst.h"
#include "model/HeldNoteValues.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRouteInputMessageHandler.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"
#include "support/HexMessages.h"
#include "support/NotesLeftSounding.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>
#include <set>
#include <thread>

namespace {

// As the port's receive thread would: from a thread of its own.
void play(const QStringList& messages, const QString& port = "Keys In")
{
    std::thread player([&] {
        for (const QString& message : messages)
            ModelTestRig::receive(port, messageFromHex(message));
    });
    player.join();
}

QStringList leftSounding()
{
    QStringList sounding;
    for (const QString& port : {QString("Synth A"), QString("Synth B")}) {
        for (const QString& note : notesLeftSounding(ModelTestRig::get().sentTo(port)))
            sounding << port + ": " + note;
    }
    return sounding;
}

QStringList leftDown()
{
    QStringList down;
    for (const QString& port : {QString("Synth A"), QString("Synth B")}) {
        for (const QString& pedal : pedalsLeftDown(ModelTestRig::get().sentTo(port)))
            down << port + ": " + pedal;
    }
    return down;
}

// A keyswitch input on "Keys In", any channel, with outputs A (value 24,
// active) and B (value 26). A holds two patches: "transposing" on Synth A,
// channel 3, an octave up; "converging" on Synth B, any channel, every note
// onto note 48. B holds one plain patch on Synth B, channel 9.
struct Rig
{
    std::unique_ptr<MIDIRoutingSetup> setup = std::make_unique<MIDIRoutingSetup>("S", nullptr);
    MIDIRoute* route = nullptr;
    MIDIOutput* a = nullptr;
    MIDIOutput* b = nullptr;
    MIDIPatchTarget* transposing = nullptr;
    MIDIPatchTarget* converging = nullptr;
    MIDIDataTransform* transpose = nullptr;
    MIDIDataTransform* converge = nullptr;

    explicit Rig(int delay = 0)
    {
        route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", setup.get());
        a = new MIDIOutput("A", route);
        a->setMainActivationValue(24);
        transposing = new MIDIPatchTarget("Synth A", 2, "transposing", nullptr);
        transpose = transposing->createNewMIDIDataTransform("Transpose");
        transpose->setInt2(1);
        converging = new MIDIPatchTarget("Synth B", AnyMIDIChannel, "converging", nullptr);
        converge = converging->createNewMIDIDataTransform("Converge On Note");
        converge->setByte1(48);
        for (MIDIPatchTarget* patch : {transposing, converging}) {
            patch->setMessageDelayInMillisecs(delay);
            a->addMIDIPatchTarget(patch);
        }
        b = new MIDIOutput("B", route);
        b->setMainActivationValue(26);
        b->addMIDIPatchTarget(new MIDIPatchTarget("Synth B", 8, "plain", nullptr));
        route->addMIDIOutput(a);
        route->addMIDIOutput(b);
        setup->addMIDIRoute(route);
        ModelTestRig::get().clearSent();
    }
};

} // namespace

class StuckNotesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestRig::setUp(); }
    void init() { ModelTestRig::get().clearSent(); }

    void whateverChangesWhileKeysAreHeld_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("delay");
        const QStringList changes{"nothing",
                                  "transpose bypassed",
                                  "converge bypassed",
                                  "transpose removed",
                                  "transform added",
                                  "transpose amount changed",
                                  "patch channel changed",
                                  "patch port changed",
                                  "patch muted",
                                  "patch muted and unmuted",
                                  "patch removed",
                                  "patch moved to the other output",
                                  "output switched",
                                  "output removed",
                                  "input channel changed",
                                  "input port changed",
                                  "input removed",
                                  "setup deleted",
                                  "delay raised",
                                  "delay lowered to 0"};
        for (const QString& change : changes) {
            QTest::newRow(qPrintable(change)) << change << 0;
            QTest::newRow(qPrintable(change + ", delayed")) << change << 40;
        }
    }

    void whateverChangesWhileKeysAreHeld()
    {
        QFETCH(QString, change);
        QFETCH(int, delay);
        Rig rig(delay);
        // Sustain and sostenuto down, two keys held.
        play({"B5 40 7F", "B5 42 7F", "95 3C 64", "95 40 50"});
        if (delay == 0) {
            QVERIFY(!leftSounding().isEmpty());
            QCOMPARE(leftDown().size(), 4);
        }

        if (change == "transpose bypassed") {
            rig.transpose->setBypassed(true);
        } else if (change == "converge bypassed") {
            rig.converge->setBypassed(true);
        } else if (change == "transpose removed") {
            rig.transposing->removeMIDIDataTransform(rig.transpose, true);
        } else if (change == "transform added") {
            rig.converging->createNewMIDIDataTransform("Transpose")->setInt1(5);
        } else if (change == "transpose amount changed") {
            rig.transpose->setInt1(-3);
        } else if (change == "patch channel changed") {
            rig.transposing->setMIDIChannel(11);
            rig.converging->setMIDIChannel(4);
        } else if (change == "patch port changed") {
            rig.transposing->setMIDIOutputPortName("Synth B");
            rig.converging->setMIDIOutputPortName("");
        } else if (change == "patch muted") {
            rig.a->setMuteStateOfAllPatchesTo(true);
        } else if (change == "patch muted and unmuted") {
            rig.a->setMuteStateOfAllPatchesTo(true);
            rig.a->setMuteStateOfAllPatchesTo(false);
        } else if (change == "patch removed") {
            rig.a->removeMIDIPatchTarget(rig.transposing, true);
        } else if (change == "patch moved to the other output") {
            rig.a->removeMIDIPatchTarget(rig.converging, false);
            rig.b->addMIDIPatchTarget(rig.converging);
        } else if (change == "output switched") {
            play({"90 1A 64"});
        } else if (change == "output removed") {
            rig.route->removeMIDIOutput(rig.a, true);
        } else if (change == "input channel changed") {
            rig.route->setMIDIChannel(5);
            rig.route->setMIDIChannel(AnyMIDIChannel);
        } else if (change == "input port changed") {
            rig.route->setMIDIInputPortName("Pads In");
        } else if (change == "input removed") {
            rig.setup->removeMIDIRoute(rig.route, true);
        } else if (change == "setup deleted") {
            rig.setup.reset();
        } else if (change == "delay raised") {
            rig.transposing->setMessageDelayInMillisecs(delay + 30);
        } else if (change == "delay lowered to 0") {
            rig.transposing->setMessageDelayInMillisecs(0);
            rig.converging->setMessageDelayInMillisecs(0);
        }

        play({"85 3C 40", "95 40 00", "B5 40 00", "B5 42 00"});
        // Both keys sound note 48 through the converging patch: a voice
        // each, and a turn-off ends both.
        QTRY_VERIFY_WITH_TIMEOUT(leftSounding().isEmpty() && leftDown().isEmpty(), 2000);
        // Nothing waits that could start a note or press a pedal later.
        QTest::qWait(delay + 40);
        QCOMPARE(leftSounding(), QStringList{});
        QCOMPARE(leftDown(), QStringList{});
        if (rig.setup && rig.setup->hasMIDIRoute(rig.route)) {
            for (MIDIOutput* output : {rig.a, rig.b}) {
                if (!rig.route->hasMIDIOutput(output))
                    continue;
                for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i) {
                    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(i);
                    QVERIFY(patch->getSentNotesSounding().empty());
                    QVERIFY(!patch->hasSentPedalsDown());
                }
            }
        }
    }

    // Fault guarded: an output counted its sounding notes by number only, so
    // on an input on any channel a release on one channel ended another
    // channel's note there; that note's own release, coming after a switch,
    // then skipped the output and the note stuck. A flood over all sixteen
    // channels with frequent switches: every Note On that reached a synth
    // ends once every key is up.
    void aMultiChannelFloodWithSwitchesLeavesNothingSounding()
    {
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
        const std::pair<BYTE, QString> outputs[] = {{24, "Synth A"}, {26, "Synth B"}};
        for (const auto& [keyswitch, port] : outputs) {
            auto* output = new MIDIOutput(port, route);
            output->setMainActivationValue(keyswitch);
            output->addMIDIPatchTarget(new MIDIPatchTarget(port, AnyMIDIChannel, "P", nullptr));
            route->addMIDIOutput(output);
        }
        setup.addMIDIRoute(route);
        ModelTestRig::get().clearSent();

        std::minstd_rand random(20240614);
        auto below = [&random](int bound) { return int(random() % unsigned(bound)); };
        std::set<std::pair<int, int>> held;
        QStringList flood;
        for (int i = 0; i < 6000; ++i) {
            if (below(25) == 0) {
                const int keyswitch = below(2) == 0 ? 24 : 26;
                flood << QString("90 %1 64").arg(keyswitch, 2, 16, QChar('0'));
                flood << QString("80 %1 00").arg(keyswitch, 2, 16, QChar('0'));
                continue;
            }
            const int channel = below(16);
            const int note = 60 + below(4); // few numbers: channels share them
            const QString bytes = QString("%1 %2").arg(channel, 1, 16).arg(note, 2, 16);
            if (held.erase({channel, note}) > 0) {
                flood << (below(2) == 0 ? "8" + bytes + " 40" : "9" + bytes + " 00");
            } else {
                held.insert({channel, note});
                flood << "9" + bytes + " 64";
            }
        }
        for (const auto& [channel, note] : held)
            flood << QString("8%1 %2 00").arg(channel, 1, 16).arg(note, 2, 16);
        play(flood);

        QCOMPARE(leftSounding(), QStringList{});
        for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
            MIDIOutput* output = route->getMIDIOutputAtIndex(o);
            QVERIFY(!output->hasNotesSounding());
            QVERIFY(output->getMIDIPatchTargetAtIndex(0)->getSentNotesSounding().empty());
        }
    }

    // Faults guarded: a turn-off sent one Note Off per Note On counted, for
    // every patch, all at once; a drum pad that sends no Note Offs counted
    // thousands, and the burst overflowed what a port takes in one cycle, so
    // the notes after the drum's never ended. Then each note was turned off
    // once per port, and a layer (patches sounding one key on one channel)
    // left a voice of each key ringing on an instrument that stacks them.
    // Now each note gets its first Note Off, then the repeats, one for every
    // Note On counted, while the port's share stays within the budget.
    void aTurnOffEndsEveryVoiceWithinWhatAPortTakes_data()
    {
        QTest::addColumn<QString>("turnOff");
        for (const char* turnOff :
             {"one patch muted", "every patch muted", "one patch's port changed",
              "every patch's port changed", "input channel changed", "input port changed",
              "patches removed", "input removed", "setup given up"})
            QTest::newRow(turnOff) << QString(turnOff);
    }

    void aTurnOffEndsEveryVoiceWithinWhatAPortTakes()
    {
        QFETCH(QString, turnOff);
        // Many patches to one port, keeping the incoming channel.
        auto setup = std::make_unique<MIDIRoutingSetup>("S", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", setup.get());
        auto* output = new MIDIOutput("Out", route);
        for (int i = 0; i < 24; ++i)
            output->addMIDIPatchTarget(
                new MIDIPatchTarget("Synth A", AnyMIDIChannel, QString("P%1").arg(i), nullptr));
        route->addMIDIOutput(output);
        setup->addMIDIRoute(route);
        // A drum pad's note struck again and again, never released, then a
        // chord held.
        QStringList played(3000, "99 24 7F");
        played << "90 3C 64"
               << "90 40 64"
               << "90 43 64";
        play(played);
        ModelTestRig::get().clearSent();

        MIDIPatchTarget* first = output->getMIDIPatchTargetAtIndex(0);
        if (turnOff == "one patch muted")
            first->setMuted(true);
        else if (turnOff == "every patch muted")
            output->setMuteStateOfAllPatchesTo(true);
        else if (turnOff == "one patch's port changed")
            first->setMIDIOutputPortName("Synth B");
        else if (turnOff == "every patch's port changed")
            output->setAllMIDIOutputPortsTo("Synth B");
        else if (turnOff == "input channel changed")
            route->setMIDIChannel(4);
        else if (turnOff == "input port changed")
            route->setMIDIInputPortName("Pads In");
        else if (turnOff == "patches removed")
            output->removeMIDIPatchTargetsFrom(output->getMIDIPatchTargetAtIndex(1), true);
        else if (turnOff == "input removed")
            setup->removeMIDIRoute(route, true);
        else if (turnOff == "setup given up")
            setup.reset();

        // Each patch turned off sounded every chord key once.
        const int voices = turnOff.startsWith("one patch") ? 1
                           : turnOff == "patches removed"  ? 23
                                                           : 24;
        // What a turn-off sends one port at most, firsts and repeats: stated
        // here, not read from the program, so a budget changed by mistake
        // fails rather than follows.
        const int turnOffMessagesAtOnce = 1024;
        const QStringList sent = ModelTestRig::sentHexTo("Synth A");
        QCOMPARE(sent.size(), turnOffMessagesAtOnce);
        QCOMPARE(sent.mid(0, 4), (QStringList{"80 3C 7F", "80 40 7F", "80 43 7F", "89 24 7F"}));
        for (const char* chordKey : {"80 3C 7F", "80 40 7F", "80 43 7F"})
            QCOMPARE(sent.count(chordKey), voices);
        QCOMPARE(sent.count("89 24 7F"), turnOffMessagesAtOnce - 3 * voices);
        QVERIFY(ModelTestRig::sentHexTo("Synth B").isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Fault guarded (ordering): a Note Off gathered for a port while a
    // turn-off went on (a setup given up input by input, a bulk mute) must
    // not be sent after a Note On of that note that another patch sent
    // meanwhile: it would cut the new note at once.
    void aNoteStartedDuringATurnOffIsNotCutByIt()
    {
        Rig rig;
        // Pressed before the layer joins: only the patch muted below holds
        // the pedal, so its turn-off lifts it.
        play({"B5 40 7F"});
        auto* layer = new MIDIPatchTarget("Synth A", 2, "layer", nullptr);
        layer->createNewMIDIDataTransform("Transpose")->setInt2(1);
        rig.a->addMIDIPatchTarget(layer);
        play({"95 3C 64", "95 3C 64"});
        ModelTestRig::get().clearSent();
        {
            TurnOffBurst burst;
            rig.transposing->setMuted(true); // gathers 82 48 7F twice, B2 40 00
            QVERIFY(ModelTestRig::sentHexTo("Synth A").isEmpty());
            // Struck again, and the pedal pressed again: the layer sends
            // 92 48 50 and B2 40 7F.
            play({"95 3C 50", "B5 40 7F"});
        }
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"82 48 7F", "82 48 7F", "92 48 50", "B2 40 00", "B2 40 7F"}));
        play({"85 3C 00", "85 3C 00", "85 3C 00", "B5 40 00"});
        QCOMPARE(leftSounding(), QStringList{});
        QCOMPARE(leftDown(), QStringList{});
    }

    // Fault guarded: many digital pianos send the sustain pedal as a
    // continuous controller, and their synths half-pedal. Held on output A
    // (synth A), then let up slowly after a switch to B: synth A got only the
    // first value below 64 and kept part of its sustain for good. Now a
    // pedal is let up wholly (0) on an output that hears no more of it; the
    // active output gets every value as it comes. Outputs A (24) and B (26)
    // each hold one patch on channel 1 of synthA or synthB.
    void aPedalIsLiftedWhollyWhereItNoLongerPlays_data()
    {
        QTest::addColumn<QString>("synthB");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QStringList>("atA");
        QTest::addColumn<QStringList>("atB");

        const QStringList pressed{"B0 40 7F", "90 3C 64", "80 3C 00"};
        QTest::newRow("let up slowly after the switch")
            << "Synth B"
            << pressed + QStringList{"90 1A 64", "B0 40 5A", "B0 40 3F", "B0 40 28", "B0 40 00"}
            << pressed + QStringList{"B0 40 00"}
            << QStringList{"B0 40 5A", "B0 40 3F", "B0 40 28", "B0 40 00"};
        QTest::newRow("half up before the switch, pressed and let up after")
            << "Synth B" << pressed + QStringList{"B0 40 3F", "90 1A 64", "B0 40 7F", "B0 40 00"}
            << pressed + QStringList{"B0 40 3F", "B0 40 00"} << QStringList{"B0 40 7F", "B0 40 00"};
        QTest::newRow("sostenuto let up slowly after the switch")
            << "Synth B" << QStringList{"B0 42 7F", "90 1A 64", "B0 42 30", "B0 42 00"}
            << QStringList{"B0 42 7F", "B0 42 00"} << QStringList{"B0 42 30", "B0 42 00"};
        // One instrument pedal, two holders: synth A holds the most of what
        // they last sent. A's patch holds 7F until its player's pedal is up
        // (3F), so B's 5A is below it and leaves nothing; then B's values
        // go as they come, and the sustain never drops to 0 on the way.
        QTest::newRow("both outputs on one synth channel")
            << "Synth A"
            << pressed + QStringList{"90 1A 64", "B0 40 5A", "B0 40 3F", "B0 40 28", "B0 40 00"}
            << pressed + QStringList{"B0 40 3F", "B0 40 28", "B0 40 00"} << QStringList{};
    }

    void aPedalIsLiftedWhollyWhereItNoLongerPlays()
    {
        QFETCH(QString, synthB);
        QFETCH(QStringList, played);
        QFETCH(QStringList, atA);
        QFETCH(QStringList, atB);
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
        const std::pair<BYTE, QString> outputs[] = {{24, "Synth A"}, {26, synthB}};
        for (const auto& [keyswitch, port] : outputs) {
            auto* output = new MIDIOutput(port, route);
            output->setMainActivationValue(keyswitch);
            output->addMIDIPatchTarget(new MIDIPatchTarget(port, 0, "P", nullptr));
            route->addMIDIOutput(output);
        }
        setup.addMIDIRoute(route);
        ModelTestRig::get().clearSent();

        play(played);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), atA);
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), atB);
        QCOMPARE(leftDown(), QStringList{});
        for (BYTE controller : {BYTE(64), BYTE(66)})
            QVERIFY(!route->getMIDIOutputAtIndex(0)->isPedalDown(0, controller));
    }

    // Fault guarded: a layer (two patches on channel 1 of synth A) shares
    // the synth's pedal, but taking one patch out of it (muted, moved to
    // another port, removed) sent B0 40 00 with its Note Offs: note 60,
    // released under the pedal, stopped ringing, and the other patch's next
    // notes were not sustained while the pedal was down. Now a pedal is
    // lifted on a port and channel only when no other patch holds it there.
    void aLayerKeepsThePedalItHolds_data()
    {
        QTest::addColumn<QString>("firstLetsGo");
        QTest::addColumn<QString>("lastLetsGo");
        for (const char* first : {"muted", "moved to synth B", "removed"}) {
            for (const char* last : {"muted", "pedal let up"})
                QTest::newRow(qPrintable(QString("one %1, then the other %2").arg(first, last)))
                    << QString(first) << QString(last);
        }
    }

    void aLayerKeepsThePedalItHolds()
    {
        QFETCH(QString, firstLetsGo);
        QFETCH(QString, lastLetsGo);
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
        auto* output = new MIDIOutput("O", route);
        auto* first = new MIDIPatchTarget("Synth A", 0, "first", nullptr);
        auto* other = new MIDIPatchTarget("Synth A", 0, "other", nullptr);
        output->addMIDIPatchTarget(first);
        output->addMIDIPatchTarget(other);
        route->addMIDIOutput(output);
        setup.addMIDIRoute(route);
        // Note 60 released under the pedal, key 64 held.
        play({"B0 40 7F", "90 3C 64", "80 3C 00", "90 40 64"});
        ModelTestRig::get().clearSent();

        if (firstLetsGo == "muted")
            first->setMuted(true);
        else if (firstLetsGo == "moved to synth B")
            first->setMIDIOutputPortName("Synth B");
        else
            output->removeMIDIPatchTarget(first, true);
        // Its voice of key 64 ends; the pedal stays down for the other.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"80 40 7F"});
        ModelTestRig::get().clearSent();
        play({"90 43 64", "80 43 00"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"90 43 64", "80 43 00"}));
        ModelTestRig::get().clearSent();

        // The last to let go lifts it, once.
        if (lastLetsGo == "muted") {
            other->setMuted(true);
            QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"80 40 7F", "B0 40 00"}));
        } else {
            play({"80 40 00", "B0 40 00"});
            // The key's release still passes a muted patch, whose voice of it
            // the mute ended.
            const QStringList releases = firstLetsGo == "muted"
                                             ? QStringList{"80 40 00", "80 40 00"}
                                             : QStringList{"80 40 00"};
            QCOMPARE(ModelTestRig::sentHexTo("Synth A"), releases + QStringList{"B0 40 00"});
        }
        QVERIFY(!other->hasSentPedalsDown());
        QCOMPARE(leftDown(), QStringList{});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Faults guarded: whether a pedal was held, and whose release lifted
    // it, was decided by what arrived, not by what left for the instrument.
    // A reversed pedal set right by CC Map was pressed by a 0 coming in, so
    // after a switch its release (7F coming in) reached only the new output
    // and synth A kept its sustain. A sustain made of CC 4 or CC 67 by
    // Change CC# or CC Copy was never released where it was pressed, and
    // held back every lift of the real pedal on that channel for good. A
    // press below 64 was tied to no pedal, so a patch moved to another
    // channel at half pedal left the old channel half down, and a layer's
    // patch moved so kept counting as a holder there and held back its
    // neighbour's lifts. And two players on one synth channel: the one who
    // let up to 28 set the sustain to 28 under the other's full press.
    //
    // Now the instrument holds the most that any patch still holding it
    // last sent, a patch holds until it sends 0 there, its player's pedal
    // is up as its own chain judges (followed after a switch), or it no
    // longer sends there. Input "Keys In" switches by keyswitch between A1
    // (note 0) and A2 (note 1); "Pads In" plays one output P; every patch
    // sends on channel 1 of synth A unless the row says otherwise.
    void aPedalIsDecidedByWhatLeft_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("heard");

        const QStringList note{"keys 90 3C 64", "keys 80 3C 00"};
        const QStringList heardNote{"A: 90 3C 64", "A: 80 3C 00"};
        const QStringList realPedalTwice{"keys B0 40 7F", "keys B0 40 00", "keys B0 40 7F",
                                         "keys B0 40 00"};
        const QStringList heardRealPedalTwice{"A: B0 40 7F", "A: B0 40 00", "A: B0 40 7F",
                                              "A: B0 40 00"};

        QTest::newRow("reversed pedal, let up after a switch")
            << "reversed, A2 on synth B"
            << QStringList{"keys B0 40 00"} + note + QStringList{"keys 90 01 64", "keys B0 40 7F"}
            << QStringList{"A: B0 40 7F"} + heardNote + QStringList{"B: B0 40 00", "A: B0 40 00"};
        for (const QString& made : {QString("Change CC# 4 to 64"), QString("Change CC# 67 to 64"),
                                    QString("CC Copy 4 to 64")}) {
            const QString from = made.contains("67") ? "43" : "04";
            const bool copy = made.startsWith("CC Copy");
            QTest::newRow(qPrintable("sustain made by " + made + ", let up after a switch"))
                << made
                << QStringList{"keys B0 " + from + " 7F"} + note +
                       QStringList{"keys 90 01 64", "keys B0 " + from + " 00"} + realPedalTwice
                << (copy ? QStringList{"A: B0 40 7F", "A: B0 04 7F"} : QStringList{"A: B0 40 7F"}) +
                       heardNote + QStringList{"A: B0 " + from + " 00", "A: B0 40 00"} +
                       heardRealPedalTwice;
        }
        // No player's pedal lets go of an initializer's press: switched away,
        // A1 no longer sends there, and the real pedal lifts again.
        QTest::newRow("sustain pressed by an initializer, then switched away")
            << "initializer presses the sustain on A1"
            << QStringList{"keys 90 01 64"} + realPedalTwice
            << QStringList{"A: B0 40 00"} + heardRealPedalTwice;
        QTest::newRow("layer, one patch moved to channel 2 at half pedal")
            << "layer" << QStringList{"keys B0 40 28", "move the second patch to channel 2",
                                      "keys 90 3C 64", "keys B0 40 00",
                                      "keys 80 3C 00", "keys B0 40 7F",
                                      "keys B0 40 00"}
            << QStringList{"A: B0 40 28", "A: B0 40 28", "A: 90 3C 64", "A: 91 3C 64",
                           "A: B0 40 00", "A: B1 40 00", "A: 80 3C 00", "A: 81 3C 00",
                           "A: B0 40 7F", "A: B1 40 7F", "A: B0 40 00", "A: B1 40 00"};
        // Moved, the patch no longer sends on channel 1: it lets go there at
        // once. The key's release leaves as the patch now sends it, then the
        // note it ends where that sounds.
        const QStringList heardMovedNote{"A: 81 3C 00", "A: 80 3C 7F"};
        QTest::newRow("half pedal from rest, patch moved to channel 2")
            << "plain"
            << QStringList{"keys B0 40 28", "keys 90 3C 64", "move the patch to channel 2",
                           "keys B0 40 14", "keys B0 40 00", "keys 80 3C 00"}
            << QStringList{"A: B0 40 28", "A: 90 3C 64", "A: B0 40 00", "A: B1 40 14",
                           "A: B1 40 00"} +
                   heardMovedNote;
        QTest::newRow("half pedal ramp, patch moved to channel 2, straight to 0")
            << "plain" << QStringList{"keys B0 40 0A",
                                      "keys B0 40 1E",
                                      "keys B0 40 32",
                                      "keys 90 3C 64",
                                      "move the patch to channel 2",
                                      "keys B0 40 00",
                                      "keys 80 3C 00"}
            << QStringList{"A: B0 40 0A", "A: B0 40 1E", "A: B0 40 32",
                           "A: 90 3C 64", "A: B0 40 00", "A: B1 40 00"} +
                   heardMovedNote;
        QTest::newRow("half sostenuto from rest, patch moved to channel 2")
            << "plain"
            << QStringList{"keys B0 42 28", "move the patch to channel 2", "keys B0 42 00"}
            << QStringList{"A: B0 42 28", "A: B0 42 00", "A: B1 42 00"};
        QTest::newRow("full press, patch moved to channel 2")
            << "plain"
            << QStringList{"keys B0 40 7F", "move the patch to channel 2", "keys B0 40 00"}
            << QStringList{"A: B0 40 7F", "A: B0 40 00", "A: B1 40 00"};
        QTest::newRow("half pedal made sostenuto by Change CC#, the change bypassed")
            << "Change CC# 64 to 66"
            << QStringList{"keys B0 40 28", "bypass the transform", "keys B0 40 00"}
            << QStringList{"A: B0 42 28", "A: B0 40 00", "A: B0 42 00"};
        QTest::newRow("half pedal, Change CC# 64 to 66 brought back from bypass")
            << "Change CC# 64 to 66, bypassed"
            << QStringList{"keys B0 40 28", "take the transform out of bypass", "keys B0 40 00"}
            << QStringList{"A: B0 40 28", "A: B0 42 00", "A: B0 40 00"};
        QTest::newRow("two players, one lets up under the other's full press")
            << "two players"
            << QStringList{"keys B0 40 7F", "pads B0 40 7F", "pads 90 3C 64", "keys B0 40 28",
                           "keys B0 40 00", "pads 80 3C 00", "pads B0 40 00"}
            << QStringList{"A: B0 40 7F", "A: B0 40 7F", "A: 90 3C 64", "A: 80 3C 00",
                           "A: B0 40 00"};
        QTest::newRow("two players, the full press lets up over the other's half pedal")
            << "two players" << QStringList{"keys B0 40 7F", "pads B0 40 28", "pads 90 3C 64",
                                            "keys B0 40 00", "pads 80 3C 00", "pads B0 40 00"}
            << QStringList{"A: B0 40 7F", "A: 90 3C 64", "A: B0 40 28", "A: 80 3C 00",
                           "A: B0 40 00"};
    }

    void aPedalIsDecidedByWhatLeft()
    {
        QFETCH(QString, build);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, heard);
        MIDIRoutingSetup setup("S", nullptr);
        auto* keys = new MIDIRoute("Keys In", AnyMIDIChannel, "Keys", &setup);
        auto addOutput = [](MIDIRoute* route, const QString& name, BYTE keyswitch,
                            const QString& port) {
            auto* output = new MIDIOutput(name, route);
            output->setMainActivationValue(keyswitch);
            output->addMIDIPatchTarget(new MIDIPatchTarget(port, 0, name, nullptr));
            route->addMIDIOutput(output);
            return output->getMIDIPatchTargetAtIndex(0);
        };
        MIDIPatchTarget* a1 = addOutput(keys, "A1", 0, "Synth A");
        MIDIPatchTarget* a2 =
            addOutput(keys, "A2", 1, build.endsWith("on synth B") ? "Synth B" : "Synth A");
        setup.addMIDIRoute(keys);
        if (build == "two players") {
            auto* pads = new MIDIRoute("Pads In", AnyMIDIChannel, "Pads", &setup);
            addOutput(pads, "P", 0, "Synth A");
            setup.addMIDIRoute(pads);
        } else if (build == "layer") {
            a1->getParentMIDIOutput()->addMIDIPatchTarget(
                new MIDIPatchTarget("Synth A", 0, "layer", nullptr));
        } else if (build.startsWith("reversed")) {
            for (MIDIPatchTarget* patch : {a1, a2}) {
                MIDIDataTransform* reverse = patch->createNewMIDIDataTransform("CC Map");
                reverse->setByte1(64);
                reverse->invertMapping();
            }
        } else if (build.startsWith("initializer")) {
            // Set while A1 is active, it presses the sustain at once.
            a1->createNewMIDIPatchInitializer("CC")->setByte1(64);
        } else if (build.startsWith("Change CC#") || build.startsWith("CC Copy")) {
            const QStringList numbers = build.split(' ');
            MIDIDataTransform* make = a1->createNewMIDIDataTransform(
                build.startsWith("CC Copy") ? "CC Copy" : "Change CC#");
            make->setByte1(BYTE(numbers.at(numbers.indexOf("to") - 1).toInt()));
            make->setByte2(
                BYTE(QString(numbers.at(numbers.indexOf("to") + 1)).remove(',').toInt()));
            make->setBypassed(build.endsWith("bypassed"));
        }
        ModelTestRig::get().clearSent();

        for (const QString& step : steps) {
            if (step.startsWith("keys ") || step.startsWith("pads ")) {
                play({step.mid(5)}, step.startsWith("keys") ? "Keys In" : "Pads In");
            } else if (step == "move the patch to channel 2") {
                a1->setMIDIOutputPortNameAndChannel("Synth A", 1);
            } else if (step == "move the second patch to channel 2") {
                a1->getParentMIDIOutput()
                    ->getMIDIPatchTargetAtIndex(1)
                    ->setMIDIOutputPortNameAndChannel("Synth A", 1);
            } else {
                a1->getMIDIDataTransformAtIndex(0)->setBypassed(step == "bypass the transform");
            }
        }
        QStringList sent;
        for (const SentMessage& message : ModelTestRig::get().sent())
            sent << (message.port == ModelTestRig::outputPortIndex("Synth A") ? "A: " : "B: ") +
                        hexFromMessage(message.bytes);
        QCOMPARE(sent, heard);
        // Nobody holds what was let up: the player's feet are up.
        QCOMPARE(leftDown(), QStringList{});
        for (int r = 0; r < setup.getNumMIDIRoutes(); ++r) {
            MIDIRoute* route = setup.getMIDIRouteAtIndex(r);
            for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
                MIDIOutput* output = route->getMIDIOutputAtIndex(o);
                for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p)
                    QVERIFY(!output->getMIDIPatchTargetAtIndex(p)->hasSentPedalsDown());
            }
        }
    }

    // A transform remembers a bounded number of held notes; past that the
    // notes held longest give way. Held beyond it, with the amounts changed
    // meanwhile, every note still ends where it sounds.
    void moreHeldNotesThanATransformRemembersStillAllEnd()
    {
        Rig rig;
        QStringList presses;
        QStringList releases;
        for (int note = 30; note < 30 + HeldNoteValues::Capacity + 8; ++note) {
            presses << QString("95 %1 64").arg(note, 2, 16);
            releases << QString("85 %1 00").arg(note, 2, 16);
        }
        play(presses);
        rig.transpose->setInt1(-3);
        rig.converge->setByte1(50);
        play(releases);
        QCOMPARE(leftSounding(), QStringList{});
        QVERIFY(rig.transposing->getSentNotesSounding().empty());
        QVERIFY(rig.converging->getSentNotesSounding().empty());
    }

    // Fault guarded: muting sent Note Offs on the patch's channel (channel 1
    // for a patch on any channel) with the untransposed numbers, then dropped
    // the player's own Note Offs, so the notes that had really left stayed on.
    void mutingTurnsOffExactlyWhatThePatchSent()
    {
        Rig rig;
        play({"95 3C 64", "95 3C 50", "95 40 64"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"92 48 64", "92 48 50", "92 4C 64"}));
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"),
                 (QStringList{"95 30 64", "95 30 50", "95 30 64"}));
        ModelTestRig::get().clearSent();

        rig.transposing->setMuted(true);
        rig.converging->setMuted(true);
        // A Note Off for every Note On it sent: each note's first, then the
        // repeats.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"82 48 7F", "82 4C 7F", "82 48 7F"}));
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"),
                 (QStringList{"85 30 7F", "85 30 7F", "85 30 7F"}));
        ModelTestRig::get().clearSent();

        // Muted: a new note is dropped, and so is the release of a key that
        // was never held; the release of a held key still goes through.
        play({"95 41 64", "85 41 00", "85 40 00"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"82 4C 00"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), QStringList{"85 30 00"});
        ModelTestRig::get().clearSent();
        rig.transposing->setMuted(false); // unmuting sends nothing
        QVERIFY(ModelTestRig::get().sent().empty());
        play({"85 3C 00", "85 3C 00"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"82 48 00", "82 48 00"}));
        QVERIFY(rig.transposing->getSentNotesSounding().empty());
    }

    // Fault guarded: a Note On that waited in the delay queue when the patch
    // was muted was sent when its timer fired, starting a note that nothing
    // would end.
    void aNoteOnWaitingWhenThePatchIsMutedStartsNothing()
    {
        Rig rig(60);
        play({"95 3C 64", "B5 01 20"});
        rig.transposing->setMuted(true);
        play({"85 3C 00"}); // muted, and no note of its key sounds: dropped
        QTest::qWait(120);
        // The controller had arrived before the mute and still leaves.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"B2 01 20"});
        QCOMPARE(leftSounding(), QStringList{});
    }

    // Fault guarded: lowering the delay to 0 while messages waited let a new
    // Note Off leave at once, before the queued Note On it ends, so the note
    // started after its end and stayed on.
    void loweringTheDelayNeverLetsANoteOffOvertakeItsNoteOn()
    {
        Rig rig(80);
        play({"95 3C 64"});
        rig.transposing->setMessageDelayInMillisecs(0);
        play({"B5 07 64", "85 3C 00"});
        QTRY_COMPARE(ModelTestRig::sentHexTo("Synth A").size(), 3);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"92 48 64", "B2 07 64", "82 48 00"}));
        // Once the queue is empty the patch sends at once again.
        ModelTestRig::get().clearSent();
        QTest::qWait(100);
        play({"95 3E 64"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"92 4A 64"});
        play({"85 3E 00"});
    }

    // Fault guarded (transforms): bypassing a Transpose or a Converge On Note
    // while a key was held let the release leave unmoved, and the moved note
    // sounded on.
    void aReleaseEndsTheNoteWhereItSoundsAfterTheChainChanged()
    {
        Rig rig;
        play({"95 3C 64"});
        rig.transpose->setBypassed(true);
        rig.converge->setBypassed(true);
        ModelTestRig::get().clearSent();
        play({"85 3C 00"});
        // The release leaves as the chain now has it, then the note it really
        // ends follows.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"82 3C 00", "82 48 7F"}));
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), (QStringList{"85 3C 00", "85 30 7F"}));
    }

    // The notes on the old port are turned off there before it is given up.
    void aPortChangeTurnsOffTheNotesOnTheOldPort()
    {
        Rig rig;
        play({"95 3C 64"});
        ModelTestRig::get().clearSent();
        rig.transposing->setMIDIOutputPortName("Synth B");
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"82 48 7F"});
        play({"95 3E 64", "85 3E 00"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"82 48 7F"});
        QCOMPARE(ModelTestRig::sentHexTo("Synth B").mid(0, 1), QStringList{"92 4A 64"});
        play({"85 3C 00"});
        QCOMPARE(leftSounding(), QStringList{});
    }

    // Fault guarded: a setup read from a file sent its initializers while
    // it was read, before the setup it replaced was turned off. Its Note On
    // of a note held in the old setup was cut at once by the old Note Off,
    // and its Program Change went out before the old Note Offs, which some
    // instruments no longer match to their voices. Now the old setup's
    // Note Offs and pedal-ups leave first, then the new setup's
    // initializers, input by input in the order read.
    void aNewSetupStartsAfterTheOldOneHasEnded_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("opened") << false;
        QTest::newRow("read by the holder") << true;
    }

    void aNewSetupStartsAfterTheOldOneHasEnded()
    {
        QFETCH(bool, atStartUp);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("next.ms");
        {
            // Two inputs, the first output of each with initializers on
            // Synth A, channel 1. The second output is the active one: the
            // first is then made active as it is read, which sends its
            // initializers, and the second takes over.
            MIDIRoutingSetup next("Next", nullptr);
            for (const char* port : {"Keys In", "Pads In"}) {
                auto* route = new MIDIRoute(port, AnyMIDIChannel, port, &next);
                auto* first = new MIDIOutput("O1", route);
                auto* patch = new MIDIPatchTarget("Synth A", 0, "P", nullptr);
                const bool keys = QString(port) == "Keys In";
                patch->createNewMIDIPatchInitializer("Program Change")->setByte1(keys ? 5 : 6);
                patch->createNewMIDIPatchInitializer("Note On")->setByte1(keys ? 60 : 61);
                first->addMIDIPatchTarget(patch);
                route->addMIDIOutput(first);
                auto* second = new MIDIOutput("O2", route);
                second->setMainActivationValue(1);
                second->addMIDIPatchTarget(new MIDIPatchTarget("Synth B", 0, "P", nullptr));
                route->addMIDIOutput(second);
                second->setActive(true);
                next.addMIDIRoute(route);
            }
            QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(&next, path));
        }
        MIDIRoutingSetupManager* holder = MIDIRoutingSetupManager::GetInstance();
        auto* current = new MIDIRoutingSetup("Current", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", current);
        auto* output = new MIDIOutput("O", route);
        output->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", 0, "P", nullptr));
        route->addMIDIOutput(output);
        current->addMIDIRoute(route);
        holder->setCurrentRoutingSetup(current, true);
        // Whatever fails below: a setup left current would play into the
        // next test.
        const auto clearHolder = qScopeGuard([holder] {
            holder->clearCurrentRoutingSetup(true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        play({"B0 40 7F", "90 3C 64"});
        ModelTestRig::get().clearSent();

        if (atStartUp) {
            holder->createNewRoutingSetup(true, path);
        } else {
            QString error;
            QVERIFY2(holder->readRoutingSetupAndMakeCurrent(new MIDIRoutingSetup("", nullptr), path,
                                                            &error),
                     qPrintable(error));
        }
        QTRY_COMPARE(
            ModelTestRig::sentHexTo("Synth A"),
            (QStringList{"80 3C 7F", "B0 40 00", "C0 05", "90 3C 7F", "C0 06", "90 3D 7F"}));
        holder->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(leftSounding(), QStringList{});
    }

    // Fault guarded: stopping an input marked it not receiving, released
    // the lock and only then had the port manager drop its handler; a
    // keyswitch arriving in between still switched outputs there, keeping
    // the new output's initializers on the receive thread (allocating
    // there), and they went out when the input was added back. Now the
    // input stops in one locked step and a pass that still reaches its
    // handler does nothing. And an output activated twice while the input
    // did not receive sent its initializers twice when it started: each
    // patch's now go once, where they came due last.
    void anInputThatStopsReceivingStopsAtOnce()
    {
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
        MIDIOutput* outputs[2] = {};
        for (int i = 0; i < 2; ++i) {
            outputs[i] = new MIDIOutput(QString("O%1").arg(i), route);
            outputs[i]->setMainActivationValue(BYTE(24 + 2 * i));
            auto* patch = new MIDIPatchTarget("Synth A", 0, "P", nullptr);
            patch->createNewMIDIPatchInitializer("Program Change")->setByte1(BYTE(5 + i));
            outputs[i]->addMIDIPatchTarget(patch);
            route->addMIDIOutput(outputs[i]);
        }
        setup.addMIDIRoute(route);
        setup.removeMIDIRoute(route, false);
        QVERIFY(!route->isReceiving());
        ModelTestRig::get().clearSent();

        // A keyswitch for O1 that reaches the handler after the stop, as the
        // port's receive thread hands it in: lock held, on its own thread.
        MIDIRouteInputMessageHandler stillRegistered(route);
        std::thread receiver([&stillRegistered] {
            midiMessage_t keyswitch{0x90, 26, 100};
            RoutingLock::Locker lock;
            stillRegistered.handleMIDIInputMessage(0, &keyswitch);
        });
        receiver.join();
        QVERIFY(outputs[0]->isActive());
        QVERIFY(!outputs[1]->isActive());

        // Switched on the screen meanwhile: O1, O0, O1 again.
        outputs[1]->setActive(true);
        outputs[0]->setActive(true);
        outputs[1]->setActive(true);
        QVERIFY(ModelTestRig::get().sent().empty());
        setup.addMIDIRoute(route);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"C0 05", "C0 06"}));
    }

    // An initializer's Note On sounds until an initializer's Note Off (or a
    // mute) ends it.
    void anInitializersNoteIsTurnedOffOnMute()
    {
        Rig rig;
        rig.b->getMIDIPatchTargetAtIndex(0)->createNewMIDIPatchInitializer("Note On")->setByte1(30);
        play({"90 1A 64"}); // activates B: its initializer's note starts
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), QStringList{"98 1E 7F"});
        ModelTestRig::get().clearSent();
        rig.b->getMIDIPatchTargetAtIndex(0)->setMuted(true);
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), QStringList{"88 1E 7F"});
    }
};

QTEST_MAIN(StuckNotesTest)
#include "StuckNotesTest.moc"
