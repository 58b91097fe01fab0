/*
 * Drives the routing engine through the test rig with no MIDI system: messages are fed as hex text
 * to "Keys In", and what the patches send is read back per output port. The tests cover the input
 * channel filter and switching outputs by keyswitch, program change or controller. They also cover
 * where Note Offs go after a switch, transform order, channel rewriting, muting, initializers,
 * delays and threads. Selecting and removing inputs, and whether every signal can be queued, are
 * checked as well. The Rig helper numbers the outputs so that a sent status byte's channel tells
 * which output a message went through.
 */
#include "ModelTestRig.h"

#include "midi/MIDIUtils.h"
#include "midi/ProgressReporter.h"
#include "midi/RoutingLock.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ModelMetaTypes.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "support/HexMessages.h"
#include "support/NotesLeftSounding.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using ValuePairs = QList<QPair<int, int>>;

// Shorthand for feeding hex text such as "90 3C 64" to "Keys In"; the tests call it from other
// threads too.
void receive(const QString& text)
{
    ModelTestRig::receive("Keys In", messageFromHex(text));
}

// One input on "Keys In" in a setup. Each output has one patch on "Synth A"
// whose channel is the output's position, so a send's status byte tells
// which output it went through.
struct Rig
{
    // Declared before route, so the setup exists when the route is created with it as parent.
    MIDIRoutingSetup setup{"S", nullptr};
    MIDIRoute* route = nullptr;

    // Each pair is an output's main activation value and range; the default method 0 is the
    // keyswitch mode the rows use.
    Rig(int inputChannel, const QList<QPair<int, int>>& outputValues, int method = 0,
        int specificity = 0)
    {
        route = new MIDIRoute("Keys In", BYTE(inputChannel), "In", &setup);
        route->setOutputActivationMethod(method);
        route->setOutputActivationSpecificity(specificity);
        int n = 0;
        for (const auto& [value, range] : outputValues) {
            auto* output = new MIDIOutput(QString("O%1").arg(n), route);
            output->setMainActivationValue(BYTE(value));
            output->setActivationRangeValue(BYTE(range));
            // Patch channel n makes output 1 send on channel index 1: a received 90 3C 64 leaves
            // it as 91 3C 64.
            output->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", BYTE(n), "P", nullptr));
            route->addMIDIOutput(output);
            ++n;
        }
        // The input starts receiving only once it is in the setup.
        setup.addMIDIRoute(route);
        // Adding outputs and the route can send initializers, so earlier sends are cleared before
        // the test feeds anything.
        ModelTestRig::get().clearSent();
    }

    MIDIOutput* output(int i) const { return route->getMIDIOutputAtIndex(i); }
    MIDIPatchTarget* patch(int i) const { return output(i)->getMIDIPatchTargetAtIndex(0); }
    // Position of the active output, compared by rows with their expected index.
    int active() const { return route->getIndexOfMIDIOutput(route->getActiveMIDIOutput()); }
};

} // namespace

class RoutingEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestRig::setUp(); }
    void init() { ModelTestRig::get().clearSent(); }

    // An input channel of 127 takes any channel in these rows; the message is hex text.
    void theChannelFilter_data()
    {
        QTest::addColumn<int>("inputChannel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("passes");
        QTest::newRow("other channel") << 2 << "90 3C 64" << false;
        QTest::newRow("own channel") << 2 << "92 3C 64" << true;
        QTest::newRow("any channel") << 127 << "90 3C 64" << true;
        // A controller is filtered like a note: B5 is channel index 5, not 2.
        QTest::newRow("controller, other channel") << 2 << "B5 01 02" << false;
        // System messages have no channel in their low four bits.
        QTest::newRow("song position on channel 2") << 2 << "F2 00 00" << false;
        // A system message such as FA passes only an input on any channel.
        QTest::newRow("start, specific channel") << 0 << "FA" << false;
        QTest::newRow("start, any channel") << 127 << "FA" << true;
        // An empty message is dropped even on any channel, and not reported.
        QTest::newRow("empty message") << 127 << "" << false;
    }

    void theChannelFilter()
    {
        QFETCH(int, inputChannel);
        QFETCH(QString, message);
        QFETCH(bool, passes);
        Rig rig(inputChannel, {{0, 0}});
        // The patch keeps the incoming channel, so the sent text equals the row's own message.
        rig.patch(0)->setMIDIChannel(AnyMIDIChannel);
        // receivedMIDIInput counts what passes the filter; a filtered message is neither reported
        // nor sent.
        QSignalSpy received(rig.route, &MIDIRoute::receivedMIDIInput);
        receive(message);
        QCOMPARE(received.count(), passes ? 1 : 0);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), passes ? QStringList{message} : QStringList{});
    }

    // Columns: activation method, specificity (1 for value ranges), each output's value and range,
    // the messages fed in order, the expected active output and the sends to Synth A.
    void switchingOutputs_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("specificity");
        QTest::addColumn<ValuePairs>("outputs");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("activeAfter");
        QTest::addColumn<QStringList>("sent");

        // 0x26 is note 38, the second output's keyswitch: it switches and is not played.
        QTest::newRow("keyswitch to another output is consumed")
            << 0 << 0 << ValuePairs{{36, 36}, {38, 38}} << QStringList{"90 26 64"} << 1
            << QStringList{};
        // 0x24 is 36, the active output's own key, so it is played through output 0.
        QTest::newRow("keyswitch of the active output is played")
            << 0 << 0 << ValuePairs{{36, 36}, {38, 38}} << QStringList{"90 24 64"} << 0
            << QStringList{"90 24 64"};
        // Both outputs answer to 36: the first press moves to output 1, the second back to 0, and
        // neither press is sent.
        QTest::newRow("outputs sharing a value take turns")
            << 0 << 0 << ValuePairs{{36, 36}, {36, 36}} << QStringList{"90 24 64", "90 24 64"} << 0
            << QStringList{};
        // A Note On of velocity 0 still switches: 90 26 00 activates output 1 and is consumed.
        QTest::newRow("velocity 0 Note On switches too")
            << 0 << 0 << ValuePairs{{36, 36}, {38, 38}} << QStringList{"90 26 00"} << 1
            << QStringList{};
        // 80 26 40 is a Note Off of 38; it leaves output 0 active and is played.
        QTest::newRow("a Note Off never switches")
            << 0 << 0 << ValuePairs{{36, 36}, {38, 38}} << QStringList{"80 26 40"} << 0
            << QStringList{"80 26 40"};
        // Method 1 switches on program changes: C0 05 selects output 1, and C0 07, matching no
        // output, passes through output 1 as C1 07.
        QTest::newRow("program change")
            << 1 << 0 << ValuePairs{{0, 0}, {5, 5}} << QStringList{"C0 05", "C0 07"} << 1
            << QStringList{"C1 07"};
        // Method 66 switches on controller 64 (0x40): B0 40 7F selects the output with value 127,
        // and controller 1 passes through it as B1 01 7F.
        QTest::newRow("CC64 switches, other controllers pass")
            << 66 << 0 << ValuePairs{{0, 0}, {127, 127}} << QStringList{"B0 40 7F", "B0 01 7F"} << 1
            << QStringList{"B1 01 7F"};
        // With specificity 1 an output answers to its value range: program 15 (0x0F) falls in
        // 11..20 and selects output 1, while 25 (0x19) matches nothing and passes as C1 19.
        QTest::newRow("range") << 1 << 1 << ValuePairs{{0, 10}, {11, 20}}
                               << QStringList{"C0 0F", "C0 19"} << 1 << QStringList{"C1 19"};
        // Method 122 names controller 120 (0x78), above 119, so B0 78 01 switches nothing and is
        // played through output 0.
        QTest::newRow("a method beyond CC119 switches nothing")
            << 122 << 0 << ValuePairs{{0, 0}, {1, 1}} << QStringList{"B0 78 01"} << 0
            << QStringList{"B0 78 01"};
    }

    void switchingOutputs()
    {
        QFETCH(int, method);
        QFETCH(int, specificity);
        QFETCH(ValuePairs, outputs);
        QFETCH(QStringList, messages);
        Rig rig(AnyMIDIChannel, outputs, method, specificity);
        QSignalSpy received(rig.route, &MIDIRoute::receivedMIDIInput);
        for (const QString& message : messages)
            receive(message);
        QTEST(rig.active(), "activeAfter");
        QTEST(ModelTestRig::sentHexTo("Synth A"), "sent");
        QCOMPARE(received.count(), messages.size()); // switching messages are reported too
    }

    // A switching controller is still reported and stored as controller 64's last value; a
    // velocity-0 Note On that switches is reported as a Note Off of its note, 38.
    void switchingMessagesAreReported()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}, {5, 5}}, 66);
        QSignalSpy controls(rig.route, &MIDIRoute::receivedControlMessage);
        receive("B0 40 05");
        QCOMPARE(rig.active(), 1);
        QCOMPARE(controls.count(), 1);
        QCOMPARE(int(rig.route->getLastCCValue(64)), 5);
        // Controller 65 was never received, so its stored value is still 0.
        QCOMPARE(int(rig.route->getLastCCValue(65)), 0);

        Rig keys(AnyMIDIChannel, {{36, 36}, {38, 38}});
        QSignalSpy offs(keys.route, &MIDIRoute::receivedNoteOff);
        receive("90 26 00");
        QCOMPARE(offs.count(), 1);
        QCOMPARE(offs.at(0).at(0).toInt(), 38);
    }

    // The stored bend starts at the centre, 8192. E0 00 40 gives 64 × 128 + 0 = 8192, and E3 7F 7F
    // gives 127 × 128 + 127 = 16383, accepted on channel 3 because the input takes any channel.
    void pitchBendIsStoredAndReported()
    {
        // A route with no outputs still stores and reports bends.
        Rig rig(AnyMIDIChannel, {});
        QCOMPARE(int(rig.route->getLastPitchBendValue()), 8192);
        QSignalSpy bends(rig.route, &MIDIRoute::receivedPitchBendMessage);
        receive("E0 00 40");
        receive("E3 7F 7F");
        QCOMPARE(bends.count(), 2);
        QCOMPARE(bends.at(0).at(0).toInt(), 8192);
        QCOMPARE(int(rig.route->getLastPitchBendValue()), 16383);
    }

    void noteOffsReachOutputsStillSounding()
    {
        Rig rig(AnyMIDIChannel, {{36, 36}, {38, 38}});
        receive("90 3C 64"); // held on output 0
        receive("90 26 64"); // switch to output 1
        receive("80 3C 00"); // ends on output 0, and reaches the active one
        receive("90 3D 64");
        receive("80 3D 00"); // output 0 has nothing sounding now
        // The release of 3C leaves twice, as 80 and 81, once per output; the later 3D pair touches
        // output 1 alone.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"90 3C 64", "80 3C 00", "81 3C 00", "91 3D 64", "81 3D 00"}));
        QVERIFY(!rig.output(0)->hasNotesSounding());
        QVERIFY(!rig.output(1)->hasNotesSounding());
    }

    // Fault guarded: an output kept its sounding notes by number only, so on
    // an input on any channel the release of channel 3's note 60 (sounding
    // on B) also ended channel 2's note 60 on A; the release of that note
    // then went to B alone and A's note stuck.
    void aReleaseFindsItsOutputPerChannel_data()
    {
        // Columns: messages played and the sends expected on Synth A; in every row both ports must
        // end with no note left sounding.
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<QStringList>("sentToA");
        // A (keyswitch 36) plays on Synth A, B (38) on Synth B; both patches
        // keep the incoming channel.
        QTest::newRow("other channel released first")
            << QStringList{"91 3C 64", "90 26 64", "92 3C 64", "82 3C 00", "81 3C 00"}
            << QStringList{"91 3C 64", "81 3C 00"};
        // Releasing channel 1's note before channel 2's gives the same sends: each release goes
        // where its own channel and note sound.
        QTest::newRow("own channel released first")
            << QStringList{"91 3C 64", "90 26 64", "92 3C 64", "81 3C 00", "82 3C 00"}
            << QStringList{"91 3C 64", "81 3C 00"};
        // Both outputs hold channel 1's note 60, and Synth A receives exactly one of the two
        // releases.
        QTest::newRow("same channel and note on both outputs")
            << QStringList{"91 3C 64", "90 26 64", "91 3C 50", "81 3C 00", "81 3C 00"}
            << QStringList{"91 3C 64", "81 3C 00"};
        // Two Note Ons of channel 1's note 60 on A need two releases there; channel 2's note on B
        // takes its own, and A receives both 81s.
        QTest::newRow("two Note Ons of one channel and note")
            << QStringList{"91 3C 64", "91 3C 50", "90 26 64", "92 3C 64",
                           "82 3C 00", "81 3C 00", "81 3C 00"}
            << QStringList{"91 3C 64", "91 3C 50", "81 3C 00", "81 3C 00"};
        // B's key held while B was active sounds on B; let go after a switch
        // to A as a Note On of velocity 0, it switched back to B and was
        // taken as the switch only: the note stuck on Synth B.
        QTest::newRow("a release that also switches")
            << QStringList{"90 26 64", "90 26 64", "90 24 64", "90 24 00", "90 26 00"}
            << QStringList{"90 24 00"};
    }

    // Patch 1 moves to Synth B and both patches keep the incoming channel, so each port shows only
    // its own output's messages.
    void aReleaseFindsItsOutputPerChannel()
    {
        QFETCH(QStringList, played);
        Rig rig(AnyMIDIChannel, {{36, 36}, {38, 38}});
        rig.patch(1)->setMIDIOutputPortName("Synth B");
        for (int i = 0; i < 2; ++i)
            rig.patch(i)->setMIDIChannel(AnyMIDIChannel);
        // Sends made while the patches were changed are not part of the expectation.
        ModelTestRig::get().clearSent();
        for (const QString& message : played)
            receive(message);
        QTEST(ModelTestRig::sentHexTo("Synth A"), "sentToA");
        for (const QString& port : {QString("Synth A"), QString("Synth B")})
            QCOMPARE(notesLeftSounding(ModelTestRig::get().sentTo(port)), QStringList{});
        // The outputs' own bookkeeping must also end empty, not only the sent bytes.
        QVERIFY(!rig.output(0)->hasNotesSounding());
        QVERIFY(!rig.output(1)->hasNotesSounding());
    }

    // Fault guarded: a release went to every output with any note sounding,
    // and its patch passed it on. Keys (any channel) holds channel 2's note
    // 60 on A (Synth A) and plays channel 1's note 64 on B (Synth B); Pads,
    // on another port, holds channel 1's note 64 on Synth A. Keys' release
    // of its 64 reached Synth A through A and cut the pad's note.
    void aReleaseReachesAnInactiveOutputOnlyWhereItsNoteSounds()
    {
        // Two inputs share Synth A: Keys has an output on key 24 for Synth A and one on key 26 for
        // Synth B, both patches on any channel; Pads has one channel-0 patch on Synth A.
        MIDIRoutingSetup setup("S", nullptr);
        auto* keys = new MIDIRoute("Keys In", AnyMIDIChannel, "Keys", &setup);
        for (const auto& [keyswitch, port] : {std::pair<BYTE, QString>{24, "Synth A"},
                                              std::pair<BYTE, QString>{26, "Synth B"}}) {
            auto* output = new MIDIOutput(port, keys);
            output->setMainActivationValue(keyswitch);
            output->addMIDIPatchTarget(new MIDIPatchTarget(port, AnyMIDIChannel, "P", nullptr));
            keys->addMIDIOutput(output);
        }
        setup.addMIDIRoute(keys);
        auto* pads = new MIDIRoute("Pads In", 0, "Pads", &setup);
        auto* padOutput = new MIDIOutput("Pad", pads);
        padOutput->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", 0, "P", nullptr));
        pads->addMIDIOutput(padOutput);
        setup.addMIDIRoute(pads);
        ModelTestRig::get().clearSent();

        // Pads holds 90 40 on Synth A before Keys plays anything.
        ModelTestRig::receive("Pads In", messageFromHex("90 40 64"));
        // Keys plays 91 3C on A, switches to B with note 26 (0x1A), then plays and releases 40
        // there; A holds no 40 from Keys.
        for (const char* message : {"91 3C 64", "90 1A 64", "90 40 64", "80 40 00"})
            receive(message);
        // Synth A gets no Note Off, so the pad's note keeps sounding.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"90 40 64", "91 3C 64"}));
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), (QStringList{"90 40 64", "80 40 00"}));

        // Each note's own release still ends it where it began.
        receive("81 3C 00");
        // The pad's release, through Pads' own patch, ends its note on Synth A.
        ModelTestRig::receive("Pads In", messageFromHex("80 40 00"));
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"90 40 64", "91 3C 64", "81 3C 00", "80 40 00"}));
        for (const QString& port : {QString("Synth A"), QString("Synth B")})
            QCOMPARE(notesLeftSounding(ModelTestRig::get().sentTo(port)), QStringList{});
    }

    // Columns: the transform chain by short name, in patch order, and the expected sends; the
    // input is 90 3C 64, sent through a patch on channel 3.
    void transformsSendLastFirst_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("no chain") << QStringList{} << QStringList{"93 3C 64"};
        // The tag, Control Change 0x64 (100) with value 0x3C, leaves before the note; it keeps
        // channel 0 while the note leaves on channel 3.
        QTest::newRow("an added message leaves first")
            << QStringList{"tag"} << QStringList{"B0 64 3C", "93 3C 64"};
        // The list is sent from its end: the second tagger tags the note and the first tag (whose
        // second byte is 0x64, giving B0 64 64), and those additions leave before the first
        // tagger's.
        QTest::newRow("later additions before earlier ones")
            << QStringList{"tag", "tag"}
            << QStringList{"B0 64 64", "B0 64 3C", "B0 64 3C", "93 3C 64"};
        // The swallower empties the list, the original included, so nothing is sent, yet the pass
        // is still reported.
        QTest::newRow("a removed copy is not sent") << QStringList{"swallow"} << QStringList{};
        // Bypassed transforms change nothing.
        QTest::newRow("bypassed transforms")
            << QStringList{"bypassed tag", "bypassed swallow"} << QStringList{"93 3C 64"};
        // Up runs first, so the tag carries the raised note 3D: a transform sees earlier in-place
        // changes.
        QTest::newRow("changed in place")
            << QStringList{"up", "tag"} << QStringList{"B0 64 3D", "93 3D 64"};
    }

    void transformsSendLastFirst()
    {
        QFETCH(QStringList, chain);
        Rig rig(AnyMIDIChannel, {{0, 0}});
        MIDIPatchTarget* patch = rig.patch(0);
        patch->setMIDIChannel(3);
        for (const QString& name : chain) {
            MIDIDataTransform* mdt = nullptr;
            // Names are matched by their ending, so "bypassed tag" builds a tagger that is then
            // bypassed.
            if (name.endsWith("tag"))
                mdt = new TestTaggingTransform;
            else if (name.endsWith("swallow"))
                mdt = new TestSwallowingTransform;
            else
                mdt = new TestTransposeUpTransform;
            mdt->setBypassed(name.startsWith("bypassed"));
            patch->addMIDIDataTransform(mdt);
        }
        // One receivedMIDIMessage per incoming message, however many messages the chain produces.
        QSignalSpy passes(patch, &MIDIPatchTarget::receivedMIDIMessage);
        receive("90 3C 64");
        QTEST(ModelTestRig::sentHexTo("Synth A"), "sent");
        QCOMPARE(passes.count(), 1);
    }

    // Columns: the patch's channel index, the received message and the one send expected.
    void theChannelIsRewrittenForChannelMessagesOnly_data()
    {
        QTest::addColumn<int>("patchChannel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sent");
        // Index 3 makes the status 93: a channel message holds its channel in the low four bits.
        QTest::newRow("Note On to channel 4") << 3 << "90 3C 64"
                                              << "93 3C 64";
        // Pitch bend E2 to index 15 becomes EF; the data bytes are untouched.
        QTest::newRow("pitch bend") << 15 << "E2 00 40"
                                    << "EF 00 40";
        QTest::newRow("program change") << 0 << "C7 05"
                                        << "C0 05";
        // Channel 127 keeps the incoming channel 5.
        QTest::newRow("any channel keeps it") << 127 << "95 3C 64"
                                              << "95 3C 64";
        // FA and FC carry no channel and are sent unchanged.
        QTest::newRow("start stays a start") << 0 << "FA"
                                             << "FA";
        QTest::newRow("stop stays a stop") << 2 << "FC"
                                           << "FC";
    }

    void theChannelIsRewrittenForChannelMessagesOnly()
    {
        QFETCH(int, patchChannel);
        QFETCH(QString, message);
        Rig rig(AnyMIDIChannel, {{0, 0}});
        rig.patch(0)->setMIDIChannel(BYTE(patchChannel));
        receive(message);
        // value(0) gives an empty string when nothing was sent, so that case fails the comparison
        // instead of reading past the list.
        QTEST(ModelTestRig::sentHexTo("Synth A").value(0), "sent");
    }

    // With an empty port name nothing is sent, not even the tagger's addition, but the patch still
    // reports the pass.
    void aPatchWithoutAPortSendsNothing()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}});
        rig.patch(0)->setMIDIOutputPortName("");
        rig.patch(0)->addMIDIDataTransform(new TestTaggingTransform);
        QSignalSpy passes(rig.patch(0), &MIDIPatchTarget::receivedMIDIMessage);
        receive("90 3C 64");
        QVERIFY(ModelTestRig::get().sent().empty());
        QCOMPARE(passes.count(), 1);
    }

    // The first patch goes to Synth B on any channel, and a second patch on Synth A channel 6
    // joins it; three Note Ons are played, two of them the same note.
    void mutingTurnsOffTheOutputsSoundingNotes()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}});
        MIDIPatchTarget* patch = rig.patch(0);
        patch->setMIDIChannel(AnyMIDIChannel);
        patch->setMIDIOutputPortName("Synth B");
        rig.output(0)->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", 6, "second", nullptr));
        receive("95 3C 64");
        receive("95 3C 50");
        receive("95 40 64");
        ModelTestRig::get().clearSent();

        // Muting the Synth B patch sends Note Offs from it alone; the Synth A patch keeps its
        // notes.
        patch->setMuted(true);
        // A Note Off for every Note On sent (each note's first, then the
        // repeats), on the channel it left on (the incoming one for a patch
        // on any channel).
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"),
                 (QStringList{"85 3C 7F", "85 40 7F", "85 3C 7F"}));
        QVERIFY(ModelTestRig::sentHexTo("Synth A").isEmpty());

        ModelTestRig::get().clearSent();
        // 90 41 still reaches the unmuted patch, rewritten to channel 6 as 96.
        receive("90 41 64");
        QVERIFY(ModelTestRig::sentHexTo("Synth B").isEmpty()); // muted: dropped
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"96 41 64"});
        patch->setMuted(false); // unmuting sends nothing
        // The single send is the earlier 96 41; unmuting added none.
        QCOMPARE(ModelTestRig::get().sent().size(), size_t(1));
    }

    // Output 1 gets three patches: channel 5 with a test CC 7 and a program change 3, one on any
    // channel with CC 10, and a muted one with CC 11.
    void initializersAreSentOnActivation()
    {
        Rig rig(AnyMIDIChannel, {{36, 36}, {38, 38}});
        MIDIPatchTarget* patch = rig.patch(1);
        patch->setMIDIChannel(5);
        patch->addMIDIPatchInitializer(new TestCCInitializer(7, 100));
        patch->createNewMIDIPatchInitializer("Program Change")->setByte1(3);
        auto* anyChannel = new MIDIPatchTarget("Synth B", AnyMIDIChannel, "any", nullptr);
        anyChannel->addMIDIPatchInitializer(new TestCCInitializer(10, 64));
        rig.output(1)->addMIDIPatchTarget(anyChannel);
        auto* muted = new MIDIPatchTarget("Synth B", 9, "muted", nullptr);
        muted->addMIDIPatchInitializer(new TestCCInitializer(11, 1));
        muted->setMuted(true);
        rig.output(1)->addMIDIPatchTarget(muted);
        ModelTestRig::get().clearSent();

        receive("90 26 64"); // switch: initializers, and the keyswitch is consumed
        receive("90 3C 64");
        // The channel-5 patch sends B5 07 64 (value 100) and C5 03 before the note. The
        // any-channel patch sends its CC on channel 0, as B0 0A 40 (value 64). The muted patch
        // sends nothing.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"B5 07 64", "C5 03", "95 3C 64"}));
        QCOMPARE(ModelTestRig::sentHexTo("Synth B"), (QStringList{"B0 0A 40", "90 3C 64"}));

        ModelTestRig::get().clearSent();
        receive("90 24 64"); // back to output 0: nothing is sent on deactivation
        QVERIFY(ModelTestRig::get().sent().empty());
    }

    // Editing an initializer on the active output's patch sends it at once, even when that patch
    // is muted and the value is unchanged; an edit on the inactive output sends nothing.
    void editedInitializersAreSentWhileTheirOutputIsActive()
    {
        Rig rig(AnyMIDIChannel, {{36, 36}, {38, 38}});
        auto* onActive = new TestCCInitializer(7, 1);
        auto* onInactive = new TestCCInitializer(7, 1);
        rig.patch(0)->addMIDIPatchInitializer(onActive);
        rig.patch(1)->addMIDIPatchInitializer(onInactive);
        rig.patch(0)->setMuted(true); // still sent
        ModelTestRig::get().clearSent();

        onActive->setByte2(90);
        onActive->setByte2(90); // set again: sent again
        onInactive->setByte2(91);
        // byte2 90 is 0x5A.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), (QStringList{"B0 07 5A", "B0 07 5A"}));
    }

    // Kept as it is: a file's first output sends its initializers when it is
    // added, before the output marked active takes over silently; they go
    // out when the input starts receiving, in its setup.
    void readingAnInputSendsTheFirstOutputsInitializers()
    {
        QDomDocument doc;
        QVERIFY(doc.setContent(QString(
            "<MIDIRoute name='I' midiPortName='Keys In' midiChannelIndex='127'><MIDIOutputs>"
            "<MIDIOutput name='A'><MIDIPatchTargets><MIDIPatchTarget name='P' "
            "midiOutputPortName='Synth A' midiChannelIndex='2'><MIDIPatchInitializers>"
            "<MIDIPatchInitializer name='Program Change' byte1='4'/></MIDIPatchInitializers>"
            "</MIDIPatchTarget></MIDIPatchTargets></MIDIOutput>"
            "<MIDIOutput name='B' isActive='1' mainActivationValue='1' activationRangeValue='1'>"
            "<MIDIPatchTargets><MIDIPatchTarget name='P' midiOutputPortName='Synth A' "
            "midiChannelIndex='3'><MIDIPatchInitializers><MIDIPatchInitializer "
            "name='Program Change' byte1='8'/></MIDIPatchInitializers></MIDIPatchTarget>"
            "</MIDIPatchTargets></MIDIOutput></MIDIOutputs></MIDIRoute>")));
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute(doc.documentElement(), &setup);
        // Reading marks B active, yet nothing is sent while the route is outside any setup.
        QCOMPARE(route->getActiveMIDIOutput()->getName(), QString("B"));
        QVERIFY(ModelTestRig::sentHexTo("Synth A").isEmpty());
        // Adding to the setup sends A's program change on channel index 2 as C2 04; B's C3 08 does
        // not go out.
        setup.addMIDIRoute(route);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"C2 04"});
    }

    // Note 21 (0x15) on an input that is not active selects it, emits activeRouteChangedTo once
    // and is still played; a velocity-0 Note On of note 21 selects nothing.
    void note21SelectsTheInputAndIsPlayed()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}});
        auto* other = new MIDIRoute("Pads In", AnyMIDIChannel, "Other", &rig.setup);
        other->createNewMIDIOutput(false);
        rig.setup.addMIDIRoute(other);
        rig.setup.setActiveRoute(other);
        ModelTestRig::get().clearSent();
        QSignalSpy switched(&rig.setup, &MIDIRoutingSetup::activeRouteChangedTo);

        receive("90 15 64");
        QCOMPARE(rig.setup.getActiveRoute(), rig.route);
        QVERIFY(rig.route->isActive() && !other->isActive());
        QCOMPARE(switched.count(), 1);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"90 15 64"});
        receive("90 15 00"); // a release selects nothing
        QCOMPARE(switched.count(), 1);
    }

    // Fault guarded: a removed input stayed registered until its deferred
    // deletion, and a Note On of note 21 then reached its cleared parent.
    void aRemovedInputNoLongerReceives()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}});
        MIDIRoute* kept = rig.route;
        auto* second = new MIDIRoute("Pads In", AnyMIDIChannel, "Second", &rig.setup);
        second->createNewMIDIOutput(false);
        rig.setup.addMIDIRoute(second);
        rig.setup.removeMIDIRoute(kept, false); // the caller keeps it
        // The unique_ptr owns the removed route until it is handed back to the setup.
        std::unique_ptr<MIDIRoute> owner(kept);
        ModelTestRig::get().clearSent();
        QSignalSpy received(kept, &MIDIRoute::receivedMIDIInput);

        // The detached input receives nothing from its port, so note 21 neither plays nor selects
        // it.
        receive("90 15 64");
        QCOMPARE(received.count(), 0);
        QVERIFY(ModelTestRig::get().sent().empty());
        QCOMPARE(rig.setup.getActiveRoute(), second);

        // Injected straight into the detached input: played, selects nothing.
        kept->injectNoteOnMessage(21, 100);
        // Injection bypasses the port: the route reports the message, but with no setup nothing is
        // selected.
        QCOMPARE(received.count(), 1);
        QCOMPARE(rig.setup.getActiveRoute(), second);

        // release() gives ownership to the setup, so the unique_ptr will not delete it.
        rig.setup.addMIDIRoute(owner.release()); // back in a setup: receives again
        receive("90 3C 64");
        QCOMPARE(received.count(), 2);
    }

    // A thread feeds note 21 without pause while this thread deletes the setup; the test needs
    // routing to stop before the objects go, and the port delivers nothing afterwards.
    void aSetupBeingDeletedStopsRoutingFirst()
    {
        auto* setup = new MIDIRoutingSetup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", setup);
        route->createNewMIDIOutput(false);
        setup->addMIDIRoute(route);
        std::atomic<bool> stop{false};
        std::thread player([&stop] {
            while (!stop.load())
                receive("90 15 64"); // note 21: reaches the setup through the input
        });
        // 20 ms lets the player be mid-stream when the delete happens.
        QTest::qWait(20);
        delete setup;
        // The player runs until after the delete, so messages also arrive while the setup is being
        // torn down.
        stop = true;
        player.join();
        ModelTestRig::get().clearSent();
        receive("90 3C 64");
        QVERIFY(ModelTestRig::get().sent().empty());
    }

    // Fault guarded: a message arriving while the patch list changed was
    // dropped, Note Offs included, leaving notes stuck.
    void aNoteOffDuringAPatchListChangeIsNotLost()
    {
        // A note is left sounding so the later Note Off has something to end.
        Rig rig(AnyMIDIChannel, {{0, 0}});
        receive("90 3C 64");
        ModelTestRig::get().clearSent();
        std::atomic<bool> delivered{false};
        bool deliveredDuringTheChange = false;
        std::thread player;
        // The slot runs on this thread inside addMIDIPatchTarget; it starts the player and waits
        // up to 2 s, so the release arrives while the patch list is changing.
        connect(rig.output(0), &MIDIOutput::midiPatchTargetAdded, this, [&] {
            // While the output announces the new patch, a Note Off arrives
            // on the port's receive thread.
            player = std::thread([&delivered] {
                receive("80 3C 00");
                delivered = true;
            });
            QElapsedTimer clock;
            clock.start();
            // The wait keeps the change in progress; if delivery were held until the change ended,
            // the wait would time out and deliveredDuringTheChange would be false.
            while (!delivered && clock.elapsed() < 2000)
                QThread::msleep(1);
            deliveredDuringTheChange = delivered;
        });

        rig.output(0)->addMIDIPatchTarget(new MIDIPatchTarget("Synth B", 0, "new", nullptr));
        // Waits for the player started inside the slot.
        player.join();

        QVERIFY(deliveredDuringTheChange);
        // Synth A receives the Note Off, ending the note it had sounded.
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"80 3C 00"});
        QVERIFY(!rig.output(0)->hasNotesSounding());
    }

    void delayedMessagesLeaveInOrderFromTheGuiThread_data()
    {
        QTest::addColumn<int>("delayType");
        QTest::newRow("constant") << int(MIDIPatchTarget::ConstantDelay);
        QTest::newRow("random") << int(MIDIPatchTarget::RandomDelay);
    }

    // With a 20 ms delay of either type, nothing is sent on the player thread; the three messages
    // leave later from this thread, transposed, in the order received.
    void delayedMessagesLeaveInOrderFromTheGuiThread()
    {
        QFETCH(int, delayType);
        Rig rig(AnyMIDIChannel, {{0, 0}});
        rig.patch(0)->setMessageDelayType(delayType);
        rig.patch(0)->setMessageDelayInMillisecs(20);
        rig.patch(0)->addMIDIDataTransform(new TestTransposeUpTransform);
        std::thread player([] {
            receive("90 3C 64");
            receive("90 3E 64");
            receive("80 3C 00");
        });
        player.join();
        // Checked right after join: with a delay, the sends are queued rather than made.
        QVERIFY(ModelTestRig::get().sent().empty());
        // QTRY_COMPARE processes events until the timers have fired.
        QTRY_COMPARE(ModelTestRig::sentHexTo("Synth A").size(), 3);
        QCOMPARE(ModelTestRig::sentHexTo("Synth A"),
                 (QStringList{"90 3D 64", "90 3F 64", "80 3D 00"}));
        // Every send recorded this thread's id.
        for (const SentMessage& sent : ModelTestRig::get().sent())
            QCOMPARE(sent.thread, QThread::currentThreadId());
    }

    // The delay drops to 0 after the message was queued, and the message must still be sent.
    void aRandomDelayLoweredToZeroStillSends()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}});
        rig.patch(0)->setMessageDelayType(MIDIPatchTarget::RandomDelay);
        rig.patch(0)->setMessageDelayInMillisecs(30);
        std::thread player([] { receive("90 3C 64"); });
        player.join();
        rig.patch(0)->setMessageDelayInMillisecs(0); // before the timer starts
        QTRY_COMPARE(ModelTestRig::sentHexTo("Synth A"), QStringList{"90 3C 64"});
    }

    // Without a delay the patch sends on the thread that delivered the message, as the tap
    // records.
    void immediateSendsRunOnTheReceivingThread()
    {
        Rig rig(AnyMIDIChannel, {{0, 0}});
        Qt::HANDLE playerThread = nullptr;
        std::thread player([&playerThread] {
            playerThread = QThread::currentThreadId();
            receive("90 3C 64");
        });
        player.join();
        QCOMPARE(ModelTestRig::get().sent().size(), size_t(1));
        QCOMPARE(ModelTestRig::get().sent().front().thread, playerThread);
    }

    // Injected messages take the input's channel, or channel 0 when the input takes any; the patch
    // on any channel keeps it.
    void injectedMessagesCarryTheInputsChannel_data()
    {
        QTest::addColumn<int>("inputChannel");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("any channel: channel 1")
            << 127 << QStringList{"90 3C 64", "80 3C 7F", "B0 01 20", "E0 7F 3F"};
        QTest::newRow("channel 3")
            << 2 << QStringList{"92 3C 64", "82 3C 7F", "B2 01 20", "E2 7F 3F"};
    }

    void injectedMessagesCarryTheInputsChannel()
    {
        QFETCH(int, inputChannel);
        Rig rig(inputChannel, {{0, 0}});
        rig.patch(0)->setMIDIChannel(AnyMIDIChannel);
        QSignalSpy notes(rig.route, &MIDIRoute::receivedNoteOn);
        rig.route->injectNoteOnMessage(60, 100);
        rig.route->injectNoteOffMessage(60);
        rig.route->injectControllerMessage(1, 32);
        rig.route->injectPitchBendMessage(8191);
        QTEST(ModelTestRig::sentHexTo("Synth A"), "sent");
        // Only the Note On emits receivedNoteOn; the controller and bend values are stored like
        // received ones.
        QCOMPARE(notes.count(), 1);
        QCOMPARE(rig.route->getLastCCValue(1), BYTE(32));
        QCOMPARE(int(rig.route->getLastPitchBendValue()), 8191);
    }

    // The queued connections have a receiver on this thread, so their slots run here although the
    // switches happen on the player thread.
    void switchesReachTheGuiThreadQueued()
    {
        Rig rig(AnyMIDIChannel, {{36, 36}, {38, 38}});
        auto* other = new MIDIRoute("Pads In", AnyMIDIChannel, "Other", &rig.setup);
        rig.setup.addMIDIRoute(other);
        rig.setup.setActiveRoute(other);
        QObject view; // lives on the GUI thread, like a widget
        MIDIOutput* shownOutput = nullptr;
        MIDIRoute* shownRoute = nullptr;
        Qt::HANDLE slotThread = nullptr;
        connect(
            rig.route, &MIDIRoute::activeMIDIOutputChangedTo, &view,
            [&](MIDIOutput* output) {
                shownOutput = output;
                slotThread = QThread::currentThreadId();
            },
            Qt::QueuedConnection);
        connect(
            &rig.setup, &MIDIRoutingSetup::activeRouteChangedTo, &view,
            [&](MIDIRoute* route) { shownRoute = route; }, Qt::QueuedConnection);

        // Note 21 selects this input, then note 38 switches it to the second output, both from
        // another thread.
        std::thread player([] {
            receive("90 15 64"); // selects the input
            receive("90 26 64"); // switches to the second output
        });
        player.join();

        // QTRY_COMPARE processes events until the queued slots have run.
        QTRY_COMPARE(shownOutput, rig.output(1));
        QTRY_COMPARE(shownRoute, rig.route);
        QCOMPARE(slotThread, QThread::currentThreadId());
    }

    // A queued signal whose argument type Qt does not know by the name in
    // the signature is dropped with "Cannot queue arguments", and the view
    // silently stops following MIDI. Every signal of the model and of every
    // registered kind must be queueable once the types are registered.
    void everySignalArgumentIsKnownByName()
    {
        // The types are registered before the scan, as the application would register them.
        registerModelMetaTypes();
        // One instance of each registered initializer and transform kind supplies its own
        // metaObject, so signals declared by subclasses are checked too.
        std::vector<std::unique_ptr<QObject>> kinds;
        InitializerRegistry* initializers = InitializerRegistry::GetInstance();
        for (int i = 0; i < initializers->getNumRegistryEntries(); ++i)
            kinds.emplace_back(
                initializers->getRegistryEntryAtIndex(i)->createInitializerInstance(nullptr));
        TransformRegistry* transforms = TransformRegistry::GetInstance();
        for (const QString& category : transforms->getTransformCategoryNames())
            for (TransformRegistryEntry* entry :
                 transforms->getTransformRegEntriesInCategory(category))
                kinds.emplace_back(entry->createTransformInstance(nullptr));
        // At least 27 kinds must be found, so an empty registry cannot pass by checking nothing.
        QVERIFY(kinds.size() >= 27);

        QList<const QMetaObject*> classes = {
            &MIDIRoutingSetup::staticMetaObject,     &MIDIRoute::staticMetaObject,
            &MIDIOutput::staticMetaObject,           &MIDIPatchTarget::staticMetaObject,
            &MIDIPatchInitializer::staticMetaObject, &MIDIDataTransform::staticMetaObject};
        for (const std::unique_ptr<QObject>& kind : kinds)
            classes << kind->metaObject();

        QStringList unknown;
        // For each signal, every parameter type name must resolve through QMetaType::fromName; a
        // failing signal is listed with its class, once per unknown parameter.
        for (const QMetaObject* meta : std::as_const(classes)) {
            for (int m = 0; m < meta->methodCount(); ++m) {
                const QMetaMethod method = meta->method(m);
                if (method.methodType() != QMetaMethod::Signal)
                    continue;
                for (int p = 0; p < method.parameterCount(); ++p) {
                    if (!QMetaType::fromName(method.parameterTypeName(p)).isValid())
                        unknown << QString::fromLatin1(meta->className()) +
                                       "::" + QString::fromLatin1(method.methodSignature());
                }
            }
        }
        // Comparing with an empty list prints every unknown signature on failure.
        QCOMPARE(unknown, QStringList());
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because a Q_OBJECT class is defined in this
// .cpp.
QTEST_MAIN(RoutingEngineTest)
#include "RoutingEngineTest.moc"
