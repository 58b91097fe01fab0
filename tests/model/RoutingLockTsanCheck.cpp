// Proves that ThreadSanitizer sees the routing lock, so its silence on the
// stress test means something. Built only with -DPLEXWYN_TSAN=ON.
//
//   RoutingLockTsanCheck locked    a receive thread delivers through the port
//                                  manager (routing lock held) while the GUI
//                                  thread edits the input: no report.
//   RoutingLockTsanCheck unlocked  the same pass with the lock left out, as a
//                                  forgotten lock would be: ThreadSanitizer
//                                  must report a data race.

#include "ModelTestRig.h"

#include "midi/MIDIPortIOManager.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRouteInputMessageHandler.h"
#include "model/MIDIRoutingSetup.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool unlocked = argc > 1 && std::strcmp(argv[1], "unlocked") == 0;
    ModelTestRig::setUp();

    // An input without outputs: the pass reads the channel and the activation
    // fields and stores the controller values, and takes no other lock, so
    // leaving the routing lock out races but cannot deadlock.
    MIDIRoutingSetup setup("S", nullptr);
    auto* route = new MIDIRoute("Keys In", AnyMIDIChannel, "In", &setup);
    setup.addMIDIRoute(route);
    MIDIRouteInputMessageHandler bareHandler(route);

    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        midiMessage_t controller{0xB0, 7, 0};
        for (int i = 0; !stop.load(); ++i) {
            controller[2] = BYTE(i & 0x7F);
            if (unlocked)
                bareHandler.handleMIDIInputMessage(0, &controller);
            else
                MIDIPortIOManager::GetInstance()->simulateInputMessage(
                    ModelTestRig::inputPortIndex("Keys In"), 0, &controller);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        route->setMIDIChannel(i % 2 ? AnyMIDIChannel : BYTE(0));
        route->setOutputActivationMethod(i % 3);
        (void)route->getLastCCValue(7);
    }
    stop = true;
    receiver.join();
    std::puts(unlocked ? "unlocked pass done" : "locked pass done");
    return 0;
}
