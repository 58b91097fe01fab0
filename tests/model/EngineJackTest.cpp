// The routing engine end to end on real ports: a private JACK server, two
// stand-in keyboards and two stand-in synths. Setups are built in code,
// bytes are played into the keyboards' ports and read back at the synths'.
// Each test is one JACK scenario (support/JackScenario.h), run again from a
// new setup when JACK lost something on the way.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/QueuedTurnOffs.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "support/HexMessages.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/NotesLeftSounding.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"
#include "widgets/MIDIPortChannelSelector.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Messages = std::vector<midiMessage_t>;
using ValuePairs = QList<QPair<int, int>>;

MIDIRoutingSetupManager* holder()
{
    return MIDIRoutingSetupManager::GetInstance();
}

// Waits without turning the event loop: a setup given up is deleted from
// it, and its ports close with it, while what it sent last may still wait
// in RtMidi's buffer for the server.
template <typename Condition> bool waitOutsideTheEventLoop(Condition condition)
{
    const QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

class EngineJackTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void theChannelFilter();
    void switchingOutputs_data();
    void switchingOutputs();
    void noteOffsReachTheOutputsStillSounding();
    void initializersOnActivation();
    void delaysKeepTheOrder_data();
    void delaysKeepTheOrder();
    void transformsSendLastFirst();
    void noNoteStaysOnThroughMutesAndDelays();
    void noteOffsKeepFlowingWhilePortsOpenAndClose();
    void aTurnOffEndsEveryVoiceWithinWhatAPortTakes_data();
    void aTurnOffEndsEveryVoiceWithinWhatAPortTakes();
    void aHeldPedalIsLiftedWhereItHolds_data();
    void aHeldPedalIsLiftedWhereItHolds();
    void aNewSetupStartsAfterTheOldOneHasEnded_data();
    void aNewSetupStartsAfterTheOldOneHasEnded();
    void aReleaseEndsOnlyTheNotesItBelongsTo();
    void aPortAndChannelChosenTogetherTakeEffectTogether();
    void whatWasSentToAPortArrivesBeforeItCloses_data();
    void whatWasSentToAPortArrivesBeforeItCloses();

private:
    // One input on the keyboard's port with one output per value pair; the
    // patch of output i sends to synth A on channel index i.
    MIDIRoute* makeInput(int channel, const ValuePairs& outputs, int method = 0,
                         int specificity = 0, const QString& port = QString());
    // Sends the messages, waits for `expected` messages at the synth and a
    // few cycles more, so that anything extra would have arrived too.
    bool play(const Messages& messages, TestSynthPort& synth, int expected);
    bool settle() { return jack.waitForCycles(4); }
    // Runs the test's body as a JACK scenario; a retry starts from a new,
    // empty setup, as init() left it.
    void scenario(const std::function<void()>& body)
    {
        runJackScenario(jack, body, [this] {
            cleanup();
            init();
        });
    }

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keys;
    std::unique_ptr<TestKeyboardPort> pads;
    std::unique_ptr<TestSynthPort> synthA;
    std::unique_ptr<TestSynthPort> synthB;
    std::unique_ptr<MIDIRoutingSetup> setup;
};

void EngineJackTest::initTestCase()
{
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keys = std::make_unique<TestKeyboardPort>("keys");
    pads = std::make_unique<TestKeyboardPort>("pads");
    synthA = std::make_unique<TestSynthPort>("synthA");
    synthB = std::make_unique<TestSynthPort>("synthB");
    registerBuiltInTransforms();
    registerBuiltInInitializers();
    QVERIFY(MIDIPortInfo::GetInstance()->hasInputPortNamed(keys->portName()));
    QVERIFY(MIDIPortInfo::GetInstance()->hasOutputPortNamed(synthB->portName()));
}

void EngineJackTest::cleanupTestCase()
{
    setup.reset();
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    keys.reset();
    pads.reset();
    synthA.reset();
    synthB.reset();
    jack.stop();
}

void EngineJackTest::init()
{
    setup = std::make_unique<MIDIRoutingSetup>("S", nullptr);
}

void EngineJackTest::cleanup()
{
    holder()->clearCurrentRoutingSetup(true);
    setup.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(settle());
    synthA->clear();
    synthB->clear();
}

MIDIRoute* EngineJackTest::makeInput(int channel, const ValuePairs& outputs, int method,
                                     int specificity, const QString& port)
{
    const QString inputPort = port.isEmpty() ? keys->portName() : port;
    // A client of the port that the program is still closing would pass for
    // the new input's connection below.
    JackScenarioCheck::verify(
        QTest::qWaitFor([] { return MIDIPortIOManager::GetInstance()->portsClosing() == 0; },
                        10000),
        "portsClosing() == 0", nullptr, __FILE__, __LINE__);
    auto* route = new MIDIRoute(inputPort, BYTE(channel), "In", setup.get());
    route->setOutputActivationMethod(method);
    route->setOutputActivationSpecificity(specificity);
    int n = 0;
    for (const auto& [value, range] : outputs) {
        auto* output = new MIDIOutput(QString("O%1").arg(n), route);
        output->setMainActivationValue(BYTE(value));
        output->setActivationRangeValue(BYTE(range));
        output->addMIDIPatchTarget(new MIDIPatchTarget(synthA->portName(), BYTE(n), "P", nullptr));
        route->addMIDIOutput(output);
        ++n;
    }
    setup->addMIDIRoute(route);
    // Fault of the test's own guarded: a keyboard played the moment the
    // input opened, before JACK made its connection live, and what it sent
    // reached no one ("JACK kept up").
    JackScenarioCheck::verify(jack.waitUntilConnected(inputPort),
                              "jack.waitUntilConnected(inputPort)", nullptr, __FILE__, __LINE__);
    return route;
}

