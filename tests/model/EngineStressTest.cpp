// The whole engine under load, for ThreadSanitizer (configure with
// -DPLEXWYN_TSAN=ON, which also keeps the assertions live) and as a plain
// soak test. Two players flood notes, controllers and pitch bends into the
// ports of two stand-in keyboards while the GUI thread keeps editing the
// setup: outputs, patches, transforms and initializers are added, removed
// and moved; inputs leave the setup and come back; ports, channels, delays
// and mutes change; parameters and value
// maps are edited; inputs are switched and notes are played from the
// on-screen keyboard. For a bounded time (PLEXWYN_STRESS_SECONDS, 6 by
// default).
//
// The players' messages enter where the port's receive thread hands them in
// (MIDIPortIOManager::simulateInputMessage: the same lock, the same handlers
// and everything below), each player on a thread of its own, so none is
// lost on the way and every check holds exactly, however late JACK runs.
// The ports are real JACK ports all the same: inputs and patches open and
// close RtMidi clients as they change, what the patches send leaves through
// them, and a hand on the knobs plays controllers, bends and aftertouch
// through the keyboards' ports, routed on JACK's receive threads (what it
// plays cannot start or end a note, so a message JACK drops there changes
// nothing that is checked).
//
// Passes when nothing crashed, nothing deadlocked (a watchdog gives up after
// 60 s without progress), ThreadSanitizer reported no race and no lock
// assertion fired (either fails the process), no output or patch ever
// counted a note twice, and once every key has been released the outputs
// and patches count nothing sounding and what the program sent to each synth
// port leaves no note on.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/RoutingLock.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "support/JackTestServer.h"
#include "support/NotesLeftSounding.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace {

// Keyswitch values live below every played note, so a release sent as a
// Note On with velocity 0 never switches outputs.
constexpr int FirstKeyswitch = 20;
constexpr int KeyswitchCount = 4;
constexpr int LowestNote = 40;
constexpr int HighestNote = 90;
// The on-screen keyboard plays above the keyboards.
constexpr int LowestInjectedNote = 100;

const QStringList TransformKinds{
    "Transpose",           "Velocity Map",    "CC Map",         "Note Filter",
    "Converge On Note",    "Make Monophonic", "Velocity To CC", "Velocity From CC",
    "Velocity Filter",     "CC Copy",         "Change CC#",     "Pitch Change To CC",
    "Invert Pitch Change", "Ignore All Notes"};
const QStringList InitializerKinds{"Program Change", "Volume", "CC", "Pitch Bend"};

int stressSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("PLEXWYN_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 6;
}

// A player on one keyboard (a merged controller): presses and releases notes
// on all sixteen channels, moves controllers and the pitch bend, and now and
// then taps a keyswitch. The inputs on any channel hear every channel at
// once, and channels share note numbers. Each message enters the program as
// the keyboard port's receive thread would hand it in, on this player's own
// thread.
class Player
{
public:
    Player(int inputPortIndex, unsigned seed) : port(inputPortIndex), random(seed)
    {
        message.reserve(3);
    }

