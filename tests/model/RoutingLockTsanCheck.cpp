// Proves that the ThreadSanitizer build watches the routing lock both ways,
// so the stress test's silence means something. Built only with
// -DPLEXWYN_TSAN=ON, which keeps the assertions live.
//
//   RoutingLockTsanCheck locked    a receive thread delivers through the port
//                                  manager (routing lock held), keyswitches
//                                  among its messages, while the GUI thread
//                                  calls every setter of state a pass reads
//                                  (of the setup, the input, its outputs,
//                                  patches, transforms and initializers) and
//                                  takes the input out of its setup and puts
//                                  it back: no report, and no lock claim
//                                  fails. Each of those setters claims the
//                                  lock where it writes, so one whose lock
//                                  went missing stops this run at once, where
//                                  ThreadSanitizer alone would need a pass to
//                                  read that field at that very moment.
//   RoutingLockTsanCheck unlocked  the same pass with the lock left out, as a
//                                  forgotten lock would be, in a child
//                                  process: the engine's lock assertion
//                                  must stop it.
//   RoutingLockTsanCheck race      a transform's step of the pass, which
//                                  claims no lock of its own, run without
//                                  the lock while the GUI thread edits the
//                                  transform's value map: ThreadSanitizer
//                                  must report a data race.

#include "ModelTestRig.h"

#include "midi/MIDIPortIOManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRouteInputMessageHandler.h"
#include "model/MIDIRoutingSetup.h"
#include "processing/TransformImplementations.h"

#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// The assertion ends its process, which ctest would count as a crash
// whatever the output: the pass runs in a child, and this one tells.
int unlockedPassIsStopped()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("unlocked-pass")});
    if (!child.waitForFinished(60000)) {
        std::puts("the unlocked pass did not end");
        return 1;
    }
    const QByteArray output = child.readAll();
    if (child.exitStatus() == QProcess::CrashExit &&
        output.contains("ASSERT: \"RoutingLock::isHeldByCurrentThread()\"")) {
        std::puts("the lock assertion stopped the unlocked pass");
        return 0;
    }
    std::printf("the unlocked pass was not stopped by the lock assertion:\n%s\n",
                output.constData());
    return 1;
}