bool EngineJackTest::play(const Messages& messages, TestSynthPort& synth, int expected)
{
    for (const midiMessage_t& message : messages)
        keys->send(message);
    return synth.waitForMessages(expected) && settle();
}

void EngineJackTest::theChannelFilter()
{
    scenario([&] {
        // Channel index 2 on the keyboard, any channel on the pads.
        makeInput(2, {{0, 0}})
            ->getMIDIOutputAtIndex(0)
            ->getMIDIPatchTargetAtIndex(0)
            ->setMIDIChannel(AnyMIDIChannel);
        MIDIRoute* any = makeInput(AnyMIDIChannel, {{0, 0}}, 0, 0, pads->portName());
        MIDIPatchTarget* anyPatch = any->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        anyPatch->setMIDIOutputPortName(synthB->portName());
        anyPatch->setMIDIChannel(AnyMIDIChannel);
        synthA->clear();
        synthB->clear();

        // Start (0xFA) has no channel: only the input on any channel takes it.
        const Messages played{{0x90, 60, 100}, {0x92, 61, 100}, {0xB5, 1, 2}, {0xB2, 1, 3}, {0xFA}};
        JACK_VERIFY(play(played, *synthA, 2));
        JACK_COMPARE(synthA->messages(), (Messages{{0x92, 61, 100}, {0xB2, 1, 3}}));
        for (const midiMessage_t& message : played)
            pads->send(message);
        JACK_VERIFY(synthB->waitForMessages(int(played.size())));
        JACK_VERIFY(settle());
        JACK_COMPARE(synthB->messages(), played);
    });
}

void EngineJackTest::switchingOutputs_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("specificity");
    QTest::addColumn<ValuePairs>("outputs");
    QTest::addColumn<Messages>("played");
    QTest::addColumn<Messages>("arrived");

    // Outputs' patches send on channel index = output position, so the
    // status byte tells which output a note went through.
    QTest::newRow("keyswitch, value")
        << 0 << 0 << ValuePairs{{36, 36}, {38, 38}}
        << Messages{{0x90, 38, 100}, {0x90, 60, 90}, {0x90, 36, 100}, {0x90, 36, 80}}
        << Messages{{0x91, 60, 90}, {0x90, 36, 80}};
    QTest::newRow("keyswitch, range")
        << 0 << 1 << ValuePairs{{24, 35}, {36, 47}}
        << Messages{{0x90, 40, 100}, {0x90, 60, 90}, {0x90, 30, 100}, {0x90, 61, 90}}
        << Messages{{0x91, 60, 90}, {0x90, 61, 90}};
    QTest::newRow("keyswitch, velocity 0 switches too")
        << 0 << 0 << ValuePairs{{36, 36}, {38, 38}} << Messages{{0x90, 38, 0}, {0x90, 60, 90}}
        << Messages{{0x91, 60, 90}};
    QTest::newRow("program change, value")
        << 1 << 0 << ValuePairs{{0, 0}, {5, 5}} << Messages{{0xC0, 5}, {0xC0, 7}, {0x90, 60, 90}}
        << Messages{{0xC1, 7}, {0x91, 60, 90}};
    QTest::newRow("program change, range")
        << 1 << 1 << ValuePairs{{0, 9}, {10, 19}}
        << Messages{{0xC0, 12}, {0xC0, 25}, {0xC0, 3}, {0x90, 60, 90}}
        << Messages{{0xC1, 25}, {0x90, 60, 90}};
    QTest::newRow("CC64, value") << 66 << 0 << ValuePairs{{0, 0}, {127, 127}}
                                 << Messages{{0xB0, 64, 127}, {0xB0, 1, 50}, {0xB0, 64, 100}}
                                 << Messages{{0xB1, 1, 50}, {0xB1, 64, 100}};
    QTest::newRow("CC1, range") << 3 << 1 << ValuePairs{{0, 63}, {64, 127}}
                                << Messages{{0xB0, 1, 90},
                                            {0xB0, 7, 90},
                                            {0xB0, 1, 10},
                                            {0x90, 60, 90}}
                                << Messages{{0xB1, 7, 90}, {0x90, 60, 90}};
}

void EngineJackTest::switchingOutputs()
{
    QFETCH(int, method);
    QFETCH(int, specificity);
    QFETCH(ValuePairs, outputs);
    QFETCH(Messages, played);
    QFETCH(Messages, arrived);
    scenario([&] {
        makeInput(AnyMIDIChannel, outputs, method, specificity);
        synthA->clear();
        JACK_VERIFY(play(played, *synthA, int(arrived.size())));
        // The switching messages were consumed; the rest went to the output
        // active when each arrived.
        JACK_COMPARE(synthA->messages(), arrived);
    });
}