    void run(const std::atomic<bool>& stop)
    {
        while (!stop.load()) {
            for (int n = 0; n < 4; ++n)
                _playOne();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        // Every key goes up at the end, half as Note Offs, half as Note Ons
        // with velocity 0.
        for (const auto& [channel, note] : held)
            _release(channel, note);
        held.clear();
    }

    std::atomic<int> sent{0};

private:
    void _playOne()
    {
        const BYTE channel = BYTE(_below(16));
        const int choice = _below(100);
        if (choice < 45) {
            const BYTE note = BYTE(LowestNote + _below(HighestNote - LowestNote + 1));
            if (held.count({channel, note})) {
                _release(channel, note);
                held.erase({channel, note});
            } else {
                _send({BYTE(0x90 | channel), note, BYTE(1 + _below(127))});
                held.insert({channel, note});
            }
        } else if (choice < 75) {
            static const BYTE controllers[] = {1, 7, 11, 64};
            _send({BYTE(0xB0 | channel), controllers[_below(4)], BYTE(_below(128))});
        } else if (choice < 90) {
            _send({BYTE(0xE0 | channel), BYTE(_below(128)), BYTE(_below(128))});
        } else if (choice < 95) {
            _send({BYTE(0xD0 | channel), BYTE(_below(128))});
        } else {
            // A keyswitch: pressed and let go at once, released as 0x80.
            const BYTE key = BYTE(FirstKeyswitch + _below(KeyswitchCount));
            _send({BYTE(0x90 | channel), key, 100});
            _send({BYTE(0x80 | channel), key, 0});
        }
    }

    void _release(BYTE channel, BYTE note)
    {
        if (_below(2))
            _send({BYTE(0x80 | channel), note, 64});
        else
            _send({BYTE(0x90 | channel), note, 0});
    }

    void _send(std::initializer_list<BYTE> bytes)
    {
        message.assign(bytes);
        MIDIPortIOManager::GetInstance()->simulateInputMessage(port, 0.0, &message);
        ++sent;
    }

    int _below(int bound) { return int(random() % unsigned(bound)); }

    int port;
    std::minstd_rand random;
    std::set<std::pair<BYTE, BYTE>> held;
    midiMessage_t message;
};

// A hand on the knobs of both keyboards, through JACK: controllers (not the
// pedal), pitch bends and aftertouch, which start and end no note. Paced to
// stay well inside RtMidi's send buffer.
void turnKnobs(TestKeyboardPort* keysA, TestKeyboardPort* keysB, const std::atomic<bool>& stop,
               std::atomic<int>& sent)
{
    std::minstd_rand random(3);
    auto below = [&random](int bound) { return BYTE(random() % unsigned(bound)); };
    while (!stop.load()) {
        for (TestKeyboardPort* keys : {keysA, keysB}) {
            const BYTE channel = below(16);
            switch (below(3)) {
            case 0: {
                static const BYTE controllers[] = {1, 7, 11};
                keys->send({BYTE(0xB0 | channel), controllers[below(3)], below(128)});
                break;
            }
            case 1:
                keys->send({BYTE(0xE0 | channel), below(128), below(128)});
                break;
            default:
                keys->send({BYTE(0xD0 | channel), below(128)});
                break;
            }
            ++sent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// What the program handed to each output port's client, in order: the
// stream each synth would hear if JACK lost nothing.
class SentRecord
{
public:
    // The sending thread, routing lock held.
    static void observe(int port, const midiMessage_t& message, void* record)
    {
        auto* self = static_cast<SentRecord*>(record);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->byPort[port].push_back(message);
    }

    std::vector<midiMessage_t> sentTo(int port) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = byPort.find(port);
        return it == byPort.end() ? std::vector<midiMessage_t>() : it->second;
    }

private:
    mutable std::mutex mutex;
    std::map<int, std::vector<midiMessage_t>> byPort;
};

} // namespace

class EngineStressTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void floodWhileEverythingIsEdited();

private:
    void buildSetup();
    void editOnce();
    MIDIRoute* anyInput();
    MIDIOutput* anyOutput(MIDIRoute* route);
    MIDIPatchTarget* anyPatch();
    QString anySynthPort(bool orNone);
    QString noteCountedTwice() const;
    QStringList notesLeftCounted() const;
    int below(int bound) { return int(random.bounded(quint32(bound))); }

    JackTestServer jack;
    SentRecord sentRecord;
    std::unique_ptr<TestKeyboardPort> keysA;
    std::unique_ptr<TestKeyboardPort> keysB;
    std::vector<std::unique_ptr<TestSynthPort>> synths;
    std::unique_ptr<MIDIRoutingSetup> setup;
    QRandomGenerator random{20240601};
    std::set<std::pair<MIDIRoute*, BYTE>> injectedHeld;
    int edits = 0;
};

void EngineStressTest::initTestCase()
{
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keysA = std::make_unique<TestKeyboardPort>("keysA");
    keysB = std::make_unique<TestKeyboardPort>("keysB");
    for (const char* name : {"synthA", "synthB", "synthC"})
        synths.push_back(std::make_unique<TestSynthPort>(name));
    registerBuiltInTransforms();
    registerBuiltInInitializers();
    QCOMPARE(MIDIPortInfo::GetInstance()->getNumOutputPorts(), 3);
    MIDIPortIOManager::GetInstance()->setSendObserver(&SentRecord::observe, &sentRecord);
}

void EngineStressTest::cleanupTestCase()
{
    setup.reset();
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    keysA.reset();
    keysB.reset();
    synths.clear();
    jack.stop();
}

QString EngineStressTest::anySynthPort(bool orNone)
{
    const int pick = below(orNone ? 4 : 3);
    return pick == 3 ? QString() : synths[size_t(pick)]->portName();
}

MIDIRoute* EngineStressTest::anyInput()
{
    return setup->getMIDIRouteAtIndex(below(setup->getNumMIDIRoutes()));
}

MIDIOutput* EngineStressTest::anyOutput(MIDIRoute* route)
{
    return route->getMIDIOutputAtIndex(below(route->getNumMIDIOutputs()));
}

MIDIPatchTarget* EngineStressTest::anyPatch()
{
    MIDIOutput* output = anyOutput(anyInput());
    return output->getMIDIPatchTargetAtIndex(below(output->getNumMIDIPatchTargets()));
}

void EngineStressTest::buildSetup()
{
    setup = std::make_unique<MIDIRoutingSetup>("Stress", nullptr);
    // Two inputs on keysA (any channel, and channel 2) and one on keysB.
    const std::pair<QString, BYTE> inputs[] = {{keysA->portName(), AnyMIDIChannel},
                                               {keysA->portName(), 1},
                                               {keysB->portName(), AnyMIDIChannel}};
    for (const auto& [port, channel] : inputs) {
        auto* route = new MIDIRoute(port, channel, "In", setup.get());
        for (int i = 0; i < 3; ++i) {
            auto* output = new MIDIOutput(QString("O%1").arg(i), route);
            output->setMainActivationValue(BYTE(FirstKeyswitch + i));
            // The first keeps the incoming channels apart at its synth.
            auto* patch = new MIDIPatchTarget(synths[size_t(i)]->portName(),
                                              i == 0 ? AnyMIDIChannel : BYTE(i), "P", nullptr);
            patch->createNewMIDIDataTransform("Transpose")->setInt1(i);
            patch->createNewMIDIPatchInitializer("Program Change")->setByte1(BYTE(i));
            output->addMIDIPatchTarget(patch);
            route->addMIDIOutput(output);
        }
        setup->addMIDIRoute(route);
    }
}

void EngineStressTest::editOnce()
{
    MIDIRoute* route = anyInput();
    MIDIOutput* output = anyOutput(route);
    MIDIPatchTarget* patch = anyPatch();
    switch (below(25)) {
    case 0: {
        MIDIOutput* added = route->createNewMIDIOutput(false);
        added->setMainActivationValue(BYTE(FirstKeyswitch + below(KeyswitchCount)));
        break;
    }
    case 1:
        if (route->getNumMIDIOutputs() > 2)
            route->removeMIDIOutput(output, true);
        break;
    case 2:
        route->moveMIDIOutputToIndex(output, below(route->getNumMIDIOutputs()));
        break;
    case 3:
        output->setActive(true);
        break;
    case 4:
        if (output->getNumMIDIPatchTargets() < 4)
            output->createNewMIDIPatchTarget(false, anySynthPort(false));
        break;
    case 5:
        if (output->getNumMIDIPatchTargets() > 0)
            output->removeMIDIPatchTarget(output->getMIDIPatchTargetAtIndex(0), true);
        break;
    case 6:
        if (output->getNumMIDIPatchTargets() > 1)
            output->moveMIDIPatchTargetToIndex(output->getMIDIPatchTargetAtIndex(0),
                                               output->getNumMIDIPatchTargets() - 1);
        break;
    case 7:
        if (patch->getNumMIDIDataTransforms() < 5)
            patch->createNewMIDIDataTransform(TransformKinds.at(below(TransformKinds.size())));
        break;
    case 8:
        if (patch->hasAnyMIDIDataTransforms())
            patch->removeMIDIDataTransform(
                patch->getMIDIDataTransformAtIndex(below(patch->getNumMIDIDataTransforms())), true);
        break;
    case 9:
        if (patch->getNumMIDIDataTransforms() > 1)
            patch->moveMIDIDataTransformToIndex(patch->getMIDIDataTransformAtIndex(0),
                                                patch->getNumMIDIDataTransforms() - 1);
        break;
    case 10:
    case 11:
        if (patch->hasAnyMIDIDataTransforms()) {
            MIDIDataTransform* mdt =
                patch->getMIDIDataTransformAtIndex(below(patch->getNumMIDIDataTransforms()));
            switch (below(6)) {
            case 0:
                mdt->toggleBypass();
                break;
            case 1:
                mdt->setInt1(below(25) - 12);
                break;
            case 2:
                mdt->setByte1(BYTE(below(128)));
                break;
            case 3:
                mdt->setMapValueAt(BYTE(below(128)), BYTE(below(128)));
                break;
            case 4:
                mdt->invertMapping();
                break;
            default:
                if (auto* filter = qobject_cast<NoteFilter*>(mdt))
                    filter->toggleNoteAcceptance(BYTE(LowestNote + below(50)));
                else
                    mdt->setByte2(BYTE(below(128)));
                break;
            }
        }
        break;
    case 12:
        if (below(4) == 0) // opening a port takes a while
            patch->setMIDIOutputPortName(anySynthPort(true));
        break;
    case 13:
        patch->setMIDIChannel(below(5) == 0 ? AnyMIDIChannel : BYTE(below(16)));
        break;
    case 14:
        patch->setMessageDelayInMillisecs(below(3) == 0 ? 0 : 1 + below(30));
        break;
    case 15:
        patch->chooseNextMessageDelayType();
        break;
    case 16:
    case 17:
        patch->muteToggle();
        break;
    case 18:
        if (patch->getNumMIDIPatchInitializers() < 3)
            patch->createNewMIDIPatchInitializer(
                InitializerKinds.at(below(InitializerKinds.size())));
        else
            patch->removeMIDIPatchInitializer(patch->getMIDIPatchInitializerAtIndex(0), true);
        break;
    case 19:
        if (patch->hasAnyMIDIPatchInitializers())
            patch->getMIDIPatchInitializerAtIndex(0)->setByte1(BYTE(below(128)));
        break;
    case 20:
        setup->setActiveRoute(route);
        break;
    case 21:
        route->setMIDIChannel(below(3) == 0 ? AnyMIDIChannel : BYTE(below(3)));
        break;
    case 22:
        if (below(4) == 0)
            route->setMIDIInputPortName(route->getMIDIInputPortName() == keysA->portName()
                                            ? keysB->portName()
                                            : keysA->portName());
        break;
    case 23:
        // Stops receiving with the players' keyswitches on their way, and
        // starts again.
        setup->removeMIDIRoute(route, false);
        setup->addMIDIRoute(route);
        break;
    default: {
        // The on-screen keyboard and sliders, into the active input.
        MIDIRoute* active = setup->getActiveRoute();
        if (!active)
            break;
        const BYTE note = BYTE(LowestInjectedNote + below(10));
        if (injectedHeld.count({active, note})) {
            active->injectNoteOffMessage(note);
            injectedHeld.erase({active, note});
        } else {
            active->injectNoteOnMessage(note, BYTE(1 + below(127)));
            injectedHeld.insert({active, note});
        }
        active->injectControllerMessage(1, BYTE(below(128)));
        active->injectPitchBendMessage(pitchBendValue_t(below(16384)));
        break;
    }
    }
    ++edits;
}

// Every output counts a channel's note at most once, and every patch a
// key's note: a player never presses a key it holds, the on-screen keyboard
// plays above the players' notes, and an input that changes port or channel
// forgets what it counted. A note counted twice was handed on twice. The
// first found, or empty. GUI thread.
QString EngineStressTest::noteCountedTwice() const
{
    // One view of the engine: receive threads keep routing meanwhile.
    RoutingLock::Locker lock;
    for (int r = 0; r < setup->getNumMIDIRoutes(); ++r) {
        MIDIRoute* route = setup->getMIDIRouteAtIndex(r);
        for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
            MIDIOutput* output = route->getMIDIOutputAtIndex(o);
            // Counted Note Ons per note number, against the channels that
            // sound it: more of the first means a channel counted it twice.
            std::map<int, int> counted;
            for (BYTE note : output->getNotesSounding())
                ++counted[note];
            for (const OutputSoundingNotes::Note& sounding : output->getSoundingNotes())
                --counted[sounding.note];
            for (const auto& [note, excess] : counted) {
                if (excess > 0)
                    return QStringLiteral("input %1, output %2: note %3 counted twice")
                        .arg(r)
                        .arg(o)
                        .arg(note);
            }
            for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p) {
                for (const PatchSoundingNotes::Note& sent :
                     output->getMIDIPatchTargetAtIndex(p)->getSentNotesSounding()) {
                    if (sent.count > 1)
                        return QStringLiteral("input %1, output %2, patch %3: channel %4 note %5 "
                                              "sent %6 times for one key")
                            .arg(r)
                            .arg(o)
                            .arg(p)
                            .arg(sent.channel + 1)
                            .arg(sent.note)
                            .arg(sent.count);
                }
            }
        }
    }
    return QString();
}

