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
#include <functional>

namespace {
std::atomic<int> sends{0};

// Counts instead of recording: a recording tap would allocate itself.
void countingTap(int, const midiMessage_t&, void*)
{
    ++sends;
}

// One input on "Keys In" whose outputs are switched by notes 36, 37, ...,
// each with one patch on "Synth A", on its own channel, dressed by the test.
class KeyswitchedSetup
{
public:
    KeyswitchedSetup(int outputs, const std::function<void(MIDIPatchTarget*)>& dress)
        : setup("S", nullptr), route(new MIDIRoute("Keys In", 0, "In", &setup))
    {
        for (int i = 0; i < outputs; ++i) {
            auto* output = new MIDIOutput(QString("O%1").arg(i), route);
            output->setMainActivationValue(BYTE(36 + i));
            auto* patch = new MIDIPatchTarget("Synth A", BYTE(i), "P", nullptr);
            dress(patch);
            output->addMIDIPatchTarget(patch);
            route->addMIDIOutput(output);
        }
        setup.addMIDIRoute(route);
        message.reserve(3);
    }

    // As the port's receive thread would deliver it.
    void play(BYTE status, BYTE data1, BYTE data2)
    {
        message.assign({status, data1, data2});
        MIDIPortIOManager::GetInstance()->simulateInputMessage(0, 0, &message);
    }

    // Runs the round once to warm up, then ten times counting: the sends
    // they made and the allocations.
    long allocationsOver(const std::function<void()>& round, int& sent)
    {
        round();
        const int sendsBefore = sends;
        AllocationCounter::start();
        for (int i = 0; i < 10; ++i)
            round();
        const long allocations = AllocationCounter::stop();
        sent = sends - sendsBefore;
        return allocations;
    }

    MIDIRoutingSetup setup;
    MIDIRoute* route;

private:
    midiMessage_t message;
};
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
        KeyswitchedSetup keys(3, [](MIDIPatchTarget* patch) {
            patch->addMIDIPatchInitializer(createVolumeInitializer(BYTE(100), nullptr));
        });
        int sent = 0;
        const long allocations = keys.allocationsOver(
            [&] {
                for (BYTE keyswitch : {BYTE(37), BYTE(38), BYTE(36)}) {
                    keys.play(0x90, keyswitch, 100); // switches, consumed
                    keys.play(0x80, keyswitch, 0);
                    keys.play(0x90, 60, 100);
                    keys.play(0x90, 64, 90);
                    keys.play(0x80, 60, 0);
                    keys.play(0x80, 64, 0);
                }
            },
            sent);

        QCOMPARE(keys.route->getActiveMIDIOutput(), keys.route->getMIDIOutputAtIndex(0));
        // Per round and switch: the initializer, the keyswitch's release
        // and the four notes.
        QCOMPARE(sent, 10 * 3 * (1 + 1 + 4));
        QCOMPARE(allocations, 0L);
    }

    // The player's pedal follows the output where it pressed a hold pedal,
    // after a switch, through that output's chain: a reversed pedal set
    // right by CC Map, pressed on one output and let up on the other.
    void aPedalFollowedAfterASwitchDoesNotAllocate()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        KeyswitchedSetup keys(2, [](MIDIPatchTarget* patch) {
            MIDIDataTransform* reverse = patch->createNewMIDIDataTransform("CC Map");
            reverse->setByte1(64);
            reverse->invertMapping();
        });
        int sent = 0;
        const long allocations = keys.allocationsOver(
            [&] {
                keys.play(0x90, 37, 100); // to O1
                keys.play(0xB0, 64, 0);   // pressed on O1's channel
                keys.play(0x90, 36, 100); // to O0
                keys.play(0xB0, 64, 127); // let up on O0's channel, and followed to O1's
            },
            sent);

        // Per round: the press, the release where O0 plays it, the lift
        // where O1 pressed it.
        QCOMPARE(sent, 10 * 3);
        QVERIFY(!keys.route->getMIDIOutputAtIndex(1)->isPedalDown(0, 64));
        QCOMPARE(allocations, 0L);
    }
};

QTEST_MAIN(EngineAllocationTest)
#include "EngineAllocationTest.moc"