void EngineJackTest::noteOffsReachTheOutputsStillSounding()
{
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{36, 36}, {38, 38}});
        synthA->clear();
        JACK_VERIFY(
            play({{0x90, 60, 100}, {0x90, 38, 100}, {0x80, 60, 0}, {0x90, 61, 100}, {0x80, 61, 0}},
                 *synthA, 5));
        // The Note Off of 60 ends it on the first output (and reaches the
        // active one); 61 began and ended on the second only.
        JACK_COMPARE(
            synthA->messages(),
            (Messages{
                {0x90, 60, 100}, {0x80, 60, 0}, {0x81, 60, 0}, {0x91, 61, 100}, {0x81, 61, 0}}));
        JACK_VERIFY(!route->getMIDIOutputAtIndex(0)->hasNotesSounding());
        JACK_COMPARE(notesLeftSounding(synthA->messages()), QStringList{});
    });
}

void EngineJackTest::initializersOnActivation()
{
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{36, 36}, {38, 38}});
        MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(1)->getMIDIPatchTargetAtIndex(0);
        patch->setMIDIChannel(4);
        patch->createNewMIDIPatchInitializer("Program Change")->setByte1(9);
        patch->createNewMIDIPatchInitializer("Volume")->setByte2(100);
        auto* anyChannel = new MIDIPatchTarget(synthB->portName(), AnyMIDIChannel, "any", nullptr);
        anyChannel->createNewMIDIPatchInitializer("CC")->setByte1(74);
        route->getMIDIOutputAtIndex(1)->addMIDIPatchTarget(anyChannel);
        auto* muted = new MIDIPatchTarget(synthB->portName(), 9, "muted", nullptr);
        muted->createNewMIDIPatchInitializer("Program Change")->setByte1(1);
        muted->setMuted(true);
        route->getMIDIOutputAtIndex(1)->addMIDIPatchTarget(muted);
        JACK_VERIFY(settle());
        synthA->clear();
        synthB->clear();

        // The keyswitch sends the initializers at once and is not played.
        JACK_VERIFY(play({{0x90, 38, 100}, {0x90, 60, 90}}, *synthA, 3));
        JACK_COMPARE(synthA->messages(), (Messages{{0xC4, 9}, {0xB4, 7, 100}, {0x94, 60, 90}}));
        JACK_VERIFY(synthB->waitForMessages(2));
        JACK_COMPARE(synthB->messages(), (Messages{{0xB0, 74, 127}, {0x90, 60, 90}}));
        // Switching back sends nothing, not even Note Offs.
        synthA->clear();
        synthB->clear();
        keys->send({0x90, 36, 100});
        JACK_VERIFY(settle());
        JACK_COMPARE(synthA->messageCount() + synthB->messageCount(), 0);
        JACK_VERIFY(play({{0x80, 60, 0}}, *synthA, 1));
    });
}

void EngineJackTest::delaysKeepTheOrder_data()
{
    QTest::addColumn<int>("delayType");
    QTest::addColumn<bool>("loweredToZero");
    QTest::newRow("constant") << int(MIDIPatchTarget::ConstantDelay) << false;
    QTest::newRow("random") << int(MIDIPatchTarget::RandomDelay) << false;
    QTest::newRow("lowered to 0 while waiting") << int(MIDIPatchTarget::ConstantDelay) << true;
}

void EngineJackTest::delaysKeepTheOrder()
{
    QFETCH(int, delayType);
    QFETCH(bool, loweredToZero);
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{0, 0}});
        MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        patch->setMessageDelayType(delayType);
        patch->setMessageDelayInMillisecs(150);
        synthA->clear();

        Messages played;
        for (int i = 0; i < 12; ++i) {
            played.push_back({0x90, BYTE(60 + i), 100});
            played.push_back({0x80, BYTE(60 + i), 0});
        }
        QElapsedTimer clock;
        clock.start();
        for (size_t i = 0; i < played.size(); ++i) {
            keys->send(played[i]);
            if (loweredToZero && i == 5) {
                // Let the first ones reach the queue, then take the delay
                // away while they wait: what follows must not overtake them.
                JACK_VERIFY(jack.waitForCycles(2));
                JACK_COMPARE(synthA->messageCount(), 0);
                patch->setMessageDelayInMillisecs(0);
            }
        }
        JACK_VERIFY(synthA->waitForMessages(int(played.size())));
        JACK_VERIFY(settle());
        JACK_COMPARE(synthA->messages(), played);
        if (delayType == MIDIPatchTarget::ConstantDelay && !loweredToZero)
            QVERIFY(clock.elapsed() >= 150); // the last ones waited their delay
        JACK_COMPARE(notesLeftSounding(synthA->messages()), QStringList{});
    });
}

void EngineJackTest::transformsSendLastFirst()
{
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{0, 0}});
        MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        patch->setMIDIChannel(3);
        patch->createNewMIDIDataTransform("Transpose")->setInt1(2);
        patch->createNewMIDIDataTransform("Velocity To CC")->setByte1(20);
        auto* copy = patch->createNewMIDIDataTransform("CC Copy");
        copy->setByte1(20);
        copy->setByte2(21);
        synthA->clear();

        // What a transform adds leaves before what caused it, later
        // additions before earlier ones.
        JACK_VERIFY(play({{0x90, 60, 99}, {0x80, 60, 0}}, *synthA, 4));
        JACK_COMPARE(synthA->messages(),
                     (Messages{{0xB3, 21, 99}, {0xB3, 20, 99}, {0x93, 62, 99}, {0x83, 62, 0}}));
    });
}

