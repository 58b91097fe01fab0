// The current-input keyboard panel over the real routing model, on the fixed
// port layout of ModelTestRig (no MIDI system; sends go to the rig's tap).

#include "model/ModelTestRig.h"

#include "midi/MIDIUtils.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "support/LiveDisplays.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/CurrentRouteKeyboardWidget.h"
#include "widgets/KeyWidget.h"
#include "widgets/KeyboardScrollArea.h"
#include "widgets/MIDICCSlider.h"
#include "widgets/PitchBendSlider.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>
#include <qtestspontaneevent.h>

#include <atomic>
#include <memory>

namespace {

const QRgb kVelocityLine = qRgb(255, 255, 183);

MIDIRoutingSetupManager* holder()
{
    return MIDIRoutingSetupManager::GetInstance();
}

// An input that can say which of its signals have receivers.
struct ObservedRoute : MIDIRoute
{
    using MIDIRoute::MIDIRoute;

    // Whether each of the six edit signals that the panel follows, and each
    // of the four received signals, has a receiver.
    QList<bool> followedSignalsListenedTo() const
    {
        return {isListenedTo<&MIDIRoute::outputActivationMethodChangedTo>(),
                isListenedTo<&MIDIRoute::outputActivationSpecificityChangedTo>(),
                isListenedTo<&MIDIRoute::outputValueOrRangeChanged>(),
                isListenedTo<&MIDIRoute::MIDIOutputNameChanged>(),
                isListenedTo<&MIDIRoute::midiOutputAdded>(),
                isListenedTo<&MIDIRoute::midiOutputRemoved>(),
                isListenedTo<&MIDIRoute::receivedNoteOn>(),
                isListenedTo<&MIDIRoute::receivedNoteOff>(),
                isListenedTo<&MIDIRoute::receivedControlMessage>(),
                isListenedTo<&MIDIRoute::receivedPitchBendMessage>()};
    }
};

// Two keyswitch inputs: A on "Keys In" channel 2 with the outputs "Strings"
// (note 24, to "Synth A") and "Brass" (note 26, to "Synth B"); B on "Pads In"
// channel 2 with "Pads" (note 36, to "Synth A"). A is the active input. The
// patches keep the incoming channel, so what they send shows the channel the
// message arrived on.
struct TwoInputSetup
{
    MIDIRoutingSetup* setup = nullptr;
    ObservedRoute* a = nullptr;
    MIDIOutput* strings = nullptr;
    MIDIOutput* brass = nullptr;
    ObservedRoute* b = nullptr;
    MIDIOutput* pads = nullptr;

    static MIDIOutput* output(const QString& name, BYTE keyswitch, const QString& port)
    {
        auto* output = new MIDIOutput(name, nullptr);
        output->setMainActivationValue(keyswitch);
        output->addMIDIPatchTarget(new MIDIPatchTarget(port, AnyMIDIChannel, name, nullptr));
        return output;
    }

    // Made current unless asked otherwise; the holder deletes the setup it
    // replaces.
    explicit TwoInputSetup(bool makeCurrent = true)
    {
        setup = new MIDIRoutingSetup("Panel", nullptr);
        a = new ObservedRoute("Keys In", 1, "A", nullptr);
        strings = output("Strings", 24, "Synth A");
        brass = output("Brass", 26, "Synth B");
        a->addMIDIOutput(strings);
        a->addMIDIOutput(brass);
        b = new ObservedRoute("Pads In", 1, "B", nullptr);
        pads = output("Pads", 36, "Synth A");
        b->addMIDIOutput(pads);
        setup->addMIDIRoute(a);
        setup->addMIDIRoute(b);
        if (makeCurrent) {
            holder()->setCurrentRoutingSetup(setup, true);
        }
    }
};

struct PanelParts
{
    explicit PanelParts(CurrentRouteKeyboardWidget* panel)
        : panel(panel), keyboard(panel->findChild<AllNotesKeyboardWidget*>()),
          pitch(panel->findChild<PitchBendSlider*>()),
          modulation(panel->findChild<MIDICCSlider*>()),
          scrollArea(panel->findChild<KeyboardScrollArea*>())
    {
    }

    KeyWidget* key(int note) const { return keyboard->getKeyWidgetForNote(note); }

    // The notes shown as keyswitches, and those shown pressed.
    QList<int> keyswitchNotes() const { return notesWithRole(QPalette::Midlight); }
    QList<int> pressedNotes() const { return notesWithRole(QPalette::Highlight); }

    QList<int> notesWithRole(QPalette::ColorRole role) const
    {
        QList<int> notes;
        for (int note = 0; note < 128; ++note) {
            if (key(note)->backgroundRole() == role) {
                notes << note;
            }
        }
        return notes;
    }

