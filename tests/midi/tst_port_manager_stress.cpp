/*
 * Stress-tests the port manager under a JACK server started by the test. Two threads flood two
 * keyboard ports while the GUI thread randomly adds and removes input and output registrations,
 * and forwarding handlers send what arrives to one synth port. A watchdog thread kills the process
 * if registrations stop progressing. Afterwards the test accepts only JACK client refusals during
 * late cycles, requires that something was delivered and that all ports are closed, and checks
 * that a fresh registration still routes 50 messages in order.
 */
#include "midi/AppPrefs.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/StatusManager.h"

#include "support/ForwardingHandler.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Returns distinct addresses used only as registration keys; n must be 0 to 3, the size of the
// array.
MIDIPatchTarget* patchKey(int n)
{
    static int keys[4];
    return reinterpret_cast<MIDIPatchTarget*>(&keys[n]);
}

} // namespace

class TestPortManagerStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registrationChurnWhileTwoPortsFlood();
    void cleanupTestCase();

private:
    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keysA;
    std::unique_ptr<TestKeyboardPort> keysB;
    std::unique_ptr<TestSynthPort> synth;
};

void TestPortManagerStress::initTestCase()
{
    removeAllPrefValues();
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keysA = std::make_unique<TestKeyboardPort>(QStringLiteral("keysA"));
    keysB = std::make_unique<TestKeyboardPort>(QStringLiteral("keysB"));
    synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
}