void EngineJackTest::noNoteStaysOnThroughMutesAndDelays()
{
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{24, 24}});
        MIDIOutput* output = route->getMIDIOutputAtIndex(0);
        MIDIPatchTarget* moving = output->getMIDIPatchTargetAtIndex(0);
        moving->setMIDIChannel(AnyMIDIChannel);
        moving->createNewMIDIDataTransform("Transpose")->setInt1(7);
        auto* delayed = new MIDIPatchTarget(synthB->portName(), 1, "delayed", nullptr);
        delayed->setMessageDelayInMillisecs(200);
        output->addMIDIPatchTarget(delayed);
        synthA->clear();
        synthB->clear();

        // Held through a mute: turned off as it left (moved, on its own
        // channel), and its release still passes the muted patch.
        JACK_VERIFY(play({{0x95, 60, 100}}, *synthA, 1));
        moving->setMuted(true);
        JACK_VERIFY(synthA->waitForMessages(2));
        JACK_COMPARE(synthA->messages().back(), (midiMessage_t{0x85, 67, 127}));
        JACK_VERIFY(play({{0x95, 62, 100}, {0x85, 60, 0}}, *synthA, 3));
        JACK_COMPARE(synthA->messages().back(), (midiMessage_t{0x85, 67, 0}));

        // Muted while its Note On waits in the queue: that note never
        // starts; the one it had started is turned off.
        JACK_VERIFY(synthB->waitForMessages(3));
        JACK_COMPARE(synthB->messages(),
                     (Messages{{0x91, 60, 100}, {0x91, 62, 100}, {0x81, 60, 0}}));
        synthB->clear();
        keys->send({0x95, 64, 100});
        JACK_VERIFY(settle());
        delayed->setMuted(true);
        JACK_VERIFY(synthB->waitForMessages(1));
        QTest::qWait(300);
        JACK_VERIFY(settle());
        JACK_COMPARE(synthB->messages(), (Messages{{0x81, 62, 127}}));

        delayed->setMuted(false);
        moving->setMuted(false);
        keys->send({0x85, 62, 0});
        keys->send({0x85, 64, 0});
        QTest::qWait(300);
        JACK_VERIFY(settle());
        JACK_COMPARE(notesLeftSounding(synthA->messages()), QStringList{});
        JACK_COMPARE(notesLeftSounding(synthB->messages()), QStringList{});
    });
}

