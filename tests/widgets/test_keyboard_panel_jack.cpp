// The keyboard panel on real ports: a private JACK server with two stand-in
// controllers ("keyboard", "keyboard2") and a stand-in instrument ("synth").
// Keys clicked and sliders dragged on the panel come out of the synth port
// through a setup; notes played on the keyboard port light their keys. Each
// test is a JACK scenario (support/JackScenario.h), played again from the
// panel's starting state when JACK lost something on the way.

#include "editors/NoteFilterEditorWidget.h"
#include "midi/AppPrefs.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/CurrentRouteKeyboardWidget.h"
#include "widgets/KeyWidget.h"
#include "widgets/MIDICCSlider.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/PitchBendSlider.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    option.subControls = QStyle::SC_All;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// The user grabs the handle and drags it to the top of the groove.
void dragHandleToTheTop(QSlider* slider)
{
    const QPoint grab = handleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, grab);
    QVERIFY(slider->isSliderDown());
    for (int y = grab.y() - 10; y > -20; y -= 10) {
        QTest::mouseMove(slider, QPoint(grab.x(), y));
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(grab.x(), -20));
}

QPoint pointOnKey(AllNotesKeyboardWidget* keyboard, int note)
{
    const QRect key = keyboard->getKeyWidgetForNote(note)->geometry();
    return QPoint(key.center().x(), 70); // low in the key: velocity 112
}

// How an input leaves the port or channel a key is held on.
enum class InputMove
{
    Rerouted,
    PortChosen,
    ChannelChosen,
    MissingPortReplaced
};

} // namespace

Q_DECLARE_METATYPE(InputMove)

class TestKeyboardPanelJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        removeAllPrefValues();
        QVERIFY2(jack.start(), qPrintable(jack.errorText()));
        keyboard = std::make_unique<TestKeyboardPort>(QStringLiteral("keyboard"));
        keyboard2 = std::make_unique<TestKeyboardPort>(QStringLiteral("keyboard2"));
        synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
        QVERIFY(MIDIPortInfo::GetInstance()->hasInputPortNamed(keyboard->portName()));
        QVERIFY(MIDIPortInfo::GetInstance()->hasInputPortNamed(keyboard2->portName()));
        QVERIFY(MIDIPortInfo::GetInstance()->hasOutputPortNamed(synth->portName()));
        styleTheApplication();
        registerBuiltInTransforms();

        // One input on channel 2 of the keyboard port, switching by keyswitch
        // between Strings (note 24, synth channel 5) and Brass (note 26,
        // synth channel 7).
        setup = new MIDIRoutingSetup("Stage", nullptr);
        route = new MIDIRoute(keyboard->portName(), 1, "Keys", nullptr);
        strings = new MIDIOutput("Strings", nullptr);
        strings->setMainActivationValue(24);
        strings->addMIDIPatchTarget(new MIDIPatchTarget(synth->portName(), 4, "S", nullptr));
        brass = new MIDIOutput("Brass", nullptr);
        brass->setMainActivationValue(26);
        brass->addMIDIPatchTarget(new MIDIPatchTarget(synth->portName(), 6, "B", nullptr));
        route->addMIDIOutput(strings);
        route->addMIDIOutput(brass);
        setup->addMIDIRoute(route);
        MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);
        QVERIFY(MIDIPortIOManager::GetInstance()->isInputPortOpen(keyboard->portName()));
        QVERIFY(MIDIPortIOManager::GetInstance()->isOutputPortOpen(synth->portName()));

        panel = std::make_unique<CurrentRouteKeyboardWidget>(nullptr);
        panel->resize(800, panel->height());
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        keys = panel->findChild<AllNotesKeyboardWidget*>();
        panel->setHorizontalScrollAmount(pointOnKey(keys, 24).x() - 20);
        QVERIFY(panel->isEnabled());
    }

    // Every test, and every retry of one, starts from the same state (see
    // startFromThePanelsStart).
    void init() { startFromThePanelsStart(); }

    void clickedKeysSoundThroughTheActiveOutput()
    {
        scenario([&] {
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, pointOnKey(keys, 60));
            JACK_VERIFY(synth->waitForMessages(2));
            JACK_COMPARE(synth->messages(),
                         (std::vector<midiMessage_t>{{0x94, 60, 112}, {0x84, 60, 127}}));

            // A keyswitch clicked on the panel switches to Brass; its Note
            // Off follows it there.
            synth->clear();
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, pointOnKey(keys, 26));
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, pointOnKey(keys, 62));
            JACK_VERIFY(synth->waitForMessages(3));
            JACK_VERIFY(jack.waitForCycles());
            JACK_COMPARE(
                synth->messages(),
                (std::vector<midiMessage_t>{{0x86, 26, 127}, {0x96, 62, 112}, {0x86, 62, 127}}));
            QVERIFY(brass->isActive());
        });
    }

    void draggedSlidersSendControllerAndBend()
    {
        scenario([&] {
            // Strings is active: the panel plays on its channel, 5.
            auto* modulation = panel->findChild<MIDICCSlider*>();
            dragHandleToTheTop(modulation);
            QCOMPARE(modulation->value(), 127);
            JACK_VERIFY(synth->waitForMessages(1));
            JACK_VERIFY(jack.waitForCycles());
            for (const midiMessage_t& message : synth->messages()) {
                QCOMPARE(message.size(), size_t(3));
                QCOMPARE(message[0], BYTE(0xB4));
                QCOMPARE(message[1], BYTE(1));
            }
            JACK_COMPARE(synth->messages().back(), (midiMessage_t{0xB4, 1, 127}));

            // The bend goes up, and springs back to the centre once let go.
            synth->clear();
            auto* bend = panel->findChild<PitchBendSlider*>();
            dragHandleToTheTop(bend);
            QTRY_VERIFY_WITH_TIMEOUT(!bend->isSpringingBack(), 5000);
            JACK_VERIFY(jack.waitForCycles());
            const std::vector<midiMessage_t> bends = synth->messages();
            JACK_VERIFY(bends.size() >= 10);
            const auto value = [](const midiMessage_t& m) { return m[1] | (m[2] << 7); };
            JACK_COMPARE(bends.front()[0], BYTE(0xE4));
            int topIndex = 0;
            for (size_t i = 0; i < bends.size(); ++i) {
                if (value(bends[i]) == 16383) {
                    topIndex = int(i);
                }
            }
            JACK_VERIFY(topIndex > 0);
            // From the top: nine ticks back, 1000 at a time, the last one cut.
            std::vector<int> glide;
            for (size_t i = size_t(topIndex) + 1; i < bends.size(); ++i) {
                glide.push_back(value(bends[i]));
            }
            JACK_COMPARE(glide, (std::vector<int>{15383, 14383, 13383, 12383, 11383, 10383, 9383,
                                                  8383, 8192}));
            JACK_COMPARE(bends.back(), (midiMessage_t{0xE4, 0x00, 0x40}));
            QTRY_COMPARE(bend->value(), 8192);
        });
    }

    void notesAndControllersFromThePortShowOnThePanel()
    {
        scenario([&] {
            KeyWidget* key = keys->getKeyWidgetForNote(64);
            keyboard->send({0x91, 64, 90});
            JACK_VERIFY(QTest::qWaitFor(
                [&] { return key->backgroundRole() == QPalette::Highlight; }, 5000));
            JACK_VERIFY(synth->waitForMessages(1));
            JACK_COMPARE(synth->messages().back(), (midiMessage_t{0x94, 64, 90}));

            keyboard->send({0xB1, 1, 33});
            JACK_VERIFY(QTest::qWaitFor(
                [&] { return panel->findChild<MIDICCSlider*>()->value() == 33; }, 5000));

            keyboard->send({0x81, 64, 0});
            JACK_VERIFY(
                QTest::qWaitFor([&] { return key->backgroundRole() == QPalette::Light; }, 5000));

            // Another channel does not reach the input.
            keyboard->send({0x92, 65, 90});
            JACK_VERIFY(jack.waitForCycles());
            QCoreApplication::processEvents();
            QCOMPARE(keys->getKeyWidgetForNote(65)->backgroundRole(), QPalette::Light);
        });
    }

    // Regression: a key held when its input moved to another port or
    // channel (whose release the input then never heard) stayed pressed on
    // the panel and in the Note Filter's editor, although the move ended
    // the note at the synth. Moved back, the input showed it held on.
    void aKeyHeldWhenItsInputMovesShowsReleased_data()
    {
        QTest::addColumn<InputMove>("move");
        QTest::newRow("rerouted (Ctrl+R)") << InputMove::Rerouted;
        QTest::newRow("another port chosen") << InputMove::PortChosen;
        QTest::newRow("another channel chosen") << InputMove::ChannelChosen;
        QTest::newRow("its missing port replaced") << InputMove::MissingPortReplaced;
    }

    void aKeyHeldWhenItsInputMovesShowsReleased()
    {
        QFETCH(InputMove, move);

        // A port named in a setup that is not there gives way to the first
        // port: the key is held on the other one.
        const bool firstIsKeyboard =
            MIDIPortInfo::GetInstance()->getNameOfFirstInputPort() == keyboard->portName();
        TestKeyboardPort* heldOn = move == InputMove::MissingPortReplaced && firstIsKeyboard
                                       ? keyboard2.get()
                                       : keyboard.get();
        TestKeyboardPort* other = heldOn == keyboard.get() ? keyboard2.get() : keyboard.get();
        route->setMIDIInputPortNameAndChannel(heldOn->portName(), 1);
        strings->setActive(true);
        MIDIPatchTarget* patch = strings->getMIDIPatchTargetAtIndex(0);
        if (patch->getNumMIDIDataTransforms() == 0) {
            QVERIFY(patch->createNewMIDIDataTransform(QStringLiteral("Note Filter")));
        }
        auto* filter = qobject_cast<NoteFilter*>(patch->getMIDIDataTransformAtIndex(0));
        QVERIFY(filter);
        NoteFilterEditorWidget filterKeys(filter, nullptr);
        KeyWidget* panelKey = keys->getKeyWidgetForNote(43);
        KeyWidget* filterKey = filterKeys.getKeyWidgetForNote(43);
        // The port the input has just opened is connected some cycles later.
        QVERIFY(jack.waitForCycles());

        // A retry starts with the key released everywhere and the input
        // back where the key is held.
        const auto startAgain = [&] {
            heldOn->send({0x81, 43, 0});
            route->setMIDIInputPortNameAndChannel(heldOn->portName(), 1);
            QTRY_COMPARE(panelKey->backgroundRole(), QPalette::Light);
            clearSynthOnceQuiet();
        };
        runJackScenario(
            jack,
            [&] {
                heldOn->send({0x91, 43, 100});
                JACK_VERIFY(synth->waitForMessages(1));
                JACK_COMPARE(synth->messages().back(), (midiMessage_t{0x94, 43, 100}));
                JACK_VERIFY(QTest::qWaitFor(
                    [&] { return panelKey->backgroundRole() == QPalette::Highlight; }, 5000));
                QTRY_COMPARE(filterKey->backgroundRole(), QPalette::Highlight);

                MIDIRouteInputWidget item(route, nullptr);
                auto* selector = item.findChild<MIDIPortChannelSelector*>();
                switch (move) {
                case InputMove::Rerouted:
                    QCOMPARE(setup->rerouteInputPort(heldOn->portName(), -1, other->portName(), -1),
                             1);
                    break;
                case InputMove::PortChosen:
                    emit selector->portAndChannelChangedTo(other->portName(), 1, Qt::NoModifier);
                    break;
                case InputMove::ChannelChosen:
                    emit selector->portAndChannelChangedTo(heldOn->portName(), 2, Qt::NoModifier);
                    break;
                case InputMove::MissingPortReplaced:
                    route->setMIDIInputPortName(QStringLiteral("Gone:out"));
                    QCOMPARE(route->getMIDIInputPortName(), other->portName());
                    break;
                }
                // The synth's note ends with the move, and so does the key.
                JACK_VERIFY(synth->waitForMessages(2));
                JACK_COMPARE(synth->messages().back(), (midiMessage_t{0x84, 43, 127}));
                QTRY_COMPARE(panelKey->backgroundRole(), QPalette::Light);
                QTRY_COMPARE(filterKey->backgroundRole(), QPalette::Light);

                // Let go where the input no longer hears it, and moved back: the
                // key stays released.
                heldOn->send({0x81, 43, 0});
                JACK_VERIFY(jack.waitForCycles());
                route->setMIDIInputPortNameAndChannel(heldOn->portName(), 1);
                JACK_VERIFY(jack.waitForCycles());
                QCoreApplication::processEvents();
                QCOMPARE(panelKey->backgroundRole(), QPalette::Light);
                QCOMPARE(filterKey->backgroundRole(), QPalette::Light);
                JACK_COMPARE(synth->messages().size(), size_t(2));
            },
            startAgain);
    }

    void cleanupTestCase()
    {
        panel.reset();
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
        keyboard.reset();
        keyboard2.reset();
        synth.reset();
        jack.stop();
    }

