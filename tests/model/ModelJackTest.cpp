// The model on real ports: a private JACK server, a stand-in keyboard and two
// stand-in synths. Checks that inputs and patches take, move and give back
// their ports as they are built, edited and removed, and that MIDI follows.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "processing/InitializerRegistry.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QDeadlineTimer>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

class ModelJackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(jack.start(), qPrintable(jack.errorText()));
        keyboard = std::make_unique<TestKeyboardPort>("keyboard");
        synthA = std::make_unique<TestSynthPort>("synthA");
        synthB = std::make_unique<TestSynthPort>("synthB");
        registerBuiltInInitializers();
        QVERIFY(MIDIPortInfo::GetInstance()->hasInputPortNamed(keyboard->portName()));
        QVERIFY(MIDIPortInfo::GetInstance()->hasOutputPortNamed(synthA->portName()));
    }

    void cleanupTestCase()
    {
        MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
        keyboard.reset();
        synthA.reset();
        synthB.reset();
        jack.stop();
    }

    void portsFollowTheModel()
    {
        MIDIPortIOManager* ports = MIDIPortIOManager::GetInstance();
        std::unique_ptr<MIDIRoutingSetup> setup;
        // A retry starts with no setup, its ports closed, nothing heard.
        auto startAgain = [&] {
            setup.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(jack.waitForCycles(3, Patience));
            synthA->clear();
            synthB->clear();
        };
        runJackScenario(jack, [&] {
            setup = std::make_unique<MIDIRoutingSetup>("S", nullptr);
            auto* route = new MIDIRoute(keyboard->portName(), 2, "Keys", setup.get());
            auto* output = new MIDIOutput("Out", route);
            auto* patch = new MIDIPatchTarget(synthA->portName(), 5, "P", nullptr);
            patch->createNewMIDIPatchInitializer("Program Change")->setByte1(7);
            output->addMIDIPatchTarget(patch);
            QVERIFY(ports->isInputPortOpen(keyboard->portName()));
            QVERIFY(ports->isOutputPortOpen(synthA->portName()));

            // The server connects a port some cycles after it opened; on a
            // busy machine the first send could come before that and be lost.
            JACK_VERIFY(waitUntilConnected(keyboard->portName()));
            JACK_VERIFY(waitUntilConnected(synthA->portName()));

            route->addMIDIOutput(output); // the only output: active, initializer sent
            setup->addMIDIRoute(route);
            JACK_VERIFY(synthA->waitForMessages(1, Patience));
            JACK_COMPARE(synthA->messages().back(), (midiMessage_t{0xC5, 7}));

            synthA->clear();
            keyboard->send({0x90, 60, 100}); // channel 1: filtered out
            keyboard->send({0x92, 61, 100});
            JACK_VERIFY(synthA->waitForMessages(1, Patience));
            JACK_VERIFY(jack.waitForCycles(3, Patience));
            JACK_COMPARE(synthA->messages(), (std::vector<midiMessage_t>{{0x95, 61, 100}}));

            patch->setMIDIOutputPortName(synthB->portName());
            QVERIFY(!ports->isOutputPortOpen(synthA->portName())); // its last user left
            JACK_VERIFY(waitUntilConnected(synthB->portName()));
            keyboard->send({0x82, 61, 0});
            JACK_VERIFY(synthB->waitForMessages(1, Patience));
            JACK_COMPARE(synthB->messages().back(), (midiMessage_t{0x85, 61, 0}));

            route->injectNoteOnMessage(62, 90); // from the on-screen keyboard
            JACK_VERIFY(synthB->waitForMessages(2, Patience));
            JACK_COMPARE(synthB->messages().back(), (midiMessage_t{0x95, 62, 90}));

            setup->removeMIDIRoute(route, true);
            QVERIFY(!ports->isInputPortOpen(keyboard->portName()));
            // The note still held from the on-screen keyboard is turned off:
            // no release can reach it any more. Awaited before the event loop
            // turns: the input's deletion then closes synthB's port, and
            // RtMidi gives JACK only a second to pass on what it queued,
            // which a test server on a loaded machine can miss.
            JACK_VERIFY(waitOutsideTheEventLoop([&] { return synthB->messageCount() >= 3; }));
            JACK_COMPARE(synthB->messages().back(), (midiMessage_t{0x85, 62, 127}));
            JACK_VERIFY(jack.waitForCycles(3, Patience));
            synthB->clear();
            keyboard->send({0x92, 63, 100});
            JACK_VERIFY(jack.waitForCycles(6, Patience));
            QCOMPARE(synthB->messageCount(), 0);

            setup.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!ports->isOutputPortOpen(synthB->portName()));
        }, startAgain);
        setup.reset();
    }

private:
    // Bounds for what must come: generous, since a loaded machine (a
    // parallel test run) can hold the server back for seconds. Waits end as
    // soon as the thing awaited is there.
    static constexpr int Patience = 30000;

    // Messages arrive on JACK's threads; no event is processed meanwhile, so
    // no deferred deletion runs.
    template <typename Condition> static bool waitOutsideTheEventLoop(Condition condition)
    {
        const QDeadlineTimer deadline(Patience);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool waitUntilConnected(const QString& port) { return jack.waitUntilConnected(port, Patience); }

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keyboard;
    std::unique_ptr<TestSynthPort> synthA;
    std::unique_ptr<TestSynthPort> synthB;
};

QTEST_MAIN(ModelJackTest)
#include "ModelJackTest.moc"