// Fault guarded: every port registration suspended all MIDI I/O while a
// client opened or closed, so Note Offs arriving meanwhile were lost.
void EngineJackTest::noteOffsKeepFlowingWhilePortsOpenAndClose()
{
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{0, 0}});
        MIDIOutput* output = route->getMIDIOutputAtIndex(0);
        synthA->clear();

        std::atomic<bool> stop{false};
        std::atomic<int> sent{0};
        std::thread player([&] {
            for (int i = 0; !stop.load() || i % 2 == 1; ++i) {
                keys->send({BYTE(i % 2 ? 0x80 : 0x90), BYTE(40 + (i / 2) % 40), 100});
                ++sent;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        // Meanwhile a second patch keeps opening and closing synth B's
        // client, and a second input the pads' client.
        bool cyclesRan = true;
        for (int round = 0; round < 8 && cyclesRan; ++round) {
            auto* extra = new MIDIPatchTarget(synthB->portName(), 9, "extra", nullptr);
            output->addMIDIPatchTarget(extra);
            auto* other = new MIDIRoute(pads->portName(), 0, "Other", setup.get());
            setup->addMIDIRoute(other);
            cyclesRan = jack.waitForCycles(1);
            output->removeMIDIPatchTarget(extra, true);
            setup->removeMIDIRoute(other, true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        stop = true;
        player.join();
        JACK_VERIFY(cyclesRan);
        JACK_VERIFY(synthA->waitForMessages(sent.load()));
        JACK_VERIFY(settle());
        JACK_COMPARE(synthA->messageCount(), sent.load());
        JACK_COMPARE(notesLeftSounding(synthA->messages()), QStringList{});
    });
}

void EngineJackTest::aTurnOffEndsEveryVoiceWithinWhatAPortTakes_data()
{
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("turnOff");
    for (const char* instrument : {"layer", "drum pad"}) {
        for (const char* turnOff : {"mute", "port change", "setup closed", "setup replaced"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(instrument, turnOff)))
                << QString(instrument) << QString(turnOff);
    }
}

// Faults guarded: a turn-off sent one Note Off per Note On counted, at once.
// After 3000 hits of a drum pad that sends no Note Offs, a JACK port took
// the first 2,727 of them in that cycle (all for the drum's note) and lost
// the rest with the chord's Note Offs, which stayed on. Then each note was
// turned off once, and a layer (two patches to one synth on one channel)
// left a voice of each held key ringing on a sampler that stacks voices.
// Now every sounding note gets its first Note Off, then the repeats, one
// for every Note On, within a budget the port takes: everything arrives,
// nothing is refused.
void EngineJackTest::aTurnOffEndsEveryVoiceWithinWhatAPortTakes()
{
    QFETCH(QString, instrument);
    QFETCH(QString, turnOff);
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{0, 0}});
        MIDIOutput* output = route->getMIDIOutputAtIndex(0);
        output->getMIDIPatchTargetAtIndex(0)->setMIDIChannel(AnyMIDIChannel);
        const bool layer = instrument == "layer";
        if (layer)
            output->addMIDIPatchTarget(
                new MIDIPatchTarget(synthA->portName(), AnyMIDIChannel, "layer", nullptr));
        holder()->setCurrentRoutingSetup(setup.release(), true);
        JACK_VERIFY(settle());
        synthA->clear();

        const Messages chord{{0x90, 60, 100}, {0x90, 64, 100}, {0x90, 67, 100}};
        int sounded = 0;
        if (layer) {
            sounded = 4;
            JACK_VERIFY(play({chord[0], chord[1]}, *synthA, sounded));
        } else {
            // Played in runs the keyboard's port takes in one cycle, each awaited.
            const int hits = 3000;
            for (int played = 0; played < hits;) {
                for (int i = 0; i < 500 && played < hits; ++i, ++played)
                    keys->send({0x99, 36, 127});
                JACK_VERIFY(synthA->waitForMessages(played));
            }
            sounded = hits + 3;
            JACK_VERIFY(play(chord, *synthA, sounded));
        }
        JACK_COMPARE(synthA->messageCount(), sounded);
        synthA->clear();
        const int refusedBefore = JackTestServer::programEventsRefused();

        if (turnOff == "mute") {
            output->setMuteStateOfAllPatchesTo(true);
        } else if (turnOff == "port change") {
            output->setAllMIDIOutputPortsTo(synthB->portName());
        } else if (turnOff == "setup closed") {
            holder()->clearCurrentRoutingSetup(true);
        } else {
            auto* next = new MIDIRoutingSetup("Next", nullptr);
            auto* nextRoute = new MIDIRoute(keys->portName(), AnyMIDIChannel, "In", next);
            auto* nextOutput = new MIDIOutput("O", nextRoute);
            nextOutput->addMIDIPatchTarget(
                new MIDIPatchTarget(synthA->portName(), AnyMIDIChannel, "P", nullptr));
            nextRoute->addMIDIOutput(nextOutput);
            next->holdRoutingUntilCurrent();
            next->addMIDIRoute(nextRoute);
            holder()->setCurrentRoutingSetup(next, true);
        }
        const QStringList firsts =
            layer ? QStringList{"80 3C 7F", "80 40 7F"}
                  : QStringList{"80 3C 7F", "80 40 7F", "80 43 7F", "89 24 7F"};
        // At most 1,024 turn-off messages at once, well within what the port
        // takes in one cycle (about 2,700): stated here, not read from the
        // program, so a budget changed by mistake fails rather than follows.
        const int expected = layer ? 4 : 1024;
        JACK_VERIFY(waitOutsideTheEventLoop([&] { return synthA->messageCount() >= expected; }));
        JACK_VERIFY(settle());
        QStringList arrived;
        for (const midiMessage_t& message : synthA->messages())
            arrived << hexFromMessage(message);
        JACK_COMPARE(int(arrived.size()), expected);
        JACK_COMPARE(arrived.mid(0, firsts.size()), firsts);
        if (layer) {
            JACK_COMPARE(arrived.mid(2), firsts); // the second voice of each key
        } else {
            JACK_COMPARE(int(arrived.count("89 24 7F")), expected - 3);
        }
        // Whatever JACK did meanwhile: the program's ports keep what a cycle
        // cannot take for the next.
        QCOMPARE(JackTestServer::programEventsRefused(), refusedBefore);
        if (turnOff == "mute" || turnOff == "port change") {
            for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i)
                QVERIFY(output->getMIDIPatchTargetAtIndex(i)->getSentNotesSounding().empty());
        }
    });
}

void EngineJackTest::aHeldPedalIsLiftedWhereItHolds_data()
{
    QTest::addColumn<QString>("turnOff");
    QTest::addColumn<int>("pedal");
    for (const char* turnOff : {"keyswitch switch", "keyswitch switch, let up slowly", "mute",
                                "one patch of a layer muted", "setup closed"}) {
        QTest::newRow(qPrintable(QString("sustain, %1").arg(turnOff))) << QString(turnOff) << 64;
        QTest::newRow(qPrintable(QString("sostenuto, %1").arg(turnOff))) << QString(turnOff) << 66;
    }
}

