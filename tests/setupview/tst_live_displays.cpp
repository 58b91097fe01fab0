// What the window shows of a live stream with every display open: the
// activity lights of the input, the output and each transform editor, the
// value maps' highlights, the note filter's keys, the Inspector's log and the
// keyboard panel's keys and handles. The engine records what they show, and
// they look once per event-loop turn.
//
// Regression: every display took one queued event per message (a blink, a
// value, a note), so a dense stream kept the window busy with them and cost
// the receive thread many allocations per message.

#include "editors/MessageInspectorWidget.h"
#include "editors/TransformDialogManager.h"
#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIUtils.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/ModelMetaTypes.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "support/AllocationCounter.h"
#include "support/LiveDisplays.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/CurrentRouteKeyboardWidget.h"
#include "widgets/KeyWidget.h"
#include "widgets/LabeledValueMappingWidget.h"
#include "widgets/MIDICCSlider.h"
#include "widgets/PitchBendSlider.h"

#include <QDialog>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString KeysPort = QStringLiteral("Keys In");
const QString SynthPort = QStringLiteral("Synth A");

const QStringList EditableKinds = transformKindsWithEditors();

std::atomic<int> sends{0};

// Counts instead of recording: a recording tap would allocate itself.
void countingTap(int, const midiMessage_t&, void*)
{
    ++sends;
}

// Counts the events the GUI thread takes: the displays' notices, and queued
// calls to anything else.
class EventCounter : public QObject
{
public:
    int notices = 0;
    int queuedCalls = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == LiveDisplayNotifier::GetInstance())
            ++notices;
        else if (event->type() == QEvent::MetaCall)
            ++queuedCalls;
        return false;
    }
};

// One input on "Keys In" (any channel) with one output, one patch per
// editable transform kind, the setup view with its keyboard panel shown and
// every transform's editor open.
struct Stage
{
    MIDIRoutingSetup* setup = new MIDIRoutingSetup(QStringLiteral("Live"), nullptr);
    MIDIRoute* route = new MIDIRoute(KeysPort, AnyMIDIChannel, QStringLiteral("Keys"), setup);
    MIDIOutput* output = new MIDIOutput(QStringLiteral("Everything"), route);
    std::vector<MIDIDataTransform*> transforms;
    CurrentRoutingSetupWidget view{nullptr};

    Stage()
    {
        for (const QString& kind : EditableKinds) {
            auto* patch = new MIDIPatchTarget(SynthPort, AnyMIDIChannel, kind, nullptr);
            output->addMIDIPatchTarget(patch);
            transforms.push_back(patch->createNewMIDIDataTransform(kind));
        }
        route->addMIDIOutput(output);
        setup->addMIDIRoute(route);
        MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);
        view.setKeyboardVisible(true);
        view.resize(1000, 700);
        view.show();
        for (MIDIDataTransform* t : transforms)
            TransformDialogManager::GetInstance()->editMIDIDataTransform(t);
        // What building the view and the editors left queued.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    ~Stage()
    {
        TransformDialogManager::GetInstance()->closeAllTransformEditors();
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MIDIDataTransform* transform(const QString& kind) const
    {
        return transforms[size_t(EditableKinds.indexOf(kind))];
    }
    QDialog* editor(const QString& kind) const
    {
        return TransformDialogManager::GetInstance()->getEditorForTransform(transform(kind));
    }

    // The lights of the input, the output and every transform editor.
    std::vector<ActivityIndicator*> lights() const
    {
        std::vector<ActivityIndicator*> all{
            view.findChild<MIDIRouteInputWidget*>()->findChild<ActivityIndicator*>(),
            view.findChild<MIDIOutputWidget*>()->findChild<ActivityIndicator*>()};
        for (const QString& kind : EditableKinds)
            all.push_back(editor(kind)->findChild<ActivityIndicator*>());
        return all;
    }
    int litCount() const
    {
        int lit = 0;
        for (ActivityIndicator* light : lights())
            lit += light->isLit() ? 1 : 0;
        return lit;
    }

    // The notes a keyboard shows pressed.
    static QList<int> pressedKeys(AllNotesKeyboardWidget* keyboard)
    {
        QList<int> notes;
        for (int note = 0; note < 128; ++note)
            if (keyboard->getKeyWidgetForNote(note)->backgroundRole() == QPalette::Highlight)
                notes << note;
        return notes;
    }
    QList<int> panelKeys() const
    {
        return pressedKeys(view.findChild<CurrentRouteKeyboardWidget*>()
                               ->findChild<AllNotesKeyboardWidget*>());
    }
    QList<int> noteFilterKeys() const
    {
        return pressedKeys(editor("Note Filter")->findChild<AllNotesKeyboardWidget*>());
    }
    int highlighted(const QString& kind) const
    {
        return editor(kind)->findChild<LabeledValueMappingWidget*>()->getHighlightedValue();
    }
    QStringList inspectorLines() const
    {
        QStringList lines;
        QTextDocument* log = editor("Inspector")->findChild<QPlainTextEdit*>()->document();
        for (QTextBlock b = log->firstBlock(); b.isValid(); b = b.next())
            if (!b.text().isEmpty())
                lines << b.text();
        return lines;
    }
};

// Plays the messages from a thread of its own, as a port's receive thread
// delivers them, and waits for it: the GUI thread's event loop does not turn
// in between.
void receiveInOneTurn(const std::vector<midiMessage_t>& messages)
{
    const int keys = MIDIPortInfo::GetInstance()->getIndexOfInputPortNamed(KeysPort);
    std::thread receiver([&] {
        for (midiMessage_t message : messages)
            MIDIPortIOManager::GetInstance()->simulateInputMessage(keys, 0.0, &message);
    });
    receiver.join();
}

QString description(midiMessage_t message)
{
    return getMessageDescription(&message);
}

} // namespace

class LiveDisplaysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MIDIPortInfo::setInstanceBeforeFirstUse(new MIDIPortInfo({KeysPort}, {SynthPort}));
        MIDIPortIOManager::GetInstance()->setSendTap(&countingTap, nullptr);
        registerModelMetaTypes();
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    // What arrives within one turn reaches every display as its state: a
    // note pressed and let go in that turn shows released, one still held
    // shows pressed, values show the latest, the log every line in order,
    // and the lights are lit until 100 ms after.
    void displaysShowWhatArrivedInOneTurn()
    {
        Stage stage;
        waitForLiveDisplays();
        const std::vector<midiMessage_t> messages{
            {0x90, 60, 100}, // held
            {0x90, 62, 90},  // pressed and let go within the turn
            {0xB0, 1, 20},
            {0xB0, 1, 64}, // the CC map's and the panel's last value
            {0xE0, 0x00, 0x60},
            {0x80, 62, 0},
            {0x90, 64, 50}, // the velocity map's last value
            {0x90, 64, 0},  // let go as a Note On of velocity 0
        };
        EventCounter events;
        qApp->installEventFilter(&events);
        receiveInOneTurn(messages);

        // Nothing is shown inside the passes.
        QCOMPARE(stage.litCount(), 0);
        QCOMPARE(stage.panelKeys(), QList<int>{});
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&events);
        // One notice for the whole turn and every display, and no event of
        // any display's own.
        QCOMPARE(events.notices, 1);
        QCOMPARE(events.queuedCalls, 0);

        // Lights: the input's, the output's and those of the transforms that
        // acted.
        const std::vector<ActivityIndicator*> lights = stage.lights();
        QVERIFY(lights[0]->isLit());
        QVERIFY(lights[1]->isLit());
        for (const char* kind : {"Inspector", "CC Map", "Velocity Map", "Pitch Change To CC"})
            QVERIFY2(stage.editor(kind)->findChild<ActivityIndicator*>()->isLit(), kind);

        QCOMPARE(stage.panelKeys(), QList<int>{60});
        QCOMPARE(stage.noteFilterKeys(), QList<int>{60});
        auto* panel = stage.view.findChild<CurrentRouteKeyboardWidget*>();
        QCOMPARE(panel->findChild<MIDICCSlider*>()->value(), 64);
        QCOMPARE(panel->findChild<PitchBendSlider*>()->value(), 12288);
        QCOMPARE(stage.highlighted("CC Map"), 64);
        QCOMPARE(stage.highlighted("Velocity Map"), 50);
        QStringList lines;
        for (const midiMessage_t& m : messages)
            lines << description(m);
        QCOMPARE(stage.inspectorLines(), lines);

        QTRY_COMPARE_WITH_TIMEOUT(stage.litCount(), 0, 1000);

        // A later turn shows the release of the held note, and lights again.
        waitForLiveDisplays();
        receiveInOneTurn({{0x80, 60, 0}});
        QCoreApplication::processEvents();
        QCOMPARE(stage.panelKeys(), QList<int>{});
        QCOMPARE(stage.noteFilterKeys(), QList<int>{});
        QVERIFY(stage.lights()[0]->isLit());
    }

    // Regression: with every display open, a pass allocated 17 times on the
    // receive thread (queued events, their arguments, the Inspector's text).
    // Messages of every kind the displays show, each turn noticed anew.
    void openDisplaysCostAPassNoAllocation()
    {
        if (!AllocationCounter::isAvailable())
            QSKIP("A sanitizer supplies malloc in this build.");
        Stage stage;
        const int keys = MIDIPortInfo::GetInstance()->getIndexOfInputPortNamed(KeysPort);
        long allocations = 0;
        int passes = 0;
        for (int round = 0; round < 12; ++round) {
            std::thread receiver([&] {
                midiMessage_t message;
                message.reserve(3);
                const bool counted = round >= 2; // the first rounds warm up
                for (int i = 0; i < 40; ++i) {
                    const BYTE note = BYTE(36 + i % 24);
                    for (const midiMessage_t& m :
                         {midiMessage_t{0x90, note, BYTE(1 + i)}, midiMessage_t{0xB0, 1, BYTE(i)},
                          midiMessage_t{0xE0, BYTE(i), 0x40}, midiMessage_t{0xD0, BYTE(i)},
                          midiMessage_t{0x80, note, 0}}) {
                        message.assign(m.begin(), m.end());
                        if (counted)
                            AllocationCounter::start();
                        MIDIPortIOManager::GetInstance()->simulateInputMessage(keys, 0.0,
                                                                               &message);
                        if (counted) {
                            allocations += AllocationCounter::stop();
                            ++passes;
                        }
                    }
                }
            });
            receiver.join();
            // The displays take the turn's notice, so the next round posts
            // one again.
            waitForLiveDisplays();
            QVERIFY(!LiveDisplayNotifier::GetInstance()->isNoticePending());
        }
        QCOMPARE(passes, 10 * 40 * 5);
        QCOMPARE(stage.inspectorLines().size(), 12 * 40 * 5);
        QCOMPARE(allocations, 0L);
    }
};

QTEST_MAIN(LiveDisplaysTest)
#include "tst_live_displays.moc"
