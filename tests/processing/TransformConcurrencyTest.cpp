// Passes on a second thread, as a receive thread runs them, while the GUI
// thread edits the same transforms live. Under ThreadSanitizer
// (-DPLEXWYN_TSAN=ON) this is also the data-race check of the transforms.

#include "TransformPassRunner.h"

#include "midi/AppPrefs.h"
#include "model/HeldNoteValues.h"

#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

class TransformConcurrencyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        removeAllPrefValues();
        registerBuiltInTransforms();
    }

    // A player holds and releases notes while the musician edits the chain.
    // Whatever the edits, every note the instrument was sent must end: the
    // Note Offs follow their Note Ons through transposition changes, filter
    // toggles and un-bypassing.
    void liveEditsDuringPassesLeaveNoNoteSounding()
    {
        TransformPassRunner runner("Note Filter > Transpose > Ignore All Notes {bypass} > "
                                   "Velocity From CC > CC Map > Inspector");
        QVERIFY(runner.isValid());
        auto* filter = dynamic_cast<NoteFilter*>(runner.at(0));
        MIDIDataTransform* transpose = runner.at(1);
        MIDIDataTransform* blocker = runner.at(2);
        MIDIDataTransform* fromCC = runner.at(3);
        MIDIDataTransform* ccMap = runner.at(4);
        auto* inspector = dynamic_cast<MessageInspector*>(runner.at(5));

        std::array<int, 16 * 128> sounding{}; // what the instrument plays
        std::atomic<bool> badByte{false};
        std::atomic<int> passes{0};
        std::atomic<bool> finished{false};

        // A plain thread, so a sanitizer build sees its start and its join.
        std::thread player([&] {
            QRandomGenerator random(42);
            std::array<bool, 128> held{};
            int numHeld = 0;
            auto play = [&](const midiMessage_t& m) {
                for (const midiMessage_t& sent : runner.pass(m)) {
                    for (size_t b = 1; b < sent.size(); ++b)
                        if (sent[b] > 127)
                            badByte = true;
                    const int key = getMIDIChannelIndex(const_cast<midiMessage_t*>(&sent)) * 128 +
                                    (sent.size() > 1 ? sent[1] & 0x7F : 0);
                    midiMessage_t copy = sent;
                    if (isNoteOnMessage(&copy))
                        ++sounding[key];
                    else if (isNoteOffMessage(&copy) && sounding[key] > 0)
                        --sounding[key];
                }
                ++passes;
            };
            for (int i = 0; i < 20000; ++i) {
                if (random.bounded(8) == 0) {
                    // Values from 1: a velocity of 0 would be a Note Off.
                    play({0xB0, BYTE(random.bounded(2) ? 1 : 7), BYTE(random.bounded(1, 128))});
                    continue;
                }
                // No more keys held than a transform remembers: past that the
                // key held longest is forgotten and its release, after a
                // transposition change, ends another number, which only the
                // patch's own record (not in this harness) still ends.
                BYTE note = BYTE(random.bounded(40, 90));
                if (!held[note] && numHeld == HeldNoteValues::Capacity)
                    note = BYTE(std::find(held.cbegin(), held.cend(), true) - held.cbegin());
                if (held[note])
                    play({0x80, note, 0x40});
                else
                    play({0x90, note, 0x64});
                held[note] = !held[note];
                numHeld += held[note] ? 1 : -1;
            }
            for (int note = 0; note < 128; ++note)
                if (held[note])
                    play({0x80, BYTE(note), 0x40});
            finished = true;
        });

        QRandomGenerator random(7);
        QString text;
        while (!finished) {
            switch (random.bounded(10)) {
            case 0:
                filter->toggleNoteAcceptance(BYTE(random.bounded(40, 90)));
                break;
            case 1:
                if (random.bounded(20) == 0)
                    random.bounded(2) ? filter->acceptAllNotes() : filter->filterOutAllNotes();
                break;
            case 2:
                transpose->setInt1(random.bounded(-5, 6));
                break;
            case 3:
                transpose->setInt2(random.bounded(-1, 2));
                break;
            case 4:
                blocker->toggleBypass();
                break;
            case 5:
                ccMap->invertMapping();
                break;
            case 6:
                ccMap->setByte1(BYTE(random.bounded(2) ? 1 : 7));
                break;
            case 7:
                text = inspector->getMostRecentMessageDescriptions();
                (void)fromCC->getByte2();
                break;
            case 8:
                setStringPrefValue(PrefKeys::MiddleCName, random.bounded(2) ? "C3" : "C4");
                break;
            default:
                fromCC->setByte1(BYTE(random.bounded(2) ? 1 : 7));
                break;
            }
            QThread::yieldCurrentThread();
        }
        player.join();

        QVERIFY(passes > 20000);
        QVERIFY(!badByte);
        for (int key = 0; key < 16 * 128; ++key)
            QVERIFY2(sounding[key] == 0, qPrintable(QString("note %1 stuck").arg(key % 128)));
    }
};

QTEST_MAIN(TransformConcurrencyTest)
#include "TransformConcurrencyTest.moc"