// Faults guarded: releases followed the outputs where their notes sounded,
// but a pedal did not. With output A (synth A) active the pedal went down
// and a key was played and released under it; after a switch to output B
// (synth B) the pedal's release reached synth B only, and synth A held the
// note for ever. A mute, or the setup closed, ended the notes but left the
// pedal down, so the chord released under it rang on. A pedal let up slowly
// after the switch (a continuous controller, as many digital pianos send
// it) reached synth A only with its first value below 64, and a synth that
// half-pedals kept part of the sustain for good. And a patch muted in a
// layer (two patches on synth A's channel) lifted the pedal that the other
// still held: what it sustained stopped ringing.
void EngineJackTest::aHeldPedalIsLiftedWhereItHolds()
{
    QFETCH(QString, turnOff);
    QFETCH(int, pedal);
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{36, 36}, {38, 38}});
        MIDIOutput* a = route->getMIDIOutputAtIndex(0);
        MIDIPatchTarget* toA = a->getMIDIPatchTargetAtIndex(0);
        const bool layer = turnOff == "one patch of a layer muted";
        if (layer)
            a->addMIDIPatchTarget(new MIDIPatchTarget(synthA->portName(), 0, "layer", nullptr));
        route->getMIDIOutputAtIndex(1)
            ->getMIDIPatchTargetAtIndex(0)
            ->setMIDIOutputPortNameAndChannel(synthB->portName(), 0);
        holder()->setCurrentRoutingSetup(setup.release(), true);
        JACK_VERIFY(settle());
        synthA->clear();
        synthB->clear();

        const BYTE controller = BYTE(pedal);
        const midiMessage_t pressed{0xB0, controller, 127};
        const midiMessage_t lifted{0xB0, controller, 0};
        const Messages played{pressed, {0x90, 60, 100}, {0x80, 60, 0}};
        // A layer plays each message twice, a patch after the other.
        Messages heardAtA;
        for (const midiMessage_t& message : played)
            heardAtA.insert(heardAtA.end(), layer ? 2 : 1, message);
        JACK_VERIFY(play(played, *synthA, int(heardAtA.size())));
        JACK_COMPARE(synthA->messages(), heardAtA);

        const bool switched = turnOff.startsWith("keyswitch switch");
        if (switched) {
            keys->send({0x90, 38, 100});
            JACK_VERIFY(settle());
            JACK_VERIFY(!a->isActive());
        } else if (turnOff == "mute" || layer) {
            toA->setMuted(true);
        } else {
            holder()->clearCurrentRoutingSetup(true);
        }
        const Messages letUp = turnOff.endsWith("slowly") ? Messages{{0xB0, controller, 90},
                                                                     {0xB0, controller, 63},
                                                                     {0xB0, controller, 40},
                                                                     lifted}
                                                          : Messages{lifted};
        for (const midiMessage_t& message : letUp)
            keys->send(message);

        // Synth A's pedal is lifted once, wholly: by the player's release
        // (made 0 where it no longer plays) after the switch, or by the other
        // patch of the layer, which still held it through the mute; else by
        // the turn-off (the release then reaches nothing).
        Messages expected = heardAtA;
        expected.push_back(lifted);
        JACK_VERIFY(waitOutsideTheEventLoop(
            [&] { return synthA->messageCount() >= int(expected.size()); }));
        // Synth B was the active output's for the release only.
        const Messages expectedAtB = switched ? letUp : Messages{};
        JACK_VERIFY(synthB->waitForMessages(int(expectedAtB.size())));
        JACK_VERIFY(settle());
        JACK_COMPARE(synthA->messages(), expected);
        JACK_COMPARE(pedalsLeftDown(synthA->messages()), QStringList{});
        JACK_COMPARE(synthB->messages(), expectedAtB);
        if (switched)
            JACK_VERIFY(!a->isPedalDown(0, controller));
        else if (turnOff == "mute" || layer)
            QVERIFY(!toA->hasSentPedalsDown());
    });
}

void EngineJackTest::aNewSetupStartsAfterTheOldOneHasEnded_data()
{
    QTest::addColumn<bool>("everythingHeld");
    QTest::newRow("a note held, a Program Change and a Note On") << false;
    QTest::newRow("every note held, a thousand initializers") << true;
}

