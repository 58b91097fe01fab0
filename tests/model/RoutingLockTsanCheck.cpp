// Proves that the ThreadSanitizer build watches the routing lock both ways,
// so the stress test's silence means something. Built only with
// -DPLEXWYN_TSAN=ON, which keeps the assertions live.
//
//   RoutingLockTsanCheck locked    a receive thread delivers through the port
//                                  manager (routing lock held) while the GUI
//                                  thread edits the input and its transform:
//                                  no report.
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
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRouteInputMessageHandler.h"
#include "model/MIDIRoutingSetup.h"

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "locked";
    if (std::strcmp(mode, "unlocked") == 0)
        return unlockedPassIsStopped();
    ModelTestRig::setUp();

    // An input with one output and one patch that maps velocities. No
    // delay: the pass takes no lock but the routing lock and the patch's
    // own, nested inside it.
    MIDIRoutingSetup setup("S", nullptr);
    auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
    auto* output = new MIDIOutput("Out", route);
    auto* patch = new MIDIPatchTarget("Synth A", AnyMIDIChannel, "P", nullptr);
    MIDIDataTransform* velocityMap = patch->createNewMIDIDataTransform("Velocity Map");
    output->addMIDIPatchTarget(patch);
    route->addMIDIOutput(output);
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
            }
        }
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 2000 || (turns.load(std::memory_order_relaxed) < 200 &&
                                 std::chrono::steady_clock::now() < giveUp);
         ++i) {
        route->setMIDIChannel(i % 2 ? AnyMIDIChannel : BYTE(0));
        route->setOutputActivationMethod(i % 3);
        velocityMap->setMapValueAt(BYTE(1 + i % 127), BYTE(i % 128));
        (void)route->getLastCCValue(7);
        if (i % 100 == 0)
            ModelTestRig::get().clearSent();
    }
    stop = true;
    receiver.join();
    std::printf("%s pass done\n", mode);
    return 0;
}