// One edit through every setter of what a pass reads, each leaving things
// as a pass can still route them (the activation method a keyswitch, the
// input on its port in the end). GUI thread.
void editEverything(int i, MIDIRoutingSetup& setup, MIDIRoute* route, MIDIOutput* output,
                    MIDIPatchTarget* patch, MIDIDataTransform* velocityMap)
{
    const auto value = [i](int offset) { return BYTE((i + offset) % 128); };

    // The setup and the input, which stops receiving (with a keyswitch on
    // its way now and then) and starts again.
    setup.setActiveRoute(i % 2 ? nullptr : route);
    setup.setActiveRoute(route);
    if (i % 4 == 0) {
        setup.removeMIDIRoute(route, false);
        setup.addMIDIRoute(route);
    }
    route->setMIDIChannel(i % 2 ? AnyMIDIChannel : BYTE(0));
    route->setMIDIInputPortNameAndChannel("Pads In", 1);
    route->setMIDIInputPortNameAndChannel("Keys In", AnyMIDIChannel);
    route->setOutputActivationSpecificity(i % 2);
    route->setOutputActivationSpecificity(MIDIRoute::OutputActivationValueSpecific);
    route->setOutputActivationMethod(1 + i % 3);
    route->setOutputActivationMethod(MIDIRoute::ActivationMethodKeyswitch);

    // The outputs: values, the list, the active one.
    auto* extra = new MIDIOutput("Extra", route);
    extra->setMainActivationValue(value(0));
    extra->setActivationRangeValue(value(5));
    route->addMIDIOutput(extra);
    route->moveMIDIOutputToIndex(extra, 0);
    extra->setActive(true);
    output->setActive(true);
    route->removeMIDIOutput(extra, true);
    output->setActivationRangeValue(value(3));
    output->setMainActivationValue(24);
    output->setActivationRangeValue(24);

    // The patches: delay (while no message reaches the patch: one queued
    // behind a delay waits for the event loop, and so would every later
    // one), the list, mute, port, channel.
    auto* extraPatch = new MIDIPatchTarget("Synth B", 3, "Extra", nullptr);
    extraPatch->setMessageDelayType(MIDIPatchTarget::RandomDelay);
    extraPatch->setMessageDelayInMillisecs(1 + i % 3);
    output->addMIDIPatchTarget(extraPatch);
    output->moveMIDIPatchTargetToIndex(extraPatch, 0);
    output->removeMIDIPatchTarget(extraPatch, true);
    patch->setMuted(true);
    patch->setMuted(false);
    patch->setMIDIChannel(BYTE(i % 16));
    patch->setMIDIOutputPortName("Synth B");
    patch->setMIDIOutputPortNameAndChannel("Synth A", AnyMIDIChannel);

    // The transforms: the chain, bypass, parameters, value maps, a kind's
    // own settings.
    MIDIDataTransform* transpose = patch->createNewMIDIDataTransform("Transpose");
    patch->moveMIDIDataTransformToIndex(transpose, 0);
    transpose->setBypassed(true);
    transpose->setBypassed(false);
    transpose->setInt1(i % 25 - 12);
    transpose->setInt2(i % 2);
    transpose->setByte1(value(1));
    transpose->setByte2(value(2));
    transpose->setByte3(value(3));
    patch->removeMIDIDataTransform(transpose, true);
    auto* filter = qobject_cast<NoteFilter*>(patch->createNewMIDIDataTransform("Note Filter"));
    filter->toggleNoteAcceptance(value(0));
    filter->toggleNoteAcceptance(value(0));
    patch->removeMIDIDataTransform(filter, true);
    velocityMap->setMapValueAt(BYTE(1 + i % 127), value(0));
    velocityMap->invertMapping();
    velocityMap->setMappingToDefault();

    // The initializers: the list and their parameters.
    MIDIPatchInitializer* cc = patch->createNewMIDIPatchInitializer("CC");
    patch->moveMIDIPatchInitializerToIndex(cc, 0);
    cc->setByte1(value(7));
    cc->setByte2(value(8));
    cc->setByte3(value(9));
    cc->setInt1(i % 3);
    patch->removeMIDIPatchInitializer(cc, true);

    // What was removed goes now, as the event loop would have it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "locked";
    if (std::strcmp(mode, "unlocked") == 0)
        return unlockedPassIsStopped();
    ModelTestRig::setUp();

    // An input switched by keyswitches 24 and 26, with two outputs; the
    // first holds a patch that maps velocities. No delay: the pass takes no
    // lock but the routing lock and the patch's own, nested inside it.
    MIDIRoutingSetup setup("S", nullptr);
    auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
    auto* output = new MIDIOutput("Out", route);
    auto* patch = new MIDIPatchTarget("Synth A", AnyMIDIChannel, "P", nullptr);
    MIDIDataTransform* velocityMap = patch->createNewMIDIDataTransform("Velocity Map");
    output->setMainActivationValue(24);
    output->addMIDIPatchTarget(patch);
    route->addMIDIOutput(output);
    auto* other = new MIDIOutput("Other", route);
    other->setMainActivationValue(26);
    auto* otherPatch = new MIDIPatchTarget("Synth B", 1, "Q", nullptr);
    otherPatch->createNewMIDIPatchInitializer("Program Change");
    other->addMIDIPatchTarget(otherPatch);
    route->addMIDIOutput(other);
    setup.addMIDIRoute(route);
    MIDIRouteInputMessageHandler bareHandler(route);

    std::atomic<bool> stop{false};
    // Counted relaxed, which orders nothing for ThreadSanitizer: the edits
    // go on until the receiver has taken turns beside them. Fault guarded:
    // on a busy machine the receiver was first scheduled after the 2,000
    // edits, saw `stop` at once (an acquire that orders everything before
    // it) and never raced, so the unlocked pass went unreported.
    std::atomic<int> turns{0};
    std::thread receiver([&] {
        midiMessage_t controller{0xB0, 7, 0};
        midiMessage_t note{0x90, 60, 1};
        midiMessage_t keyswitch{0x90, 24, 100};
        midiMessageList_t pass;
        for (int i = 0; !stop.load(); ++i) {
            turns.fetch_add(1, std::memory_order_relaxed);
            controller[2] = BYTE(i & 0x7F);
            note[2] = BYTE(1 + i % 127);
            if (std::strcmp(mode, "unlocked-pass") == 0) {
                bareHandler.handleMIDIInputMessage(0, &controller);
            } else if (std::strcmp(mode, "race") == 0) {
                pass.assign(1, &note);
                velocityMap->transformWhatYouCan(&pass);
            } else {
                const int keys = ModelTestRig::inputPortIndex("Keys In");
                MIDIPortIOManager::GetInstance()->simulateInputMessage(keys, 0, &controller);
                MIDIPortIOManager::GetInstance()->simulateInputMessage(keys, 0, &note);
                keyswitch[1] = BYTE(i % 2 ? 24 : 26);
                MIDIPortIOManager::GetInstance()->simulateInputMessage(keys, 0, &keyswitch);
            }
        }
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A sweep through every setter costs as much as many single edits.
    const int edits = std::strcmp(mode, "locked") == 0 ? 1000 : 2000;
    for (int i = 0; i < edits || (turns.load(std::memory_order_relaxed) < 200 &&
                                  std::chrono::steady_clock::now() < giveUp);
         ++i) {
        if (std::strcmp(mode, "locked") == 0) {
            editEverything(i, setup, route, output, patch, velocityMap);
        } else {
            route->setMIDIChannel(i % 2 ? AnyMIDIChannel : BYTE(0));
            route->setOutputActivationMethod(i % 3);
            velocityMap->setMapValueAt(BYTE(1 + i % 127), BYTE(i % 128));
        }
        (void)route->getLastCCValue(7);
        if (i % 100 == 0)
            ModelTestRig::get().clearSent();
    }
    stop = true;
    receiver.join();
    std::printf("%s pass done\n", mode);
    return 0;
}