// Faults guarded: a setup read from a file sent its initializers while it
// was read, before the setup it replaced was turned off. Note 60 held at
// synth A, channel 1, then a setup opened whose patch there sends a Program
// Change and a Note On 60: synth A got the new Note On and then the old
// Note Off, which cut it at once, and the Program Change before the old
// Note Off. And with every note held, the old setup's 2,048 Note Offs and
// a thousand initializers after them were more than the port takes at
// once: JACK refused the last initializers.
void EngineJackTest::aNewSetupStartsAfterTheOldOneHasEnded()
{
    QFETCH(bool, everythingHeld);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("next.ms");
    Messages initializers;
    {
        // The first output carries the initializers; the second is the
        // active one, so the first is made active as it is read (which
        // sends them) and the second takes over. Built so that nothing is
        // sent: the patch joins the first output once it is inactive.
        MIDIRoutingSetup next("Next", nullptr);
        auto* route = new MIDIRoute(pads->portName(), AnyMIDIChannel, "In", &next);
        auto* first = new MIDIOutput("O1", route);
        route->addMIDIOutput(first);
        auto* second = new MIDIOutput("O2", route);
        second->setMainActivationValue(1);
        route->addMIDIOutput(second);
        second->setActive(true);
        auto* patch = new MIDIPatchTarget(synthA->portName(), 0, "P", nullptr);
        first->addMIDIPatchTarget(patch);
        if (everythingHeld) {
            for (int i = 0; i < 1000; ++i) {
                MIDIPatchInitializer* cc = patch->createNewMIDIPatchInitializer("CC");
                cc->setByte1(7);
                cc->setByte2(BYTE(i % 128));
                initializers.push_back({0xB0, 7, BYTE(i % 128)});
            }
        } else {
            patch->createNewMIDIPatchInitializer("Program Change")->setByte1(5);
            MIDIPatchInitializer* noteOn = patch->createNewMIDIPatchInitializer("Note On");
            noteOn->setByte1(60);
            noteOn->setByte2(100);
            initializers = {{0xC0, 5}, {0x90, 60, 100}};
        }
        next.addMIDIRoute(route);
        QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(&next, path));
    }
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{0, 0}});
        route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0)->setMIDIChannel(
            AnyMIDIChannel);
        holder()->setCurrentRoutingSetup(setup.release(), true);
        JACK_VERIFY(settle());
        synthA->clear();
        Messages turnOff;
        if (everythingHeld) {
            // In runs the keyboard's port takes in one cycle, each awaited.
            for (int key = 0; key < 16 * 128;) {
                for (int i = 0; i < 500 && key < 16 * 128; ++i, ++key) {
                    keys->send({BYTE(0x90 | (key >> 7)), BYTE(key & 0x7F), 64});
                    turnOff.push_back({BYTE(0x80 | (key >> 7)), BYTE(key & 0x7F), 127});
                }
                JACK_VERIFY(synthA->waitForMessages(key));
            }
        } else {
            JACK_VERIFY(play({{0x90, 60, 90}}, *synthA, 1));
            turnOff = {{0x80, 60, 127}};
        }
        JACK_VERIFY(settle());
        synthA->clear();
        const int refusedBefore = JackTestServer::programEventsRefused();

        QString error;
        QVERIFY2(holder()->readRoutingSetupAndMakeCurrent(new MIDIRoutingSetup("", nullptr), path,
                                                          &error),
                 qPrintable(error));
        Messages expected = turnOff;
        expected.insert(expected.end(), initializers.begin(), initializers.end());
        // The event loop runs: a large turn-off holds the new setup back a moment.
        JACK_VERIFY(synthA->waitForMessages(int(expected.size()), 20000));
        JACK_VERIFY(settle());
        JACK_COMPARE(synthA->messages(), expected);
        // Whatever JACK did meanwhile: the program's ports keep what a cycle
        // cannot take for the next.
        QCOMPARE(JackTestServer::programEventsRefused(), refusedBefore);
    });
}

// Fault guarded: a release went to every output with any note sounding.
// "Keys" (any channel) plays channel 2's 60 on A (synth A), switches to B
// (synth B) and plays and releases channel 1's 64 there, while "Pads", on
// another port, holds channel 1's 64 on synth A: the release reached synth
// A through A, which never had that note, and cut the pad's.
void EngineJackTest::aReleaseEndsOnlyTheNotesItBelongsTo()
{
    scenario([&] {
        MIDIRoute* keysInput = makeInput(AnyMIDIChannel, {{24, 24}, {26, 26}});
        MIDIPatchTarget* toB = keysInput->getMIDIOutputAtIndex(1)->getMIDIPatchTargetAtIndex(0);
        toB->setMIDIOutputPortName(synthB->portName());
        for (int i = 0; i < 2; ++i)
            keysInput->getMIDIOutputAtIndex(i)->getMIDIPatchTargetAtIndex(0)->setMIDIChannel(
                AnyMIDIChannel);
        makeInput(0, {{0, 0}}, 0, 0, pads->portName());
        JACK_VERIFY(settle());
        synthA->clear();
        synthB->clear();

        pads->send({0x90, 64, 100});
        JACK_VERIFY(synthA->waitForMessages(1));
        JACK_VERIFY(
            play({{0x91, 60, 100}, {0x90, 26, 100}, {0x90, 64, 90}, {0x80, 64, 0}}, *synthB, 2));
        JACK_COMPARE(synthA->messages(), (Messages{{0x90, 64, 100}, {0x91, 60, 100}}));
        JACK_COMPARE(synthB->messages(), (Messages{{0x90, 64, 90}, {0x80, 64, 0}}));

        // Each held note's own release ends it where it sounds.
        pads->send({0x80, 64, 0});
        JACK_VERIFY(play({{0x81, 60, 0}}, *synthA, 4));
        JACK_COMPARE(notesLeftSounding(synthA->messages()), QStringList{});
        JACK_COMPARE(notesLeftSounding(synthB->messages()), QStringList{});
    });
}