private:
    // Where initTestCase left the panel: Strings active, no key held,
    // modulation at 0, and nothing heard. Regression: the slider and port
    // tests counted on Brass, which the keyswitch test left active, while a
    // retry started with Strings: after a first attempt spoiled by JACK
    // running late, the retry failed with JACK keeping up ("Actual 94 40 5A,
    // Expected 96 40 5A"). The key that failed attempt left held (64) was
    // then turned off by the next test's move, whose check took that Note
    // Off for its own ("Actual 84 40 7F").
    void startFromThePanelsStart()
    {
        strings->setActive(true);
        route->injectNoteOffMessage(64);
        route->injectControllerMessage(1, 0);
        QTRY_COMPARE(panel->findChild<MIDICCSlider*>()->value(), 0);
        clearSynthOnceQuiet();
    }

    // Forgets what the synth heard once nothing more is on its way: it has
    // heard nothing new for ten cycles in a row during which JACK kept up
    // (bounded). A fixed few cycles after a reset's last send, a message
    // that JACK delayed could still arrive in the next attempt and be taken
    // for one of its own.
    void clearSynthOnceQuiet()
    {
        // Never quiet at the bound: JACK kept running late, which the
        // attempt that follows will tell.
        (void)QTest::qWaitFor(
            [&] {
                const int heard = synth->messageCount();
                const int late = jack.xrunCount();
                return jack.waitForCycles(10) && synth->messageCount() == heard &&
                       jack.xrunCount() == late;
            },
            10000);
        synth->clear();
    }

    // Runs the body as a JACK scenario; a retry starts as the first attempt.
    void scenario(const std::function<void()>& body)
    {
        runJackScenario(jack, body, [this] { startFromThePanelsStart(); });
    }

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keyboard;
    std::unique_ptr<TestKeyboardPort> keyboard2;
    std::unique_ptr<TestSynthPort> synth;
    MIDIRoutingSetup* setup = nullptr;
    MIDIRoute* route = nullptr;
    MIDIOutput* strings = nullptr;
    MIDIOutput* brass = nullptr;
    std::unique_ptr<CurrentRouteKeyboardWidget> panel;
    AllNotesKeyboardWidget* keys = nullptr;
};

QTEST_MAIN(TestKeyboardPanelJack)
#include "test_keyboard_panel_jack.moc"
