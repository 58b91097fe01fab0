// A pass runs on a receive thread for every message: once the pass list has
// its capacity, the transforms must not allocate (generated messages come
// from each transform's own pool).

#include "TransformPassRunner.h"
#include "support/AllocationCounter.h"

#include <QTest>

class TransformPassAllocationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerBuiltInTransforms(); }

    void passesDoNotAllocate()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        // Every kind except the Inspector, whose text is built per pass.
        TransformPassRunner chain(
            "Transpose {int1=2} > Converge On Note > Velocity Map > Velocity To CC > "
            "Velocity From CC > Make Monophonic > Note Filter {filter=70} > Velocity Filter > "
            "Velocity Variation > Change CC# > CC Map > CC Copy > CC Copy {byte1=11 byte2=12} > "
            "Ignore CC {byte1=100} > Invert Pitch Change > Pitch Change To CC > "
            "Channel Aftertouch To CC > Ignore Channel Aftertouch > Ignore All Notes {bypass}");
        QVERIFY(chain.isValid());
        std::vector<MIDIDataTransform*> transforms;
        for (int i = 0; i < 19; ++i)
            transforms.push_back(chain.at(i));

        const midiMessage_t incoming[] = {{0x90, 60, 100}, {0x90, 64, 10}, {0x80, 60, 0},
                                          {0xB0, 1, 50},   {0xB0, 11, 7},  {0xE0, 0, 64},
                                          {0xD0, 80},      {0x90, 70, 90}, {0x80, 64, 0}};
        midiMessage_t work;
        work.reserve(3);
        midiMessageList_t list;
        list.reserve(256);

        int sent = 0;
        auto pass = [&](const midiMessage_t& m) {
            RoutingLock::Locker locker;
            work = m; // fits the reserved room
            list.clear();
            list.push_back(&work);
            for (MIDIDataTransform* t : transforms)
                if (!t->isBypassed())
                    t->transformWhatYouCan(&list);
            sent += int(list.size());
            list.clear();
        };

        for (const midiMessage_t& m : incoming) // warm-up
            pass(m);
        AllocationCounter::start();
        for (int round = 0; round < 50; ++round)
            for (const midiMessage_t& m : incoming)
                pass(m);
        const long allocations = AllocationCounter::stop();
        QCOMPARE(allocations, 0L);
        QVERIFY(sent > 0);
    }
};

QTEST_MAIN(TransformPassAllocationTest)
#include "TransformPassAllocationTest.moc"
