// A pass runs on a receive thread for every message: once the pass list has
// its capacity, the transforms must not allocate (generated messages come
// from each transform's own pool). And since a setup may hold a great many
// transforms, what a transform sets up front stays small.

#include "TransformPassRunner.h"
#include "processing/InitializerRegistry.h"
#include "support/AllocationCounter.h"

#include <QTest>

#include <memory>
#include <vector>

class TransformPassAllocationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    // Fault guarded: every transform made kilobyte-sized note tables and
    // eight message buffers when it was made, so a file of 100,000 Velocity
    // Filters took 811 MB before any widget. A transform or initializer of
    // any kind, the object itself included, stays under a kilobyte.
    void everyKindIsSmall_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("transform");
        TransformRegistry* transforms = TransformRegistry::GetInstance();
        for (const QString& category : transforms->getTransformCategoryNames()) {
            for (TransformRegistryEntry* entry :
                 transforms->getTransformRegEntriesInCategory(category))
                QTest::newRow(qPrintable(entry->getName())) << entry->getName() << true;
        }
        for (const char* kind :
             {"Note On", "Note Off", "Program Change", "Volume", "CC", "Pitch Bend"})
            QTest::newRow(kind) << QString(kind) << false;
    }

    void everyKindIsSmall()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        QFETCH(QString, kind);
        QFETCH(bool, transform);
        auto make = [&]() -> QObject* {
            if (transform)
                return createMIDIDataTransformOfType(kind, nullptr);
            return createMIDIPatchInitializerOfType(kind, nullptr);
        };
        delete make(); // whatever the first of a kind sets up once

        constexpr int Count = 100;
        std::vector<std::unique_ptr<QObject>> made;
        made.reserve(Count);
        AllocationCounter::start();
        for (int i = 0; i < Count; ++i)
            made.emplace_back(make());
        AllocationCounter::stop();
        QVERIFY(made.back() != nullptr);
        const long bytesEach = AllocationCounter::bytes() / Count;
        qInfo("%s: %ld bytes", qPrintable(kind), bytesEach);
        QVERIFY2(bytesEach < 1024, qPrintable(QString::number(bytesEach)));
    }

    // Fault guarded: a kind that made its generated-message buffers in its
    // first pass allocated there unseen, because a warm-up pass ran before
    // the count and the chain named only the kinds there were. So every
    // registered kind is counted from its first pass, alone with its
    // defaults (which make the generating kinds generate on these messages)
    // and in a chain of every kind with other parameters; only the
    // Inspector is left out, whose text is built per pass.
    void passesDoNotAllocate_data()
    {
        QTest::addColumn<QString>("chain");
        TransformRegistry* transforms = TransformRegistry::GetInstance();
        for (const QString& category : transforms->getTransformCategoryNames()) {
            for (TransformRegistryEntry* entry :
                 transforms->getTransformRegEntriesInCategory(category)) {
                if (entry->getName() != QLatin1String("Inspector"))
                    QTest::newRow(qPrintable(entry->getName())) << entry->getName();
            }
        }
        QTest::newRow("every kind in a chain")
            << "Transpose {int1=2} > Converge On Note > Velocity Map > Velocity To CC > "
               "Velocity From CC > Make Monophonic > Note Filter {filter=70} > Velocity Filter > "
               "Velocity Variation > Change CC# > CC Map > CC Copy > CC Copy {byte1=11 byte2=12} > "
               "Ignore CC {byte1=100} > Invert Pitch Change > Pitch Change To CC > "
               "Channel Aftertouch To CC > Ignore Channel Aftertouch > Ignore All Notes {bypass}";
    }

    void passesDoNotAllocate()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        QFETCH(QString, chain);
        TransformPassRunner made(chain);
        QVERIFY(made.isValid());
        std::vector<MIDIDataTransform*> transforms;
        for (int i = 0; i < int(chain.count(" > ")) + 1; ++i)
            transforms.push_back(made.at(i));

        const midiMessage_t incoming[] = {{0x90, 60, 100}, {0x90, 64, 10}, {0x80, 60, 0},
                                          {0xB0, 1, 50},   {0xB0, 11, 7},  {0xE0, 0, 64},
                                          {0xD0, 80},      {0x90, 70, 90}, {0x80, 64, 0}};
        midiMessage_t work;
        work.reserve(3);
        midiMessageList_t list;
        list.reserve(256);
        {
            RoutingLock::Locker warmUpTheLockOnly;
        }

        int handled = 0;
        auto pass = [&](const midiMessage_t& m) {
            RoutingLock::Locker locker;
            work = m; // fits the reserved room
            list.clear();
            list.push_back(&work);
            for (MIDIDataTransform* t : transforms)
                if (!t->isBypassed())
                    t->transformWhatYouCan(&list);
            handled += int(list.size());
            list.clear();
        };

        AllocationCounter::start();
        for (int round = 0; round < 50; ++round)
            for (const midiMessage_t& m : incoming)
                pass(m);
        const long allocations = AllocationCounter::stop();
        QCOMPARE(allocations, 0L);
        QVERIFY(handled > 0);
    }
};

QTEST_MAIN(TransformPassAllocationTest)
#include "TransformPassAllocationTest.moc"
