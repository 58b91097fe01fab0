// The receive path must not allocate once it is warm: not for notes through a
// patch, and not for a keyswitch that changes the active output (which
// sends the initializers and clears the other outputs' flags). Guards the
// list of deactivated outputs that a switch used to build on the heap.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "support/AllocationCounter.h"

#include <QTest>

#include <atomic>

namespace {
std::atomic<int> sends{0};

// Counts instead of recording: a recording tap would allocate itself.
void countingTap(int, const midiMessage_t&, void*)
{
    ++sends;
}
} // namespace

class EngineAllocationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MIDIPortInfo::setInstanceBeforeFirstUse(new MIDIPortInfo({"Keys In"}, {"Synth A"}));
        MIDIPortIOManager::GetInstance()->setSendTap(&countingTap, nullptr);
        registerBuiltInTransforms();
    }

    void notesAndKeyswitchesDoNotAllocate()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", 0, "In", &setup);
        for (int i = 0; i < 3; ++i) {
            auto* output = new MIDIOutput(QString("O%1").arg(i), route);
            output->setMainActivationValue(BYTE(36 + i));
            auto* patch = new MIDIPatchTarget("Synth A", BYTE(i), "P", nullptr);
            patch->addMIDIPatchInitializer(createVolumeInitializer(BYTE(100), nullptr));
            output->addMIDIPatchTarget(patch);
            route->addMIDIOutput(output);
        }
        setup.addMIDIRoute(route);

        MIDIPortIOManager* ports = MIDIPortIOManager::GetInstance();
        midiMessage_t message;
        message.reserve(3);
        auto play = [&](BYTE status, BYTE data1, BYTE data2) {
            message.assign({status, data1, data2});
            ports->simulateInputMessage(0, 0, &message);
        };
        auto round = [&] {
            for (BYTE keyswitch : {BYTE(37), BYTE(38), BYTE(36)}) {
                play(0x90, keyswitch, 100); // switches, consumed
                play(0x80, keyswitch, 0);
                play(0x90, 60, 100);
                play(0x90, 64, 90);
                play(0x80, 60, 0);
                play(0x80, 64, 0);
            }
        };

        round(); // warm-up
        const int sendsBefore = sends;
        AllocationCounter::start();
        for (int i = 0; i < 10; ++i)
            round();
        const long allocations = AllocationCounter::stop();

        QCOMPARE(route->getActiveMIDIOutput(), route->getMIDIOutputAtIndex(0));
        // Per round and switch: the initializer, the keyswitch's release
        // and the four notes.
        QCOMPARE(sends - sendsBefore, 10 * 3 * (1 + 1 + 4));
        QCOMPARE(allocations, 0L);
    }

    // The player's pedal follows the output where it pressed a hold pedal,
    // after a switch, through that output's chain: a reversed pedal set
    // right by CC Map, pressed on one output and let up on the other.
    void aPedalFollowedAfterASwitchDoesNotAllocate()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        MIDIRoutingSetup setup("S", nullptr);
        auto* route = new MIDIRoute("Keys In", 0, "In", &setup);
        for (int i = 0; i < 2; ++i) {
            auto* output = new MIDIOutput(QString("O%1").arg(i), route);
            output->setMainActivationValue(BYTE(36 + i));
            auto* patch = new MIDIPatchTarget("Synth A", BYTE(i), "P", nullptr);
            MIDIDataTransform* reverse = patch->createNewMIDIDataTransform("CC Map");
            reverse->setByte1(64);
            reverse->invertMapping();
            output->addMIDIPatchTarget(patch);
            route->addMIDIOutput(output);
        }
        setup.addMIDIRoute(route);

        MIDIPortIOManager* ports = MIDIPortIOManager::GetInstance();
        midiMessage_t message;
        message.reserve(3);
        auto play = [&](BYTE status, BYTE data1, BYTE data2) {
            message.assign({status, data1, data2});
            ports->simulateInputMessage(0, 0, &message);
        };
        auto round = [&] {
            play(0x90, 37, 100); // to O1
            play(0xB0, 64, 0);   // pressed on O1's channel
            play(0x90, 36, 100); // to O0
            play(0xB0, 64, 127); // let up on O0's channel, and followed to O1's
        };

        round(); // warm-up
        const int sendsBefore = sends;
        AllocationCounter::start();
        for (int i = 0; i < 10; ++i)
            round();
        const long allocations = AllocationCounter::stop();

        // Per round: the press, the release where O0 plays it, the lift
        // where O1 pressed it.
        QCOMPARE(sends - sendsBefore, 10 * 3);
        QVERIFY(!route->getMIDIOutputAtIndex(1)->isPedalDown(0, 64));
        QCOMPARE(allocations, 0L);
    }
};

QTEST_MAIN(EngineAllocationTest)
#include "EngineAllocationTest.moc"