// Fault guarded: a port and channel chosen together in a patch's selector
// were set one after the other, the port first, with a JACK client opened
// and closed in between: notes streaming meanwhile reached the new synth on
// the old channel (and, the other way round, the old synth on the new one).
void EngineJackTest::aPortAndChannelChosenTogetherTakeEffectTogether()
{
    scenario([&] {
        MIDIRoute* route = makeInput(AnyMIDIChannel, {{0, 0}});
        MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        patch->setMIDIChannel(11);
        MIDIPatchTargetWidget item(patch, nullptr);
        auto* selector = item.findChild<MIDIPortChannelSelector*>("portChannelSelector");
        QVERIFY(selector);
        JACK_VERIFY(settle());
        synthA->clear();
        synthB->clear();

        std::atomic<bool> stop{false};
        std::thread player([&] {
            for (int i = 0; !stop.load() || i % 2 == 1; ++i) {
                keys->send({BYTE(i % 2 ? 0x80 : 0x90), BYTE(40 + (i / 2) % 40), 100});
                std::this_thread::sleep_for(std::chrono::microseconds(1000));
            }
        });
        bool cyclesRan = true;
        for (int round = 0; round < 4 && cyclesRan; ++round) {
            emit selector->portAndChannelChangedTo(synthB->portName(), 2, Qt::NoModifier);
            cyclesRan = jack.waitForCycles(3);
            emit selector->portAndChannelChangedTo(synthA->portName(), 11, Qt::NoModifier);
            cyclesRan = cyclesRan && jack.waitForCycles(3);
        }
        stop = true;
        player.join();
        JACK_VERIFY(cyclesRan);
        JACK_VERIFY(settle());

        // Each synth heard only its own channel (no loss makes a wrong one);
        // what had started on one was ended there.
        for (const auto& [synth, channel] :
             {std::pair<TestSynthPort*, int>{synthA.get(), 11}, {synthB.get(), 2}}) {
            const Messages heard = synth->messages();
            JACK_VERIFY(!heard.empty());
            for (const midiMessage_t& message : heard)
                QCOMPARE(int(message[0] & 0x0F), channel);
            JACK_COMPARE(notesLeftSounding(heard), QStringList{});
        }
    });
}

void EngineJackTest::whatWasSentToAPortArrivesBeforeItCloses_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("setup replaced from a file") << QString("file");
    QTest::newRow("setup closed") << QString("close");
    QTest::newRow("patch moved to another port") << QString("port");
}

// Fault guarded: a port closed straight after the turn-off sent to it, and
// RtMidi let the port go while the last messages could still wait in its
// buffer: after a note and the pedal were held on synth A and the setup was
// replaced by one on synth B (or closed, or the patch moved to B), synth A
// got the Note On and never the Note Off, 1 to 2 times in 100. The press
// comes in through the port manager's own feed, which loses nothing, so
// only what leaves the program is on trial; the port goes back and forth,
// so it closes and opens again every round.
void EngineJackTest::whatWasSentToAPortArrivesBeforeItCloses()
{
    QFETCH(QString, change);
    constexpr int rounds = 60;
    MIDIPortIOManager* ports = MIDIPortIOManager::GetInstance();
    const int keysIndex = MIDIPortInfo::GetInstance()->getIndexOfInputPortNamed(keys->portName());
    auto feed = [&](midiMessage_t message) { ports->simulateInputMessage(keysIndex, 0, &message); };
    auto setupOn = [&](TestSynthPort& synth) {
        auto* made = new MIDIRoutingSetup("S", nullptr);
        auto* route = new MIDIRoute(keys->portName(), AnyMIDIChannel, "In", made);
        auto* output = new MIDIOutput("O", route);
        output->addMIDIPatchTarget(
            new MIDIPatchTarget(synth.portName(), AnyMIDIChannel, "P", nullptr));
        route->addMIDIOutput(output);
        made->addMIDIRoute(route);
        return made;
    };
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString paths[2] = {folder.filePath("a.ms"), folder.filePath("b.ms")};
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<MIDIRoutingSetup> saved(setupOn(i == 0 ? *synthA : *synthB));
        QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(saved.get(), paths[i]));
    }
    scenario([&] {
        holder()->setCurrentRoutingSetup(setupOn(*synthA), true);
        JACK_VERIFY(settle());
        for (int round = 0; round < rounds; ++round) {
            const bool onA = round % 2 == 0;
            TestSynthPort& playing = onA ? *synthA : *synthB;
            const int before = playing.messageCount();
            feed({0x90, 60, 90});
            feed({0xB0, 64, 127});
            JACK_VERIFY(playing.waitForMessages(before + 2));
            if (change == "file") {
                QString error;
                QVERIFY2(holder()->readRoutingSetupAndMakeCurrent(new MIDIRoutingSetup("", nullptr),
                                                                  paths[onA ? 1 : 0], &error),
                         qPrintable(error));
            } else if (change == "close") {
                holder()->clearCurrentRoutingSetup(true);
            } else {
                holder()
                    ->getCurrentRoutingSetup()
                    ->getMIDIRouteAtIndex(0)
                    ->getMIDIOutputAtIndex(0)
                    ->getMIDIPatchTargetAtIndex(0)
                    ->setMIDIOutputPortName((onA ? *synthB : *synthA).portName());
            }
            feed({0x80, 60, 64});
            feed({0xB0, 64, 0});
            // The setup given up goes, and its ports with it. Closed before
            // the next round, so each round closes a port for good rather
            // than taking it back.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            JACK_VERIFY(QTest::qWaitFor([&] { return ports->portsClosing() == 0; }, 10000));
            if (change == "close")
                holder()->setCurrentRoutingSetup(setupOn(onA ? *synthB : *synthA), true);
        }
        holder()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JACK_VERIFY(QTest::qWaitFor([&] { return ports->portsClosing() == 0; }, 10000));
        JACK_VERIFY(settle());
        for (TestSynthPort* synth : {synthA.get(), synthB.get()}) {
            const Messages heard = synth->messages();
            JACK_COMPARE(notesLeftSounding(heard), QStringList{});
            JACK_COMPARE(pedalsLeftDown(heard), QStringList{});
        }
    });
}

QTEST_MAIN(EngineJackTest)
#include "EngineJackTest.moc"