// What the outputs and patches still count as sounding. GUI thread.
QStringList EngineStressTest::notesLeftCounted() const
{
    QStringList left;
    for (int r = 0; r < setup->getNumMIDIRoutes(); ++r) {
        MIDIRoute* route = setup->getMIDIRouteAtIndex(r);
        for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
            MIDIOutput* output = route->getMIDIOutputAtIndex(o);
            for (const OutputSoundingNotes::Note& sounding : output->getSoundingNotes())
                left << QStringLiteral("input %1, output %2: ch %3 note %4")
                            .arg(r)
                            .arg(o)
                            .arg(sounding.channel + 1)
                            .arg(sounding.note);
            for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p) {
                for (const PatchSoundingNotes::Note& sent :
                     output->getMIDIPatchTargetAtIndex(p)->getSentNotesSounding())
                    left << QStringLiteral("input %1, output %2, patch %3: sent ch %4 note %5")
                                .arg(r)
                                .arg(o)
                                .arg(p)
                                .arg(sent.channel + 1)
                                .arg(sent.note);
            }
        }
    }
    return left;
}

void EngineStressTest::floodWhileEverythingIsEdited()
{
    buildSetup();
    std::atomic<bool> stopPlaying{false};
    std::atomic<bool> stopWatching{false};
    std::atomic<int> progress{0};
    std::thread watchdog([&] {
        int seen = -1;
        auto lastChange = std::chrono::steady_clock::now();
        while (!stopWatching.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (progress.load() != seen) {
                seen = progress.load();
                lastChange = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - lastChange > std::chrono::seconds(60)) {
                qFatal("the GUI thread made no progress for 60 s: deadlock");
            }
        }
    });
    MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
    Player playerA(ports->getIndexOfInputPortNamed(keysA->portName()), 1);
    Player playerB(ports->getIndexOfInputPortNamed(keysB->portName()), 2);
    std::atomic<int> knobMessages{0};
    std::thread floodA([&] { playerA.run(stopPlaying); });
    std::thread floodB([&] { playerB.run(stopPlaying); });
    std::thread knobs([&] { turnKnobs(keysA.get(), keysB.get(), stopPlaying, knobMessages); });

    QString doubled;
    const QDeadlineTimer deadline{std::chrono::seconds(stressSeconds())};
    while (!deadline.hasExpired() && doubled.isEmpty()) {
        editOnce();
        ++progress;
        // The event loop runs the delay timers and deferred deletions.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (below(4) == 0)
            QTest::qWait(1);
        if (edits % 16 == 0)
            doubled = noteCountedTwice();
    }

    // Every key goes up: the keyboards', then the on-screen keyboard's (an
    // input whose port changed since then no longer hears its release).
    stopPlaying = true;
    floodA.join();
    floodB.join();
    knobs.join();
    for (const auto& [route, note] : injectedHeld) {
        if (setup->hasMIDIRoute(route))
            route->injectNoteOffMessage(note);
    }
    injectedHeld.clear();
    ++progress;
    // What still waits in a patch's delay queue leaves on the event loop;
    // what is left after that is told below.
    (void)QTest::qWaitFor([&] { return notesLeftCounted().isEmpty(); }, 10000);
    stopWatching = true;
    watchdog.join();

    qInfo("%d edits while the players sent %d and %d messages and the knobs %d through JACK "
          "(which ran %d cycle(s) late meanwhile)",
          edits, playerA.sent.load(), playerB.sent.load(), knobMessages.load(), jack.xrunCount());
    QVERIFY(edits > 100);
    QVERIFY2(doubled.isEmpty(), qPrintable(doubled));
    QVERIFY(noteCountedTwice().isEmpty());
    // What the engine holds: it decides every Note Off.
    const QStringList counted = notesLeftCounted();
    QVERIFY2(counted.isEmpty(), qPrintable(counted.join(QStringLiteral("; "))));
    // What it sent: every note it started at a synth, it ended there.
    // Patches here often sound one note together (same port and channel,
    // converging transforms): each Note On is a voice of its own, which its
    // key's release or a turn-off ends.
    for (const auto& synth : synths) {
        const std::vector<midiMessage_t> sent =
            sentRecord.sentTo(ports->getIndexOfOutputPortNamed(synth->portName()));
        QVERIFY2(!sent.empty(), qPrintable(synth->portName()));
        const QStringList left = notesLeftSounding(sent);
        QVERIFY2(left.isEmpty(),
                 qPrintable(QStringLiteral("left sounding at %1: %2")
                                .arg(synth->portName(), left.join(QStringLiteral(", ")))));
        // And it left through JACK.
        QVERIFY2(synth->messageCount() > 0, qPrintable(synth->portName()));
    }
}

QTEST_MAIN(EngineStressTest)
#include "EngineStressTest.moc"
