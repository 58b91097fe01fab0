// The keyboard panel on real ports: a private JACK server with a stand-in
// controller ("keyboard") and a stand-in instrument ("synth"). Keys clicked
// and sliders dragged on the panel come out of the synth port through a
// setup; notes played on the keyboard port light their keys. Each test is
// a JACK scenario (support/JackScenario.h), played again from the panel's
// starting state when JACK lost something on the way.

#include "midi/AppPrefs.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/CurrentRouteKeyboardWidget.h"
#include "widgets/KeyWidget.h"
#include "widgets/MIDICCSlider.h"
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

} // namespace

class TestKeyboardPanelJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        removeAllPrefValues();
        QVERIFY2(jack.start(), qPrintable(jack.errorText()));
        keyboard = std::make_unique<TestKeyboardPort>(QStringLiteral("keyboard"));
        synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
        QVERIFY(MIDIPortInfo::GetInstance()->hasInputPortNamed(keyboard->portName()));
        QVERIFY(MIDIPortInfo::GetInstance()->hasOutputPortNamed(synth->portName()));
        styleTheApplication();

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

    void init() { synth->clear(); }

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
            JACK_COMPARE(synth->messages(), (std::vector<midiMessage_t>{
                                                {0x86, 26, 127}, {0x96, 62, 112}, {0x86, 62, 127}}));
            QVERIFY(brass->isActive());
        });
    }

    void draggedSlidersSendControllerAndBend()
    {
        scenario([&] {
            auto* modulation = panel->findChild<MIDICCSlider*>();
            dragHandleToTheTop(modulation);
            QCOMPARE(modulation->value(), 127);
            JACK_VERIFY(synth->waitForMessages(1));
            JACK_VERIFY(jack.waitForCycles());
            for (const midiMessage_t& message : synth->messages()) {
                QCOMPARE(message.size(), size_t(3));
                QCOMPARE(message[0], BYTE(0xB6));
                QCOMPARE(message[1], BYTE(1));
            }
            JACK_COMPARE(synth->messages().back(), (midiMessage_t{0xB6, 1, 127}));

            // The bend goes up, and springs back to the centre once let go.
            synth->clear();
            auto* bend = panel->findChild<PitchBendSlider*>();
            dragHandleToTheTop(bend);
            QTRY_VERIFY_WITH_TIMEOUT(!bend->isSpringingBack(), 5000);
            JACK_VERIFY(jack.waitForCycles());
            const std::vector<midiMessage_t> bends = synth->messages();
            JACK_VERIFY(bends.size() >= 10);
            const auto value = [](const midiMessage_t& m) { return m[1] | (m[2] << 7); };
            JACK_COMPARE(bends.front()[0], BYTE(0xE6));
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
            JACK_COMPARE(bends.back(), (midiMessage_t{0xE6, 0x00, 0x40}));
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
            JACK_COMPARE(synth->messages().back(), (midiMessage_t{0x96, 64, 90}));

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

    void cleanupTestCase()
    {
        panel.reset();
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
        keyboard.reset();
        synth.reset();
        jack.stop();
    }

private:
    // Runs the body as a JACK scenario. A retry starts where initTestCase
    // left the panel: Strings active, no key held, modulation at 0, and
    // nothing heard.
    void scenario(const std::function<void()>& body)
    {
        runJackScenario(jack, body, [this] {
            strings->setActive(true);
            route->injectNoteOffMessage(64);
            route->injectControllerMessage(1, 0);
            QTRY_COMPARE(panel->findChild<MIDICCSlider*>()->value(), 0);
            QVERIFY(jack.waitForCycles());
            synth->clear();
        });
    }

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keyboard;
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
