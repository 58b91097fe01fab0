/*
 * Tests MIDIOutput: ordering of its activation value pair, channelAfter wrapping, tracking of
 * sounding notes per channel, and editing of its patch list (removal, creation, duplication,
 * copying, replacement). It also covers mute and solo, colour labels, port and channel assignment,
 * rerouting, and how the modified flag moves between a patch and its output. Helpers build outputs
 * whose modified flag is cleared after the patches go in, and feed messages with the routing lock
 * held. Most slots own a heap output and delete it at the end. Any patch a slot takes out of an
 * output becomes the slot's to delete.
 */
#include "ModelTestRig.h"

#include "midi/EditRequestManager.h"
#include "midi/RoutingLock.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// An output with the given patches (name, port, channel), all flags clear.
MIDIOutput* makeOutput(const QList<std::tuple<QString, QString, int>>& patches)
{
    // The output takes ownership of each patch through addMIDIPatchTarget, since the patches are
    // created without a parent.
    auto* output = new MIDIOutput("Out", nullptr);
    for (const auto& [name, port, channel] : patches)
        output->addMIDIPatchTarget(new MIDIPatchTarget(port, BYTE(channel), name, nullptr));
    // Adding patches marks the output modified; clearing it lets each test see only the effect of
    // the call under test.
    output->setModified(false);
    return output;
}

QStringList patchNames(MIDIOutput* output)
{
    QStringList names;
    for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i)
        names << output->getMIDIPatchTargetAtIndex(i)->getName();
    return names;
}

// Copies the bytes because handleMIDIMessage takes a non-const pointer, and holds
// RoutingLock::Locker for the whole call, as message handling runs under that lock.
void handle(MIDIOutput* output, const midiMessage_t& bytes)
{
    midiMessage_t message = bytes;
    RoutingLock::Locker lock;
    output->handleMIDIMessage(0, &message);
}

} // namespace

class MIDIOutputTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every slot; later rows depend on the port names "Synth A", "Synth B" and
    // "Thru Out".
    void initTestCase() { ModelTestRig::setUp(); }

    void activationValuePairKeepsOrder_data()
    {
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expectedMain");
        QTest::addColumn<int>("expectedRange");
        QTest::addColumn<QStringList>("signalOrder");

        // Setting the range to 50, below main 60, makes 50 the main and the old main 60 the range.
        // The range signal fires twice for this one call.
        QTest::newRow("range set below the value swaps")
            << 60 << 72 << "range" << 50 << 50 << 60
            << QStringList{"main 50", "range 60", "range 60"};
        // main 30 above range 20 raises the range to 30 first, and only then reports the main
        // value.
        QTest::newRow("value set above the range raises it")
            << 10 << 20 << "main" << 30 << 30 << 30 << QStringList{"range 30", "main 30"};
        QTest::newRow("range set above")
            << 10 << 20 << "range" << 40 << 10 << 40 << QStringList{"range 40"};
        QTest::newRow("value set inside")
            << 10 << 20 << "main" << 15 << 15 << 20 << QStringList{"main 15"};
        // Equal values are allowed, so the range may sit at the main value without a swap.
        QTest::newRow("range set to the value")
            << 10 << 20 << "range" << 10 << 10 << 10 << QStringList{"range 10"};
        // Setting a value already held emits nothing and leaves the output unmodified.
        QTest::newRow("same value") << 10 << 20 << "main" << 10 << 10 << 20 << QStringList{};
        QTest::newRow("same range") << 10 << 20 << "range" << 20 << 10 << 20 << QStringList{};
    }

    void activationValuePairKeepsOrder()
    {
        QFETCH(int, main);
        QFETCH(int, range);
        QFETCH(QString, setter);
        QFETCH(int, value);
        MIDIOutput output("Out", nullptr);
        // The range is set before the main value, and modified is cleared after both, so only the
        // setter under test leaves signals or a modified flag.
        output.setActivationRangeValue(BYTE(range));
        output.setMainActivationValue(BYTE(main));
        output.setModified(false);
        QStringList order;
        connect(&output, &MIDIOutput::mainActivationValueChangedTo,
                [&](int v) { order << QString("main %1").arg(v); });
        connect(&output, &MIDIOutput::activationRangeValueChangedTo,
                [&](int v) { order << QString("range %1").arg(v); });

        if (setter == "main")
            output.setMainActivationValue(BYTE(value));
        else
            output.setActivationRangeValue(BYTE(value));

        QTEST(int(output.getMainActivationValue()), "expectedMain");
        QTEST(int(output.getActivationRangeValue()), "expectedRange");
        QTEST(order, "signalOrder");
        // The output is modified exactly when at least one signal fired.
        QCOMPARE(output.isModified(), !order.isEmpty());
    }

    void channelAfterWraps_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("next");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("14") << 14 << 15;
        // channelAfter adds one through 14 and wraps 15 to 0; any value above 15, such as 127 or
        // 16, also gives 0.
        QTest::newRow("15 wraps") << 15 << 0;
        QTest::newRow("any channel") << 127 << 0;
        QTest::newRow("out of range") << 16 << 0;
    }

    void channelAfterWraps()
    {
        QFETCH(int, channel);
        QTEST(int(channelAfter(BYTE(channel))), "next");
    }

    void sendingNotesAreTracked()
    {
        // With no patches, only the tracking of notes is exercised.
        MIDIOutput output("Out", nullptr); // no patches: tracking alone
        QSignalSpy received(&output, &MIDIOutput::receivedMIDIMessage);
        handle(&output, {0x90, 60, 100});
        handle(&output, {0x90, 60, 80});
        handle(&output, {0x90, 64, 90});
        // A note held twice is listed twice; by number, the velocity reported is that of the
        // latest note-on, 80.
        QCOMPARE(output.getNotesSounding(), (std::vector<BYTE>{60, 60, 64}));
        QCOMPARE(int(output.getVelocityOfNoteSounding(60)), 80);

        handle(&output, {0x80, 60, 0});
        // One of the two 60s is still held; the stored velocity is gone.
        QVERIFY(output.isNoteSounding(60));
        // Both 60s are on channel 0, so releasing one clears the one velocity kept for channel 0
        // note 60 while a count of 60 remains.
        QCOMPARE(int(output.getVelocityOfNoteSounding(60)), 0);
        handle(&output, {0x90, 64, 0}); // velocity 0 ends a note too
        handle(&output, {0x80, 61, 0}); // not sounding: nothing
        handle(&output, {0xB0, 1, 2});  // not a note: not tracked
        QCOMPARE(output.getNotesSounding(), (std::vector<BYTE>{60}));
        handle(&output, {0x80, 60, 0});
        QVERIFY(!output.hasNotesSounding());
        // Every handled message emits receivedMIDIMessage, including the ignored release and the
        // control change: 8 calls, 8 signals.
        QCOMPARE(received.count(), 8);
    }

    // Fault guarded: notes were kept by number only, so a release on one
    // channel ended another channel's note of that number; and so were
    // their velocities, so it also zeroed the velocity of the note still
    // held, which the keyboard panel then drew at velocity 0. The queries by
    // number (the keyboard panel's) still see every channel.
    void soundingNotesAreKeptPerChannel()
    {
        MIDIOutput output("Out", nullptr);
        // 0x91 and 0x92 are note-ons on channels 1 and 2 (0-based), both for note 60.
        handle(&output, {0x91, 60, 100});
        handle(&output, {0x92, 60, 80});
        handle(&output, {0x92, 62, 70});
        QCOMPARE(output.getNotesSounding(), (std::vector<BYTE>{60, 60, 62}));
        QCOMPARE(int(output.getVelocityOfNoteSounding(60)), 80); // began last

        handle(&output, {0x83, 60, 0}); // no channel 4 note: nothing ends
        handle(&output, {0x82, 60, 0});
        QVERIFY(output.isNoteSounding(1, 60));
        QVERIFY(!output.isNoteSounding(2, 60));
        QVERIFY(output.isNoteSounding(60));
        QCOMPARE(output.getNotesSounding(), (std::vector<BYTE>{60, 62}));
        QCOMPARE(int(output.getVelocityOfNoteSounding(62)), 70);
        QCOMPARE(int(output.getVelocityOfNoteSounding(1, 60)), 100);
        // By number, the velocity falls back to the channel 1 note, 100, once channel 2's later
        // note has ended.
        QCOMPARE(int(output.getVelocityOfNoteSounding(60)), 100);
        QCOMPARE(int(output.getVelocityOfNoteSounding(2, 60)), 0);
        // One entry per channel and note, each with its own velocity: channel 1 note 60 first,
        // then note 62.
        const std::vector<OutputSoundingNotes::Note> sounding = output.getSoundingNotes();
        QCOMPARE(int(sounding.size()), 2);
        QCOMPARE(int(sounding[0].channel), 1);
        QCOMPARE(int(sounding[0].velocity), 100);
        QCOMPARE(int(sounding[1].note), 62);
        QCOMPARE(int(sounding[1].velocity), 70);

        // A note-on with velocity 0 on channel 1 ends that channel's 60.
        handle(&output, {0x91, 60, 0});
        handle(&output, {0x82, 62, 0});
        QVERIFY(!output.hasNotesSounding());
        QVERIFY(!output.isNoteSounding(60));
    }

    void theLastPatchAlwaysStays()
    {
        MIDIOutput* output = makeOutput({{"P1", "Synth A", 0}});
        QSignalSpy removed(output, &MIDIOutput::midiPatchTargetRemoved);
        // Both removal calls refuse the only patch, with no signal and no modified flag, whatever
        // the second argument.
        output->removeMIDIPatchTarget(output->getMIDIPatchTargetAtIndex(0), true);
        output->removeMIDIPatchTargetsFrom(output->getMIDIPatchTargetAtIndex(0), true);
        QCOMPARE(output->getNumMIDIPatchTargets(), 1);
        QCOMPARE(removed.count(), 0);
        QVERIFY(!output->isModified());
        delete output;
    }

    // Fault guarded: removing "until the list is shorter than the index" goes
    // on removing at an index equal to the count, past the end.
    void removingPatchesFromOneStopsAtTheEnd_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("left");
        // Removing from the first patch takes only it, leaving P2 and P3; from a later patch, it
        // and every patch after it go.
        QTest::newRow("first: only it") << 0 << QStringList{"P2", "P3"};
        QTest::newRow("second: it and the rest") << 1 << QStringList{"P1"};
        QTest::newRow("last: only it") << 2 << QStringList{"P1", "P2"};
    }

    void removingPatchesFromOneStopsAtTheEnd()
    {
        QFETCH(int, from);
        MIDIOutput* output =
            makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 1}, {"P3", "Synth A", 2}});
        QSignalSpy removed(output, &MIDIOutput::midiPatchTargetRemoved);
        output->removeMIDIPatchTargetsFrom(output->getMIDIPatchTargetAtIndex(from), false);
        QTEST(patchNames(output), "left");
        // One removal signal per patch taken out, 3 minus the count left.
        QCOMPARE(removed.count(), 3 - output->getNumMIDIPatchTargets());
        for (const QList<QVariant>& args : std::as_const(removed)) {
            auto* patch = args.at(0).value<MIDIPatchTarget*>();
            // A removed patch leaves the output's ownership, so the test deletes each one it was
            // handed by the signal.
            QVERIFY(patch->parent() == nullptr); // detached, the caller owns it
            delete patch;
        }
        QVERIFY(output->isModified());
        delete output;
    }

    void newPatchesAreNamedAndChannelled_data()
    {
        QTest::addColumn<QList<int>>("existingChannels");
        QTest::addColumn<QString>("requestedPort");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("channel");
        // Existing patches are on "Synth B"; the default output port is
        // "Synth A", the first one not kept out of use.
        QTest::newRow("first patch") << QList<int>{} << ""
                                     << "Patch1"
                                     << "Synth A" << 0;
        // Rows with existing patches take the port from those patches and the channel given by
        // channelAfter of the last one's channel: 15 gives 0, 4 gives 5, 127 gives 0.
        QTest::newRow("after channel 15") << QList<int>{3, 15} << ""
                                          << "Patch3"
                                          << "Synth B" << 0;
        // The name counts up from the number of patches: with one patch present the new one is
        // Patch2.
        QTest::newRow("after channel 4") << QList<int>{4} << ""
                                         << "Patch2"
                                         << "Synth B" << 5;
        QTest::newRow("after any channel") << QList<int>{127} << ""
                                           << "Patch2"
                                           << "Synth B" << 0;
        // A requested port overrides the one taken from the existing patches, while the channel
        // still follows them.
        QTest::newRow("port given") << QList<int>{4} << "Thru Out"
                                    << "Patch2"
                                    << "Thru Out" << 5;
    }

    void newPatchesAreNamedAndChannelled()
    {
        QFETCH(QList<int>, existingChannels);
        QFETCH(QString, requestedPort);
        MIDIOutput output("Out", nullptr);
        for (int channel : existingChannels)
            output.addMIDIPatchTarget(new MIDIPatchTarget("Synth B", BYTE(channel), "x", nullptr));
        QSignalSpy nameEdits(EditRequestManager::GetInstance(),
                             &EditRequestManager::objectNameEditRequested);

        MIDIPatchTarget* patch = output.createNewMIDIPatchTarget(true, requestedPort);

        // The new patch is appended after the existing ones.
        QCOMPARE(output.getIndexOfMIDIPatchTarget(patch), int(existingChannels.size()));
        QTEST(patch->getName(), "name");
        QTEST(patch->getMIDIOutputPortName(), "port");
        QTEST(int(patch->getMIDIChannel()), "channel");
        QCOMPARE(nameEdits.count(), 1);
        // Exactly one name edit is requested, for the new patch.
        QCOMPARE(nameEdits.at(0).at(0).value<QObject*>(), patch);
    }

    void duplicatingAPatchCopiesItRightAfterTheSource()
    {
        MIDIOutput* output =
            makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth B", 3}, {"P3", "Synth A", 2}});
        MIDIPatchTarget* source = output->getMIDIPatchTargetAtIndex(1);
        source->setMessageDelayInMillisecs(40);
        source->setMuted(true);
        source->setColorLabel(2);
        source->addMIDIPatchInitializer(new TestCCInitializer(7, 90));
        QSignalSpy moved(output, &MIDIOutput::midiPatchTargetMovedTo);
        QSignalSpy nameEdits(EditRequestManager::GetInstance(),
                             &EditRequestManager::objectNameEditRequested);

        // The copy gets ".dup" appended to its name and lands right after its source. Its
        // placement is reported by one midiPatchTargetMovedTo signal whose second argument is
        // index 2.
        MIDIPatchTarget* copy = output->duplicateMIDIPatchTarget(source);

        QCOMPARE(patchNames(output), (QStringList{"P1", "P2", "P2.dup", "P3"}));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(1).toInt(), 2);
        QCOMPARE(copy->getMIDIOutputPortName(), QString("Synth B"));
        QCOMPARE(int(copy->getMIDIChannel()), 3);
        QCOMPARE(copy->getMessageDelayInMillisecs(), 40);
        QVERIFY(copy->isMuted());
        QCOMPARE(copy->getColorLabel(), 2);
        QCOMPARE(nameEdits.count(), 1);
        MIDIOutput other("Other", nullptr);
        // A patch owned by a different output is not duplicated and gives nullptr; that output, as
        // its parent, deletes it.
        QVERIFY(output->duplicateMIDIPatchTarget(new MIDIPatchTarget("", 0, "stray", &other)) ==
                nullptr);
        delete output;
    }

    void copyingAllPatchesOfItselfCopiesEachOnce()
    {
        MIDIOutput* output = makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth B", 1}});
        // Copying from itself copies the two patches present at the start, not the ones being
        // added. The copies keep their names and channels unchanged.
        QCOMPARE(output->copyAllPatchesFrom(output), 2);
        QCOMPARE(patchNames(output), (QStringList{"P1", "P2", "P1", "P2"}));
        QCOMPARE(int(output->getMIDIPatchTargetAtIndex(3)->getMIDIChannel()), 1);
        delete output;
    }

    void replacingAPatchKeepsItsPlace()
    {
        MIDIOutput* output =
            makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 1}, {"P3", "Synth A", 2}});
        QPointer<MIDIPatchTarget> old = output->getMIDIPatchTargetAtIndex(1);
        output->replaceMIDIPatchTarget(old, new MIDIPatchTarget("Synth B", 9, "New", nullptr));
        QCOMPARE(patchNames(output), (QStringList{"P1", "New", "P3"}));
        // The replaced patch is scheduled for deferred deletion, so posted DeferredDelete events
        // must run before the QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());

        // A single patch can be replaced too: the new one comes in first.
        MIDIOutput* single = makeOutput({{"Only", "Synth A", 0}});
        // Replacing the only patch works because the new patch is added before the old one goes,
        // so the one-patch minimum is never hit.
        single->replaceMIDIPatchTarget(single->getMIDIPatchTargetAtIndex(0),
                                       new MIDIPatchTarget("Synth A", 0, "Other", nullptr));
        QCOMPARE(patchNames(single), QStringList{"Other"});
        delete output;
        delete single;
    }

    void muteAndSoloOperations()
    {
        MIDIOutput* output =
            makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 1}, {"P3", "Synth A", 2}});
        auto muted = [output] {
            QList<bool> flags;
            for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i)
                flags << output->getMIDIPatchTargetAtIndex(i)->isMuted();
            return flags;
        };
        MIDIPatchTarget* p2 = output->getMIDIPatchTargetAtIndex(1);

        // Muting from P2 mutes P2 and every patch after it, and leaves those before it alone.
        output->setMuteStateFromPatch(p2, true);
        QCOMPARE(muted(), (QList<bool>{false, true, true}));
        // Mutes every other patch and unmutes P2, which was muted by the step before.
        output->muteAllPatchesExcept(p2);
        QCOMPARE(muted(), (QList<bool>{true, false, true}));
        QVERIFY(output->areAllPatchesMutedExcept(p2));
        QVERIFY(!output->areAllPatchesMutedExcept(output->getMIDIPatchTargetAtIndex(0)));
        output->setMuteStateOfAllPatchesTo(false);
        QCOMPARE(muted(), (QList<bool>{false, false, false}));

        MIDIPatchTarget stranger("Synth A", 0, "x", nullptr);
        // A patch not in the list changes no mute flag and is never reported as the only unmuted
        // one.
        output->muteAllPatchesExcept(&stranger);
        output->setMuteStateFromPatch(&stranger, true);
        QCOMPARE(muted(), (QList<bool>{false, false, false}));
        QVERIFY(!output->areAllPatchesMutedExcept(&stranger));
        delete output;
    }

    void colourLabelsFromAPatchOn()
    {
        MIDIOutput* output =
            makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 1}, {"P3", "Synth A", 2}});
        auto labels = [output] {
            QList<int> all;
            for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i)
                all << output->getMIDIPatchTargetAtIndex(i)->getColorLabel();
            return all;
        };
        // With nullptr, the label goes to every patch; with a patch, to it and every patch after
        // it.
        output->setColorLabelsForPatches(4, nullptr);
        QCOMPARE(labels(), (QList<int>{4, 4, 4}));
        output->setColorLabelsForPatches(1, output->getMIDIPatchTargetAtIndex(1));
        QCOMPARE(labels(), (QList<int>{4, 1, 1}));
        output->clearColorLabelsForPatches(output->getMIDIPatchTargetAtIndex(2));
        // Clearing sets the label to -1, from the given patch onward.
        QCOMPARE(labels(), (QList<int>{4, 1, -1}));
        MIDIPatchTarget stranger("", 0, "x", nullptr);
        // For a patch not in the list, clearing starts from the first patch and so clears all.
        output->clearColorLabelsForPatches(&stranger); // not ours: from the first
        QCOMPARE(labels(), (QList<int>{-1, -1, -1}));
        delete output;
    }

    void portAndIncrementingChannelRunsToTheEnd()
    {
        MIDIOutput* output =
            makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 0}, {"P3", "Synth A", 0}});
        // From P2 onward each patch gets the port and channel after channel: P2 takes 15, P3 takes
        // channelAfter(15) = 0. The call returns the next one, channelAfter(0) = 1. P1 is
        // untouched.
        const int next = output->setOutputPortAndIncrementChannelFrom(
            output->getMIDIPatchTargetAtIndex(1), "Synth B", 15);
        QCOMPARE(next, 1);
        QCOMPARE(output->getMIDIPatchTargetAtIndex(0)->getMIDIOutputPortName(), QString("Synth A"));
        QCOMPARE(output->getMIDIPatchTargetAtIndex(1)->getMIDIOutputPortName(), QString("Synth B"));
        QCOMPARE(int(output->getMIDIPatchTargetAtIndex(1)->getMIDIChannel()), 15);
        QCOMPARE(int(output->getMIDIPatchTargetAtIndex(2)->getMIDIChannel()), 0);
        MIDIPatchTarget stranger("", 0, "x", nullptr);
        // For a patch not in the list, nothing changes and the given channel 7 comes back
        // unchanged.
        QCOMPARE(output->setOutputPortAndIncrementChannelFrom(&stranger, "Synth B", 7), 7);
        delete output;
    }

    void rerouteCountsMatches_data()
    {
        QTest::addColumn<int>("oldChannel");
        QTest::addColumn<int>("newChannel");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QStringList>("ports");
        // Patches: Synth A ch 0, Synth A ch 127, Synth B ch 0, Synth A ch 0.
        QTest::newRow("any channel, keep channels")
            << -1 << -1 << 3 << QList<int>{0, 127, 0, 0}
            << QStringList{"Synth B", "Synth B", "Synth B", "Synth B"};
        // A patch on channel 127 is not matched by a request for channel 0, so only P1 and P4
        // move.
        QTest::newRow("channel 0 to 5") << 0 << 5 << 2 << QList<int>{5, 127, 0, 5}
                                        << QStringList{"Synth B", "Synth A", "Synth B", "Synth B"};
        // Old channel 127 matches only the patch on exactly 127, not those on 0.
        QTest::newRow("any channel only by 127")
            << 127 << 2 << 1 << QList<int>{0, 2, 0, 0}
            << QStringList{"Synth A", "Synth B", "Synth B", "Synth A"};
        QTest::newRow("no match") << 9 << 2 << 0 << QList<int>{0, 127, 0, 0}
                                  << QStringList{"Synth A", "Synth A", "Synth B", "Synth A"};
    }

    void rerouteCountsMatches()
    {
        QFETCH(int, oldChannel);
        QFETCH(int, newChannel);
        MIDIOutput* output = makeOutput({{"P1", "Synth A", 0},
                                         {"P2", "Synth A", 127},
                                         {"P3", "Synth B", 0},
                                         {"P4", "Synth A", 0}});
        QTEST(output->rerouteOutputPort("Synth A", oldChannel, "Synth B", newChannel), "count");
        QList<int> channels;
        QStringList ports;
        for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i) {
            channels << output->getMIDIPatchTargetAtIndex(i)->getMIDIChannel();
            ports << output->getMIDIPatchTargetAtIndex(i)->getMIDIOutputPortName();
        }
        QTEST(channels, "channels");
        QTEST(ports, "ports");
        delete output;
    }

    void rerouteCountsUnchangedPatchesToo()
    {
        MIDIOutput* output = makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 3}});
        QSignalSpy modified(output, &BaseMIDIObject::modifiedChangedTo);
        // Rerouting a port onto itself with channels kept still counts both matches. It changes
        // nothing, so modifiedChangedTo never fires.
        QCOMPARE(output->rerouteOutputPort("Synth A", -1, "Synth A", -1), 2);
        QCOMPARE(modified.count(), 0);
        delete output;
    }

    void clearingAnOutputClearsItsPatchesFirst()
    {
        MIDIOutput* output = makeOutput({{"P1", "Synth A", 0}, {"P2", "Synth A", 1}});
        MIDIPatchTarget* p2 = output->getMIDIPatchTargetAtIndex(1);
        QStringList order;
        // modifiedChanged comes before modifiedChangedTo, to which the output
        // listens.
        connect(p2, &BaseMIDIObject::modifiedChanged,
                [&] { order << QString("patch %1").arg(p2->isModified()); });
        connect(output, &BaseMIDIObject::modifiedChangedTo,
                [&](bool m) { order << QString("output %1").arg(m); });

        p2->setMessageDelayInMillisecs(10);
        QCOMPARE(order, (QStringList{"patch 1", "output 1"}));
        // Another edit while both flags are set emits nothing more.
        p2->setMIDIChannel(4); // both already set: nothing rises
        QCOMPARE(order.size(), 2);
        // Clearing the output clears its patches too, each patch reported before the output.
        output->setModified(false);
        QCOMPARE(order, (QStringList{"patch 1", "output 1", "patch 0", "output 0"}));
        delete output;
    }
};

QTEST_MAIN(MIDIOutputTest)
#include "MIDIOutputTest.moc"