void TestPortManagerStress::registrationChurnWhileTwoPortsFlood()
{
    // The GUI thread opens and closes ports while two receive threads route
    // into them: no crash, no deadlock (closing an input waits for its receive
    // thread), and routing still works afterwards. Run under ThreadSanitizer
    // to see races.
    MIDIPortIOManager* manager = MIDIPortIOManager::GetInstance();
    const int synthIndex =
        MIDIPortInfo::GetInstance()->getIndexOfOutputPortNamed(synth->portName());
    QVERIFY(synthIndex >= 0);
    // All three handlers forward to the same synth index; one handler may be registered on both
    // inputs at once.
    ForwardingHandler handlers[3] = {ForwardingHandler(synthIndex), ForwardingHandler(synthIndex),
                                     ForwardingHandler(synthIndex)};
    const QString inputs[2] = {keysA->portName(), keysB->portName()};
    QSignalSpy errors(StatusManager::GetInstance(), &StatusManager::errorMessagePosted);

    std::atomic<bool> stop{false};
    std::atomic<int> progress{0};
    // Polls every 100 ms; if progress stays unchanged for 60 s, qFatal ends the process, so a
    // deadlock fails the run instead of hanging it.
    std::thread watchdog([&] {
        int seen = -1;
        auto lastChange = std::chrono::steady_clock::now();
        while (!stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (progress.load() != seen) {
                seen = progress.load();
                lastChange = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - lastChange > std::chrono::seconds(60)) {
                qFatal("port registrations made no progress for 60 s: deadlock");
            }
        }
    });
    // Each flood sends bursts of 20 on its own channel, with the note wrapping at 128 and the
    // velocity alternating; for example, i = 129 gives note 1, velocity 100.
    auto flood = [&stop](TestKeyboardPort* keyboard, BYTE channel) {
        int i = 0;
        while (!stop.load()) {
            for (int n = 0; n < 20; ++n, ++i)
                keyboard->send({BYTE(0x90 | channel), BYTE(i % 128), BYTE(i % 2 ? 100 : 0)});
            // Paced so that the keyboard's queue never fills.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    std::thread floodA(flood, keysA.get(), 0);
    std::thread floodB(flood, keysB.get(), 1);

    // Taken before the churn, so only cycles run late during it can excuse an error below.
    const int lateBefore = jack.xrunCount();
    // A fixed seed makes the sequence of operations repeat from run to run.
    QRandomGenerator random(20261214);
    const QDeadlineTimer deadline(90000);
    bool trafficFlowed = true;
    // The loop stops at 150 steps or after 90 s, whichever comes first.
    for (int i = 0; i < 150 && !deadline.hasExpired(); ++i) {
        const int handler = random.bounded(3);
        const QString& input = inputs[random.bounded(2)];
        switch (random.bounded(4)) {
        case 0:
            manager->addRequiredInputPortNamed(input, &handlers[handler]);
            break;
        case 1:
            manager->removeRequiredInputPortNamed(input, &handlers[handler]);
            break;
        case 2:
            manager->addRequiredOutputPortNamed(synth->portName(), patchKey(handler));
            break;
        default:
            manager->removeRequiredOutputPortNamed(synth->portName(), patchKey(handler));
            break;
        }
        // Let a cycle of traffic through: each change suspends I/O meanwhile.
        if (!jack.waitForCycles(1)) {
            // Not a QVERIFY: returning here would destroy joinable std::thread objects, which
            // calls std::terminate. The flag is checked once the threads are joined.
            trafficFlowed = false;
            break;
        }
        // Counted only after a step and its cycle both finish, so a hang anywhere in a step stalls
        // the watchdog's count.
        ++progress;
    }

    // Removes every pairing, whatever the random steps left registered.
    for (const QString& input : inputs) {
        for (ForwardingHandler& handler : handlers)
            manager->removeRequiredInputPortNamed(input, &handler);
    }
    for (int n = 0; n < 3; ++n)
        manager->removeRequiredOutputPortNamed(synth->portName(), patchKey(n));
    // The threads are stopped and joined before any check that could return early.
    stop = true;
    floodA.join();
    floodB.join();
    watchdog.join();

    QVERIFY(trafficFlowed);
    // A server that runs cycles late under a loaded machine also answers
    // late, and libjack then gives up opening a client: that refusal is
    // JACK's doing. Any other error, or one while JACK kept up, is the
    // program's.
    const bool jackRanLate = jack.xrunCount() > lateBefore;
    // Each error must be a client refusal and must have come while the server ran late; any other
    // text fails the test and is shown.
    for (const QList<QVariant>& error : errors) {
        const QString text = error.at(0).toString();
        const bool refused = text.endsWith(QStringLiteral("The JACK server refused a new client.")) ||
                             text.endsWith(QStringLiteral("The JACK server is not running."));
        QVERIFY2(jackRanLate && refused, qPrintable(text));
        qInfo("JACK refused a client while it ran late: %s", qPrintable(text));
    }
    QVERIFY(handlers[0].delivered() + handlers[1].delivered() + handlers[2].delivered() > 0);
    for (const QString& input : inputs)
        QVERIFY(!manager->isInputPortOpen(input));
    QVERIFY(!manager->isOutputPortOpen(synth->portName()));

    // Still routes, every message in order.
    QVERIFY(jack.waitForCycles());
    // The second callable runs before a retry: it clears all registrations and lets a cycle pass,
    // so the body starts with nothing registered.
    runJackScenario(
        jack,
        [&] {
            // What the stress left closing is gone first, so that the
            // connection awaited is the new input's.
            JACK_VERIFY(QTest::qWaitFor([&] { return manager->portsClosing() == 0; }, 10000));
            // The output is registered before the input, so the first forwarded message already
            // finds the synth port open.
            manager->addRequiredOutputPortNamed(synth->portName(), patchKey(0));
            manager->addRequiredInputPortNamed(keysA->portName(), &handlers[0]);
            // Sending starts only once the connection is live; messages sent earlier could be
            // lost.
            JACK_VERIFY(jack.waitUntilConnected(keysA->portName()));
            // Drops anything received during the churn, so only these 50 are compared.
            synth->clear();
            std::vector<midiMessage_t> played;
            for (int i = 0; i < 50; ++i) {
                // Channel 2 with notes 0 to 49 differs from the flood channels 0 and 1, so a late
                // flood message would break the comparison.
                played.push_back({0x92, BYTE(i), 64});
                keysA->send(played.back());
            }
            JACK_VERIFY(synth->waitForMessages(50));
            JACK_COMPARE(synth->messages(), played);
        },
        [&] {
            manager->removeAllPortRequirements();
            QVERIFY(jack.waitForCycles());
        });
    manager->removeAllPortRequirements();
}

void TestPortManagerStress::cleanupTestCase()
{
    // Registrations are removed while the ports and the server still exist.
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    keysA.reset();
    keysB.reset();
    synth.reset();
    jack.stop();
}

QTEST_GUILESS_MAIN(TestPortManagerStress)
#include "tst_port_manager_stress.moc"