    // The row of the key's velocity line, -1 when it has none.
    int velocityLineRow(int note) const
    {
        const QImage image = key(note)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(image.width() / 2, y) == kVelocityLine) {
                return y;
            }
        }
        return -1;
    }

    QString plainToolTip(int note) const
    {
        return QTextDocumentFragment::fromHtml(key(note)->toolTip()).toPlainText();
    }

    // A point inside a key, in keyboard coordinates, low in the key (below
    // the black keys for a white one).
    QPoint pointOn(int note, int y = 70) const
    {
        const QRect r = key(note)->geometry();
        return QPoint(r.center().x(), qMin(y, r.height() - 1));
    }

    // A drag of the slider's handle: press, move to each value, let go.
    static void drag(QAbstractSlider* slider, const QList<int>& values, bool release = true)
    {
        slider->setSliderDown(true);
        for (int value : values) {
            slider->setSliderPosition(value);
        }
        if (release) {
            slider->setSliderDown(false);
        }
    }

    CurrentRouteKeyboardWidget* panel;
    AllNotesKeyboardWidget* keyboard;
    PitchBendSlider* pitch;
    MIDICCSlider* modulation;
    KeyboardScrollArea* scrollArea;
};

// The panel in a top-level window, played through the window as the window
// system does, so Qt's own routing (blocked, disabled and hidden windows,
// pop-ups) decides what reaches it.
struct PanelWindow
{
    PanelWindow()
    {
        panel = new CurrentRouteKeyboardWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        // Wide enough to show the whole keyboard.
        window.resize(1300, 160);
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QWindow* handle() const { return window.windowHandle(); }
    QPoint inWindow(QWidget* widget, QPoint pos) const { return widget->mapTo(&window, pos); }

    QWidget window;
    CurrentRouteKeyboardWidget* panel = nullptr;
};

void processQueuedNotices()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // What the inputs received reaches the panel on the live displays'
    // notice, which rests a moment after each one.
    waitForLiveDisplays();
}

// Plays bytes into an input port from a thread of its own, as the port's
// receive thread does.
void receiveOnAnotherThread(const QString& port, const midiMessage_t& bytes)
{
    std::unique_ptr<QThread> thread(
        QThread::create([port, bytes] { ModelTestRig::receive(port, bytes); }));
    thread->start();
    QVERIFY(thread->wait(5000));
}

std::vector<midiMessage_t> noteMessagesTo(const QString& port)
{
    std::vector<midiMessage_t> notes;
    for (midiMessage_t message : ModelTestRig::get().sentTo(port)) {
        if (isNoteOnMessage(&message) || isNoteOffMessage(&message)) {
            notes.push_back(message);
        }
    }
    return notes;
}

} // namespace

class TestKeyboardPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        styleTheApplication();
    }

    void init()
    {
        holder()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTestRig::get().clearSent();
    }

    void layoutTextsAndSizes()
    {
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        auto* row = qobject_cast<QHBoxLayout*>(panel.layout());
        QVERIFY(row);
        QCOMPARE(row->spacing(), 5);
        QCOMPARE(row->contentsMargins(), QMargins());
        QCOMPARE(row->count(), 3);
        QCOMPARE(row->stretch(0), 0);
        QCOMPARE(row->stretch(1), 0);
        QCOMPARE(row->stretch(2), 1);
        QCOMPARE(row->itemAt(2)->widget(), parts.scrollArea);

        // Each column: the slider over its 16 x 16 icon.
        const struct
        {
            QAbstractSlider* slider;
            const char* icon;
            const char* toolTip;
            const char* whatsThis;
        } columns[] = {
            {parts.pitch, ":/icons/pitch_16x16.png", "Pitch Bend",
             "<b>Pitch Bend Slider.</b> Sends pitch change messages to the current input."},
            {parts.modulation, ":/icons/cc_16x16.png", "Modulation",
             "<b>Modulation Slider.</b> Sends modulation (CC1) messages to the current input."},
        };
        for (int i = 0; i < 2; ++i) {
            auto* column = qobject_cast<QVBoxLayout*>(row->itemAt(i)->layout());
            QVERIFY(column);
            QCOMPARE(column->count(), 2);
            QCOMPARE(column->itemAt(0)->widget(), columns[i].slider);
            QCOMPARE(column->stretch(0), 1);
            QCOMPARE(column->itemAt(0)->alignment(), Qt::AlignHCenter);
            auto* icon = qobject_cast<QLabel*>(column->itemAt(1)->widget());
            QVERIFY(icon);
            QCOMPARE(column->stretch(1), 0);
            QCOMPARE(column->itemAt(1)->alignment(), Qt::AlignHCenter);
            QCOMPARE(icon->size(), QSize(16, 16));
            QCOMPARE(icon->minimumSize(), icon->maximumSize());
            QCOMPARE(icon->pixmap().toImage(), QPixmap(columns[i].icon).toImage());
            QCOMPARE(columns[i].slider->orientation(), Qt::Vertical);
            QCOMPARE(columns[i].slider->toolTip(), QString(columns[i].toolTip));
            QCOMPARE(columns[i].slider->whatsThis(), QString(columns[i].whatsThis));
        }
        QCOMPARE(parts.pitch->minimum(), 0);
        QCOMPARE(parts.pitch->maximum(), 16383);
        QCOMPARE(parts.modulation->getCCNum(), BYTE(1));

        QCOMPARE(parts.scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(parts.scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(parts.scrollArea->widget(), parts.keyboard);
        QCOMPARE(parts.keyboard->size(), QSize(1126, 80));
        QCOMPARE(panel.minimumHeight(), panel.sizeHint().height());
        QCOMPARE(panel.maximumHeight(), panel.sizeHint().height());
        // The keyboard and its scroll bar fit without a vertical bar.
        QVERIFY(panel.sizeHint().height() >=
                80 + parts.scrollArea->horizontalScrollBar()->sizeHint().height());
    }

    void inactiveWithoutAnActiveInput_data()
    {
        QTest::addColumn<int>("situation");
        QTest::newRow("no setup at start") << 0;
        QTest::newRow("setup cleared") << 1;
        QTest::newRow("setup without inputs") << 2;
        QTest::newRow("last input removed") << 3;
        QTest::newRow("setup switched to one without an active input") << 4;
    }

    void inactiveWithoutAnActiveInput()
    {
        QFETCH(int, situation);
        auto panel = std::make_unique<CurrentRouteKeyboardWidget>(nullptr);
        PanelParts parts(panel.get());
        QVERIFY(!panel->isEnabled());

        if (situation > 0) {
            TwoInputSetup s;
            // Leave something to clear: a bend, modulation, a sounding note.
            s.a->injectPitchBendMessage(3000);
            s.a->injectControllerMessage(1, 90);
            s.a->injectNoteOnMessage(60, 100);
            processQueuedNotices();
            QVERIFY(panel->isEnabled());
            QCOMPARE(parts.pitch->value(), 3000);
            QCOMPARE(parts.modulation->value(), 90);
            QCOMPARE(parts.pressedNotes(), QList<int>{60});
            switch (situation) {
            case 1:
                holder()->clearCurrentRoutingSetup(true);
                break;
            case 2:
                holder()->setCurrentRoutingSetup(new MIDIRoutingSetup("Empty", nullptr), true);
                break;
            case 3:
                s.setup->removeMIDIRoute(s.a, true);
                s.setup->removeMIDIRoute(s.b, true);
                break;
            case 4: {
                // Its inputs were taken out with the active one still set
                // to none: a setup whose active input is none.
                auto* other = new MIDIRoutingSetup("Other", nullptr);
                auto* route = new MIDIRoute("Keys In", 0, "R", nullptr);
                other->addMIDIRoute(route);
                other->setActiveRoute(nullptr);
                holder()->setCurrentRoutingSetup(other, true);
                break;
            }
            }
            processQueuedNotices();
        }
        QVERIFY(!panel->isEnabled());
        QCOMPARE(parts.pitch->value(), 8192);
        QCOMPARE(parts.modulation->value(), 0);
        QCOMPARE(parts.pressedNotes(), QList<int>{});
        QCOMPARE(parts.keyswitchNotes(), QList<int>{});
    }

    void marksKeyswitchesWithOutputNames()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QVERIFY(panel.isEnabled());
        QCOMPARE(parts.keyswitchNotes(), (QList<int>{24, 26}));
        QCOMPARE(parts.plainToolTip(24), QString("C1: Strings"));
        QCOMPARE(parts.plainToolTip(26), QString("D1: Brass"));
        QCOMPARE(parts.plainToolTip(25), QString("C#1"));
    }

    // The panel holds its connections to the followed input only: an input
    // it has moved on from is left alone. Regression: it also took every
    // received note, controller and bend as a queued event of its own, one
    // per message, which a dense stream piled up on the window; it reads the
    // input's record instead, so the received signals stay unheard.
    void connectsToTheFollowedInputOnly()
    {
        TwoInputSetup s;
        const QList<bool> all{true, true, true, true, true, true, false, false, false, false};
        const QList<bool> none(10, false);
        QCOMPARE(s.a->followedSignalsListenedTo(), none);
        {
            CurrentRouteKeyboardWidget panel(nullptr);
            QCOMPARE(s.a->followedSignalsListenedTo(), all);
            QCOMPARE(s.b->followedSignalsListenedTo(), none);

            s.setup->setActiveRoute(s.b);
            processQueuedNotices();
            QCOMPARE(s.a->followedSignalsListenedTo(), none);
            QCOMPARE(s.b->followedSignalsListenedTo(), all);

            s.setup->setActiveRoute(s.a);
            processQueuedNotices();
            QCOMPARE(s.a->followedSignalsListenedTo(), all);
            QCOMPARE(s.b->followedSignalsListenedTo(), none);

            // The setup is deleted later: its inputs are still there to ask.
            holder()->clearCurrentRoutingSetup(true);
            QCOMPARE(s.a->followedSignalsListenedTo(), none);
            s.setup->setActiveRoute(s.b);
            processQueuedNotices();
            QCOMPARE(s.b->followedSignalsListenedTo(), none);
        }
    }

    // Each of the input's six edit signals refreshes the marks at once.
    void refreshesOnEachEditOfTheInput_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("note");
        QTest::addColumn<QString>("toolTip");

        QTest::newRow("output renamed") << 0 << QList<int>{24, 26} << 24 << "C1: Violins";
        QTest::newRow("output value changed") << 1 << QList<int>{24, 28} << 28 << "E1: Brass";
        QTest::newRow("output added") << 2 << QList<int>{24, 26, 31} << 31 << "G1: Choir";
        QTest::newRow("output removed") << 3 << QList<int>{24} << 26 << "D1";
        QTest::newRow("method: Program Change") << 4 << QList<int>{} << 24 << "C1";
        QTest::newRow("method: CC64") << 5 << QList<int>{} << 26 << "D1";
        QTest::newRow("range mode: lower bounds only") << 6 << QList<int>{24, 26} << 25 << "C#1";
        QTest::newRow("two outputs on one value: the later name")
            << 7 << QList<int>{26} << 26 << "D1: Brass";
    }

    void refreshesOnEachEditOfTheInput()
    {
        QFETCH(int, edit);
        QFETCH(QList<int>, marked);
        QFETCH(int, note);
        QFETCH(QString, toolTip);

        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        // A key shown pressed that no output sounds goes with any refresh.
        parts.keyboard->showNotePressed(70, 50);

        switch (edit) {
        case 0:
            s.strings->setName("Violins");
            break;
        case 1:
            s.brass->setMainActivationValue(28);
            break;
        case 2: {
            auto* choir = TwoInputSetup::output("Choir", 31, "Synth B");
            s.a->addMIDIOutput(choir);
            break;
        }
        case 3:
            s.a->removeMIDIOutput(s.brass, true);
            break;
        case 4:
            s.a->setOutputActivationMethod(MIDIRoute::ActivationMethodProgramChange);
            break;
        case 5:
            s.a->setOutputActivationMethod(MIDIRoute::ActivationMethodController + 64);
            break;
        case 6:
            s.strings->setActivationRangeValue(25);
            s.brass->setActivationRangeValue(40);
            s.a->setOutputActivationSpecificity(MIDIRoute::OutputActivationValueRange);
            break;
        case 7:
            s.strings->setMainActivationValue(26);
            break;
        }
        // No event loop needed: these are edits on the GUI thread.
        QCOMPARE(parts.keyswitchNotes(), marked);
        QCOMPARE(parts.plainToolTip(note), toolTip);
        QCOMPARE(parts.pressedNotes(), QList<int>{});
    }

    void showsReceivedNotesControllersAndBends()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy sentCC(s.a, &MIDIRoute::receivedControlMessage);

        ModelTestRig::receive("Keys In", {0x91, 60, 100});
        ModelTestRig::receive("Keys In", {0x91, 66, 100});
        ModelTestRig::receive("Keys In", {0xB1, 1, 100});
        ModelTestRig::receive("Keys In", {0xB1, 7, 20});
        ModelTestRig::receive("Keys In", {0xE1, 0x00, 0x60}); // 12288
        // Another channel does not pass the input's filter.
        ModelTestRig::receive("Keys In", {0x92, 62, 100});
        // Nothing is shown before the queued notices arrive.
        QCOMPARE(parts.pressedNotes(), QList<int>{});
        processQueuedNotices();

        QCOMPARE(parts.pressedNotes(), (QList<int>{60, 66}));
        QCOMPARE(parts.velocityLineRow(60), 17);
        QCOMPARE(parts.velocityLineRow(66), 10);
        QCOMPARE(parts.modulation->value(), 100); // CC7 left it alone
        QCOMPARE(parts.pitch->value(), 12288);
        // Showing what came in sends nothing back.
        QCOMPARE(sentCC.count(), 2);

        ModelTestRig::receive("Keys In", {0x81, 60, 0});
        ModelTestRig::receive("Keys In", {0x91, 66, 0}); // a Note On of velocity 0
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{});
    }

    void refreshShowsSoundingNotesAndLastValuesOfTheNewInput()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);

        // Held on the controllers of both inputs.
        ModelTestRig::receive("Keys In", {0x91, 60, 100});
        ModelTestRig::receive("Pads In", {0x91, 64, 90});
        ModelTestRig::receive("Pads In", {0xB1, 1, 70});
        ModelTestRig::receive("Pads In", {0xE1, 0x00, 0x10}); // 2048
        // A note sounding through two outputs of B: Pads (v50), then, after
        // a keyswitch to a second output, again (v90).
        auto* pads2 = TwoInputSetup::output("Pads 2", 38, "Synth B");
        s.b->addMIDIOutput(pads2);
        ModelTestRig::receive("Pads In", {0x91, 67, 50});
        ModelTestRig::receive("Pads In", {0x91, 38, 127}); // keyswitch to Pads 2
        ModelTestRig::receive("Pads In", {0x91, 67, 90});
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{60});

        s.setup->setActiveRoute(s.b);
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), (QList<int>{64, 67}));
        QCOMPARE(parts.velocityLineRow(64), 80 - 57); // v90
        QCOMPARE(parts.velocityLineRow(67), 80 - 57); // the later output's v90
        QCOMPARE(parts.keyswitchNotes(), (QList<int>{36, 38}));
        QCOMPARE(parts.modulation->value(), 70);
        QCOMPARE(parts.pitch->value(), 2048);

        // And back: A's state, with B's marks gone.
        s.setup->setActiveRoute(s.a);
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{60});
        QCOMPARE(parts.keyswitchNotes(), (QList<int>{24, 26}));
        QCOMPARE(parts.modulation->value(), 0);
        QCOMPARE(parts.pitch->value(), 8192);

        // Another setup: its active input is followed.
        TwoInputSetup next;
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{});
        next.setup->setActiveRoute(next.b);
        processQueuedNotices();
        QCOMPARE(parts.keyswitchNotes(), QList<int>{36});
        // The replaced setup is no longer followed.
        s.setup = nullptr;
    }

    void playsKeysIntoTheActiveInput()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy noteOns(s.a, &MIDIRoute::receivedNoteOn);
        QSignalSpy noteOffs(s.a, &MIDIRoute::receivedNoteOff);

        // Low in the key: (70 + 1) / 80 x 127 = 112.
        QTest::mousePress(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        QCOMPARE(noteOns.count(), 1);
        QCOMPARE(noteOns.at(0).at(0).toInt(), 60);
        QCOMPARE(noteOns.at(0).at(1).toInt(), 112);
        QCOMPARE(noteMessagesTo("Synth A"), (std::vector<midiMessage_t>{{0x91, 60, 112}}));
        // Pressed at once; the line comes with the echo.
        QCOMPARE(parts.pressedNotes(), QList<int>{60});
        QCOMPARE(parts.velocityLineRow(60), -1);
        processQueuedNotices();
        QCOMPARE(parts.velocityLineRow(60), 80 - 71); // v112

        QTest::mouseRelease(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        QCOMPARE(noteOffs.count(), 1);
        QCOMPARE(noteMessagesTo("Synth A").back(), (midiMessage_t{0x81, 60, 127}));
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{});

        // A keyswitch played on the panel switches the output like one from
        // the controller.
        QTest::mouseClick(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(26));
        QVERIFY(s.brass->isActive());
        QTest::mouseClick(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(62));
        // The keyswitch's Note Off goes on to the output it made active.
        QCOMPARE(noteMessagesTo("Synth B"),
                 (std::vector<midiMessage_t>{{0x81, 26, 127}, {0x91, 62, 112}, {0x81, 62, 127}}));
    }

    void playsSlidersIntoTheActiveInput()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy bends(s.a, &MIDIRoute::receivedPitchBendMessage);

        PanelParts::drag(parts.modulation, {30, 64});
        const std::vector<midiMessage_t> sent = ModelTestRig::get().sentTo("Synth A");
        QCOMPARE(sent, (std::vector<midiMessage_t>{{0xB1, 1, 30}, {0xB1, 1, 64}}));
        processQueuedNotices();
        QCOMPARE(parts.modulation->value(), 64);

        // Released at 0: the spring-back glides home through the echo.
        PanelParts::drag(parts.pitch, {0});
        QTRY_VERIFY(!parts.pitch->isSpringingBack());
        QList<int> values;
        for (const QList<QVariant>& args : bends) {
            values << args.at(0).toInt();
        }
        QCOMPARE(values, (QList<int>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 8192}));
        processQueuedNotices();
        QCOMPARE(parts.pitch->value(), 8192);
        QCOMPARE(ModelTestRig::get().sentTo("Synth A").back(), (midiMessage_t{0xE1, 0x00, 0x40}));
    }

    void wheelScrollsTheKeyboardSideways_data()
    {
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<int>("scrolled");
        QTest::newRow("one notch toward the player") << QPoint(0, -120) << 115;
        QTest::newRow("one notch away") << QPoint(0, 120) << 85;
        QTest::newRow("a small step truncates toward zero") << QPoint(0, -15) << 101;
        QTest::newRow("a small step the other way") << QPoint(0, 15) << 99;
        QTest::newRow("a sideways wheel") << QPoint(-120, 0) << 115;
    }

    void wheelScrollsTheKeyboardSideways()
    {
        QFETCH(QPoint, angleDelta);
        QFETCH(int, scrolled);

        TwoInputSetup s; // an inactive panel takes no input, the wheel included
        QWidget window;
        int wheelsSeenByParent = 0;
        auto* panel = new CurrentRouteKeyboardWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        window.resize(600, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PanelParts parts(panel);
        struct WheelCounter : QObject
        {
            int* count;
            explicit WheelCounter(int* count) : count(count) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Wheel) {
                    ++*count;
                }
                return false;
            }
        } counter(&wheelsSeenByParent);
        window.installEventFilter(&counter);

        panel->setHorizontalScrollAmount(100);
        QCOMPARE(panel->getHorizontalScrollAmount(), 100);
        // As the window system delivers it: to the key under the pointer,
        // passed up while no one takes it.
        KeyWidget* key = parts.key(60);
        const QPointF at(5, 70);
        QWheelEvent wheel(at, key->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(key, &wheel);
        QCOMPARE(panel->getHorizontalScrollAmount(), scrolled);
        QCOMPARE(parts.scrollArea->getHorizontalScrollAmount(), scrolled);
        QCOMPARE(wheelsSeenByParent, 0);
    }

    void receiveThreadNoticesArriveQueued()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);

        receiveOnAnotherThread("Keys In", {0x91, 62, 80});
        QTRY_COMPARE(parts.pressedNotes(), QList<int>{62});

        // Note 21 on B's port makes B the active input, on that thread.
        receiveOnAnotherThread("Pads In", {0x91, 21, 100});
        QTRY_COMPARE(parts.keyswitchNotes(), QList<int>{36});
        QCOMPARE(parts.pressedNotes(), QList<int>{21});
        receiveOnAnotherThread("Pads In", {0xE1, 0x7F, 0x7F});
        QTRY_COMPARE(parts.pitch->value(), 16383);
    }

    // Refreshes on the GUI thread read what a receive thread is writing;
    // once the playing stops, the panel shows exactly what sounds.
    void refreshesWhileAReceiveThreadPlays()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);

        std::atomic<bool> done{false};
        std::unique_ptr<QThread> player(QThread::create([&done] {
            for (int i = 0; i < 3000; ++i) {
                const BYTE note = BYTE(40 + i % 40);
                ModelTestRig::receive("Keys In", {0x91, note, BYTE(1 + i % 127)});
                ModelTestRig::receive("Keys In", {0xB1, 1, BYTE(i % 128)});
                ModelTestRig::receive("Keys In", {0x81, note, 0});
            }
            ModelTestRig::receive("Keys In", {0x91, 91, 64}); // left sounding
            done = true;
        }));
        player->start();
        int refreshes = 0;
        while (!done) {
            s.strings->setName(QString("Strings %1").arg(++refreshes));
            QCoreApplication::processEvents();
        }
        QVERIFY(player->wait(10000));
        processQueuedNotices();
        s.brass->setName("Brass again");
        QCOMPARE(parts.pressedNotes(), QList<int>{91});
        QCOMPARE(parts.velocityLineRow(91), 80 - 40); // v64
        QCOMPARE(parts.modulation->value(), 2999 % 128);
        QVERIFY(refreshes > 0);
    }

    // Faults guarded: the outputs kept one velocity per note number, so
    // releasing channel 2's note 60 zeroed that of channel 1's note 60, still
    // held, and a refresh drew that key pressed at velocity 0; and the live
    // record of what the input received kept one state per number, so the
    // same release drew the held key released while it played on.
    void aHeldNoteKeepsItsOwnVelocityWhenAnotherChannelsIsReleased_data()
    {
        QTest::addColumn<bool>("showTheInputAgain");
        QTest::newRow("as it is played") << false;
        QTest::newRow("the input shown again") << true;
    }

    void aHeldNoteKeepsItsOwnVelocityWhenAnotherChannelsIsReleased()
    {
        QFETCH(bool, showTheInputAgain);
        TwoInputSetup s;
        s.a->setMIDIChannel(AnyMIDIChannel);
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        ModelTestRig::receive("Keys In", {0x90, 60, 100});
        ModelTestRig::receive("Keys In", {0x91, 60, 50});
        processQueuedNotices();
        ModelTestRig::receive("Keys In", {0x81, 60, 0});
        if (showTheInputAgain) {
            s.setup->setActiveRoute(s.b);
            s.setup->setActiveRoute(s.a);
        }
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{60});
        QCOMPARE(parts.velocityLineRow(60), 17); // v100

        ModelTestRig::receive("Keys In", {0x80, 60, 0});
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{});
    }

    // A notice the old input posted just before the panel moved on must not
    // mark a key of the input shown now.
    void lateNoticeOfAnInputNoLongerFollowedIsIgnored()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);

        s.setup->setActiveRoute(s.b);                      // queued: the panel still follows A
        ModelTestRig::receive("Keys In", {0x91, 60, 100}); // A posts its Note On
        ModelTestRig::receive("Keys In", {0xB1, 1, 99});
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{});
        QCOMPARE(parts.modulation->value(), 0);
        QCOMPARE(parts.keyswitchNotes(), QList<int>{36});
    }

    // Regression: a key held with the mouse while the active input changed
    // had its Note Off played into the new input, leaving the note hanging on
    // the old one.
    void heldKeyIsReleasedIntoTheInputThatGotTheNoteOn()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy offsOnA(s.a, &MIDIRoute::receivedNoteOff);
        QSignalSpy offsOnB(s.b, &MIDIRoute::receivedNoteOff);

        QTest::mousePress(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        s.setup->setActiveRoute(s.b);
        processQueuedNotices();
        QCOMPARE(parts.pressedNotes(), QList<int>{}); // B sounds nothing
        QCOMPARE(offsOnA.count(), 0);                 // still held: still sounding

        QTest::mouseRelease(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        QCOMPARE(offsOnA.count(), 1);
        QCOMPARE(offsOnB.count(), 0);
        QVERIFY(!s.strings->hasNotesSounding());
        QCOMPARE(noteMessagesTo("Synth A"),
                 (std::vector<midiMessage_t>{{0x91, 60, 112}, {0x81, 60, 127}}));

        // The next key goes to the input active now.
        QTest::mouseClick(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(62));
        QCOMPARE(offsOnB.count(), 1);
        QCOMPARE(offsOnA.count(), 1);
    }

    // Regression, same fault: a glissando across the switch ends each note
    // where it began.
    void glissandoAcrossASwitchEndsEachNoteWhereItBegan()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy onsOnB(s.b, &MIDIRoute::receivedNoteOn);

        QTest::mousePress(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        s.setup->setActiveRoute(s.b);
        processQueuedNotices();
        QMouseEvent move(QEvent::MouseMove, parts.pointOn(62),
                         parts.keyboard->mapToGlobal(parts.pointOn(62)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(parts.keyboard, &move);
        QTest::mouseRelease(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(62));

        QCOMPARE(noteMessagesTo("Synth A"),
                 (std::vector<midiMessage_t>{
                     {0x91, 60, 112}, {0x81, 60, 127}, {0x91, 62, 112}, {0x81, 62, 127}}));
        QCOMPARE(onsOnB.count(), 1);
        QVERIFY(!s.strings->hasNotesSounding());
        QVERIFY(!s.pads->hasNotesSounding());
    }

    // Regression: the panel going inactive while a key was held never saw
    // the mouse button come up (a disabled widget gets no mouse events), so
    // the note hung.
    void heldKeyIsReleasedWhenThePanelGoesInactive()
    {
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy offsOnA(s.a, &MIDIRoute::receivedNoteOff);

        QTest::mousePress(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        holder()->clearCurrentRoutingSetup(false); // the caller keeps the setup
        QVERIFY(!panel.isEnabled());
        QCOMPARE(offsOnA.count(), 1);
        QVERIFY(!s.strings->hasNotesSounding());

        QTest::mouseRelease(parts.keyboard, Qt::LeftButton, Qt::NoModifier, parts.pointOn(60));
        QCOMPARE(offsOnA.count(), 1);
        delete s.setup;
    }

    // Regression: a key or slider handle held with the mouse while the
    // window stopped taking mouse events never saw the release: the note hung
    // and the key stayed drawn pressed, the bend never sprang back, the
    // modulation slider stayed down. A window unmapped without being hidden
    // or minimised (a workspace switch) kept the key sounding, and a setup
    // closed or replaced under a held bend left the synth bent.
    void releaseLostToTheWindowEndsThePress_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("loss");
        const char* const held[] = {"held key", "held bend handle", "held modulation handle"};
        const char* const losses[] = {"modal dialog opened", "top window disabled",
                                      "window hidden",       "pop-up took the mouse",
                                      "window unexposed",    "setup closed",
                                      "setup replaced"};
        for (int h = 0; h < 3; ++h) {
            for (int l = 0; l < 7; ++l) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(held[h], losses[l])))
                    << h << l;
            }
        }
    }

    void releaseLostToTheWindowEndsThePress()
    {
        enum Held
        {
            Key,
            BendHandle,
            ModulationHandle
        };
        enum Loss
        {
            ModalDialog,
            WindowDisabled,
            WindowHidden,
            PopupTookTheMouse,
            WindowUnexposed,
            SetupClosed,
            SetupReplaced
        };
        QFETCH(int, held);
        QFETCH(int, loss);

        TwoInputSetup s;
        PanelWindow w;
        QVERIFY(w.show());
        PanelParts parts(w.panel);
        QSignalSpy noteOffs(s.a, &MIDIRoute::receivedNoteOff);
        QSignalSpy bends(s.a, &MIDIRoute::receivedPitchBendMessage);
        QAbstractSlider* slider = nullptr;
        if (held == BendHandle) {
            slider = parts.pitch;
        } else if (held == ModulationHandle) {
            slider = parts.modulation;
        }

        // Mouse down on E4, or on a handle (moved to the middle first) and
        // dragged up.
        parts.modulation->setCurrentValue(64);
        const QPoint at = slider ? w.inWindow(slider, slider->rect().center())
                                 : w.inWindow(parts.keyboard, parts.pointOn(64));
        QTest::mousePress(w.handle(), Qt::LeftButton, Qt::NoModifier, at);
        if (slider) {
            for (int dy = 4; dy <= 40; dy += 4) {
                QTest::mouseMove(w.handle(), at - QPoint(0, dy));
            }
            QVERIFY(slider->isSliderDown());
        }
        processQueuedNotices();
        const int draggedTo = slider ? slider->value() : 0;
        if (held == Key) {
            QCOMPARE(noteMessagesTo("Synth A").size(), size_t(1));
            QCOMPARE(parts.pressedNotes(), QList<int>{64});
        } else {
            QVERIFY(draggedTo > slider->maximum() / 2);
        }

        // A setup is given up with what the panel holds ended in it first,
        // once, while it still routes.
        const bool setupGivenUp = loss == SetupClosed || loss == SetupReplaced;
        ModelTestRig::get().clearSent();
        std::unique_ptr<QDialog> dialog;
        std::unique_ptr<QMenu> popup;
        std::unique_ptr<TwoInputSetup> next;
        switch (loss) {
        case ModalDialog:
            dialog = std::make_unique<QDialog>(&w.window);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            break;
        case WindowDisabled:
            w.window.setEnabled(false);
            break;
        case WindowHidden:
            w.window.hide();
            break;
        case PopupTookTheMouse:
            popup = std::make_unique<QMenu>();
            popup->addAction(QStringLiteral("Anything"));
            popup->popup(w.window.mapToGlobal(QPoint(600, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
            break;
        case WindowUnexposed:
            // Unmapped without being hidden: a window of no height is taken
            // off the screen, and the window system tells it so (an expose
            // event, the window no longer exposed) while the widgets stay
            // shown.
            w.window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
            w.window.setMinimumSize(0, 0);
            w.window.resize(w.window.width(), 0);
            QTRY_VERIFY(!w.handle()->isExposed());
            QVERIFY(w.window.isVisible());
            break;
        case SetupClosed:
            holder()->clearCurrentRoutingSetup(true);
            break;
        case SetupReplaced:
            next = std::make_unique<TwoInputSetup>();
            break;
        }
        // Let go where the press was: Qt does not pass it on to a blocked or
        // disabled window, and a pop-up takes it. A hidden or unmapped window
        // is sent nothing at all by the window system.
        if (loss != WindowHidden && loss != WindowUnexposed) {
            QTest::mouseRelease(w.handle(), Qt::LeftButton, Qt::NoModifier, at);
        }

        dialog.reset();
        popup.reset();
        w.window.setEnabled(true);
        w.window.resize(1300, 160);
        QVERIFY(w.show());
        processQueuedNotices();

        if (held == Key) {
            // Exactly one Note Off, into the input that got the Note On.
            QCOMPARE(noteOffs.count(), 1);
            QCOMPARE(noteOffs.at(0).at(0).toInt(), 64);
            QCOMPARE(noteMessagesTo("Synth A").back(), (midiMessage_t{0x81, 64, 127}));
            QCOMPARE(parts.pressedNotes(), QList<int>{});
        } else {
            QVERIFY(!slider->isSliderDown());
        }
        if (held == BendHandle) {
            // The spring-back glides home through the input's echo.
            QTRY_VERIFY(!parts.pitch->isSpringingBack());
            processQueuedNotices();
            QCOMPARE(bends.last().at(0).toInt(), 8192);
            QCOMPARE(parts.pitch->value(), 8192);
        }
        if (held == ModulationHandle && !setupGivenUp) {
            QCOMPARE(parts.modulation->value(), draggedTo); // no spring-back
        }
        if (setupGivenUp) {
            // No glide after the setup: the centre is sent at once.
            std::vector<midiMessage_t> ended;
            if (held == Key) {
                ended = {{0x81, 64, 127}};
            } else if (held == BendHandle) {
                ended = {{0xE1, 0x00, 0x40}};
            }
            QCOMPARE(ModelTestRig::get().sentTo("Synth A"), ended);
        }
        if (loss == SetupClosed) {
            QVERIFY(!w.panel->isEnabled());
            return;
        }

        // The keyboard plays on as before, into the setup current now.
        QTest::mouseClick(w.handle(), Qt::LeftButton, Qt::NoModifier,
                          w.inWindow(parts.keyboard, parts.pointOn(67)));
        QCOMPARE(noteMessagesTo("Synth A").back(), (midiMessage_t{0x81, 67, 127}));
    }

    // Regression: an input taken out of its setup while a key was held got
    // two Note Offs: its own, as it left, then the panel's release, injected
    // into the input that had already left. (A setup given up has the
    // panel's key ended before it goes: releaseLostToTheWindowEndsThePress.)
    void nothingIsPlayedIntoAnInputThatLeftItsSetup()
    {
        TwoInputSetup s;
        PanelWindow w;
        QVERIFY(w.show());
        PanelParts parts(w.panel);

        const QPoint at = w.inWindow(parts.keyboard, parts.pointOn(16));
        QTest::mousePress(w.handle(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(noteMessagesTo("Synth A").size(), size_t(1));
        ModelTestRig::get().clearSent();

        s.setup->removeMIDIRoute(s.a, false);
        std::unique_ptr<MIDIRoute> takenOut(s.a);
        processQueuedNotices();
        QTest::mouseRelease(w.handle(), Qt::LeftButton, Qt::NoModifier, at);
        processQueuedNotices();

        // The input ended its note as it left; the release added nothing.
        const std::vector<midiMessage_t> sent = ModelTestRig::get().sentTo("Synth A");
        QCOMPARE(sent.size(), size_t(1));
        midiMessage_t noteOff = sent.front();
        QVERIFY(isNoteOffMessage(&noteOff));
        QCOMPARE(noteOff.at(1), BYTE(16));
        QCOMPARE(parts.pressedNotes(), QList<int>{});
    }

    // Regression: a pitch-bend spring-back running when the active input
    // changed finished its glide on the new input and left the old one bent.
    void bendIsCentredOnTheInputItWasSentTo_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("springing back") << true;
        QTest::newRow("handle still held") << false;
    }

    void bendIsCentredOnTheInputItWasSentTo()
    {
        QFETCH(bool, released);
        TwoInputSetup s;
        CurrentRouteKeyboardWidget panel(nullptr);
        PanelParts parts(&panel);
        QSignalSpy bendsOnA(s.a, &MIDIRoute::receivedPitchBendMessage);
        QSignalSpy bendsOnB(s.b, &MIDIRoute::receivedPitchBendMessage);

        PanelParts::drag(parts.pitch, {12000, 16383}, released);
        QCOMPARE(parts.pitch->isSpringingBack(), released);
        s.setup->setActiveRoute(s.b);
        processQueuedNotices();

        QCOMPARE(bendsOnA.last().at(0).toInt(), 8192);
        QCOMPARE(ModelTestRig::get().sentTo("Synth A").back(), (midiMessage_t{0xE1, 0x00, 0x40}));
        QVERIFY(!parts.pitch->isSpringingBack());
        QCOMPARE(bendsOnB.count(), 0);
        QCOMPARE(parts.pitch->value(), 8192); // B's last bend
        parts.pitch->setSliderDown(false);

        // A centred bend is not sent again on the next switch.
        const int sentToA = bendsOnA.count();
        s.setup->setActiveRoute(s.a);
        processQueuedNotices();
        QCOMPARE(bendsOnA.count(), sentToA);
    }
};

QTEST_MAIN(TestKeyboardPanel)
#include "test_keyboard_panel.moc"
