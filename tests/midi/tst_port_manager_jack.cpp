#include "midi/AppPrefs.h"
#include "midi/MIDIInputMessageHandler.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/RoutingLock.h"
#include "midi/StatusManager.h"
#include "midi/TemporaryMidiIOSuspender.h"

#include "support/ForwardingHandler.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What the handlers of this test saw, in delivery order. Written on receive
// threads, read on the test thread.
class DeliveryLog
{
public:
    void add(const QString& handler, const midiMessage_t& message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        handlers << handler;
        messages.push_back(message);
    }
    QStringList handlerIds() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return handlers;
    }
    std::vector<midiMessage_t> received() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    int count() const { return int(handlerIds().size()); }
    bool waitFor(int n) const
    {
        return QTest::qWaitFor([&] { return count() >= n; }, 5000);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        handlers.clear();
        messages.clear();
    }

private:
    mutable std::mutex mutex;
    QStringList handlers;
    std::vector<midiMessage_t> messages;
};

class RecordingHandler : public MIDIInputMessageHandler
{
public:
    RecordingHandler(const QString& id, DeliveryLog& log) : id(id), log(log) {}
    void handleMIDIInputMessage(double, midiMessage_t* message) override
    {
        // Receive thread: the manager holds the routing lock around us.
        if (!RoutingLock::isHeldByCurrentThread())
            log.add(QStringLiteral("unlocked"), *message);
        log.add(id, *message);
    }

private:
    QString id;
    DeliveryLog& log;
};

// The manager only keeps patch pointers as registration keys.
MIDIPatchTarget* fakePatch(int n)
{
    static int patchKeys[8];
    return reinterpret_cast<MIDIPatchTarget*>(&patchKeys[n]);
}

} // namespace

class TestPortManagerJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { log.clear(); }
    // Also after a failed check: no handler on this stack outlives its test.
    void cleanup() { manager()->removeAllPortRequirements(); }

    void emptyNameDoesNothing();
    void inputOpensWithFirstHandlerAndClosesWithLast();
    void outputOpensWithFirstPatchAndClosesWithLast();
    void suspensionDropsInputAndSends();
    void failedInputOpenIsReportedOnceAfterResuming();
    void failedOutputOpenIsReportedOnce();
    void portOpensByNameAfterEarlierPortsVanished();
    void sendsToOnePortNeverInterleave();
    void removeAllClosesEverything();

    void cleanupTestCase();

private:
    MIDIPortIOManager* manager() const { return MIDIPortIOManager::GetInstance(); }
    int outputIndex(const TestSynthPort& synth) const
    {
        return MIDIPortInfo::GetInstance()->getIndexOfOutputPortNamed(synth.portName());
    }
    // JACK shows a connection made or undone in its graph only from a later
    // cycle on, which a loaded machine runs late: a check straight after an
    // open saw no connection yet ("Actual 0, Expected 1"). Waits, bounded,
    // until the port has that many connections; says what it had otherwise.
    bool connectionsBecome(const QString& port, int count, QString& seen) const
    {
        const bool reached =
            QTest::qWaitFor([&] { return jack.connectionsOf(port).size() == count; }, 5000);
        seen = QStringLiteral("%1 has %2 connection(s), %3 expected: %4")
                   .arg(port)
                   .arg(jack.connectionsOf(port).size())
                   .arg(count)
                   .arg(jack.connectionsOf(port).join(QStringLiteral(", ")));
        return reached;
    }
    // Runs the body as a JACK scenario; a retry starts with nothing
    // registered and nothing logged. Everything is unregistered afterwards,
    // before the test's handlers go.
    void scenario(const std::function<void()>& body)
    {
        runJackScenario(jack, body, [this] {
            cleanup();
            init();
        });
        cleanup();
    }

    JackTestServer jack;
    DeliveryLog log;
    std::unique_ptr<TestKeyboardPort> early;
    std::unique_ptr<TestKeyboardPort> keysA;
    std::unique_ptr<TestKeyboardPort> keysB;
    std::unique_ptr<TestKeyboardPort> shifted;
    std::unique_ptr<TestKeyboardPort> ghostKeys;
    std::unique_ptr<TestSynthPort> synthA;
    std::unique_ptr<TestSynthPort> synthB;
    std::unique_ptr<TestSynthPort> ghostSynth;
};

void TestPortManagerJack::initTestCase()
{
    removeAllPrefValues();
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    // Creation order is listing order: "early" comes before "shifted".
    early = std::make_unique<TestKeyboardPort>(QStringLiteral("early"));
    keysA = std::make_unique<TestKeyboardPort>(QStringLiteral("keysA"));
    keysB = std::make_unique<TestKeyboardPort>(QStringLiteral("keysB"));
    shifted = std::make_unique<TestKeyboardPort>(QStringLiteral("shifted"));
    ghostKeys = std::make_unique<TestKeyboardPort>(QStringLiteral("ghostKeys"));
    synthA = std::make_unique<TestSynthPort>(QStringLiteral("synthA"));
    synthB = std::make_unique<TestSynthPort>(QStringLiteral("synthB"));
    ghostSynth = std::make_unique<TestSynthPort>(QStringLiteral("ghostSynth"));
    QCOMPARE(MIDIPortInfo::GetInstance()->getNumInputPorts(), 5);
    QCOMPARE(MIDIPortInfo::GetInstance()->getNumOutputPorts(), 3);
}

void TestPortManagerJack::emptyNameDoesNothing()
{
    RecordingHandler handler(QStringLiteral("h"), log);
    // Suspension is not counted: a guard taken inside would resume I/O.
    manager()->suspendIO(true);
    manager()->addRequiredInputPortNamed(QString(), &handler);
    manager()->addRequiredOutputPortNamed(QString(), fakePatch(0));
    manager()->removeRequiredInputPortNamed(QString(), &handler);
    manager()->removeRequiredOutputPortNamed(QString(), fakePatch(0));
    QVERIFY(manager()->isIOSuspended());
    manager()->suspendIO(false);
    QVERIFY(!manager()->isInputPortOpen(QString()));
    QVERIFY(!manager()->isOutputPortOpen(QString()));
}

void TestPortManagerJack::inputOpensWithFirstHandlerAndClosesWithLast()
{
    RecordingHandler first(QStringLiteral("first"), log);
    RecordingHandler second(QStringLiteral("second"), log);
    RecordingHandler third(QStringLiteral("third"), log);
    const QString port = keysA->portName();
    scenario([&] {
        QVERIFY(!manager()->isInputPortOpen(port));
        QString seen;
        manager()->addRequiredInputPortNamed(port, &first);
        QVERIFY(manager()->isInputPortOpen(port));
        QVERIFY2(connectionsBecome(port, 1, seen), qPrintable(seen));
        manager()->addRequiredInputPortNamed(port, &second);
        manager()->addRequiredInputPortNamed(port, &first); // listed once
        manager()->addRequiredInputPortNamed(port, &third);
        // Opened once: a second connection would show by now.
        JACK_VERIFY(jack.waitForCycles());
        QCOMPARE(jack.connectionsOf(port).size(), 1);

        keysA->send({0x90, 60, 100});
        JACK_VERIFY(log.waitFor(3));
        JACK_VERIFY(jack.waitForCycles());
        JACK_COMPARE(log.handlerIds(), (QStringList{"first", "second", "third"}));
        JACK_COMPARE(log.received().front(), (midiMessage_t{0x90, 60, 100}));

        manager()->removeRequiredInputPortNamed(port, &first);
        manager()->removeRequiredInputPortNamed(port, &third);
        QVERIFY(manager()->isInputPortOpen(port));
        log.clear();
        keysA->send({0x80, 60, 0});
        JACK_VERIFY(log.waitFor(1));
        JACK_VERIFY(jack.waitForCycles());
        JACK_COMPARE(log.handlerIds(), QStringList{"second"});

        manager()->removeRequiredInputPortNamed(port, &second);
        QVERIFY(!manager()->isInputPortOpen(port));
        // The client closes away from the GUI thread, a few cycles later.
        QVERIFY2(connectionsBecome(port, 0, seen), qPrintable(seen));
        log.clear();
        keysA->send({0x90, 61, 100});
        JACK_VERIFY(jack.waitForCycles());
        QCOMPARE(log.count(), 0);

        // Nothing registered any more: these do nothing.
        manager()->removeRequiredInputPortNamed(port, &second);
        manager()->removeRequiredInputPortNamed(keysB->portName(), &second);

        // A new first registration opens the port again.
        manager()->addRequiredInputPortNamed(port, &third);
        keysA->send({0x90, 62, 100});
        JACK_VERIFY(log.waitFor(1));
        JACK_COMPARE(log.handlerIds(), QStringList{"third"});
        manager()->removeRequiredInputPortNamed(port, &third);
        QVERIFY(!manager()->isInputPortOpen(port));
    });
}

void TestPortManagerJack::outputOpensWithFirstPatchAndClosesWithLast()
{
    const QString port = synthA->portName();
    const int index = outputIndex(*synthA);
    QVERIFY(index >= 0);
    scenario([&] {
        synthA->clear();
        midiMessage_t note{0x91, 64, 90};

        manager()->deliverMessageToOutputPort(index, &note); // not open yet: dropped
        QString seen;
        manager()->addRequiredOutputPortNamed(port, fakePatch(1));
        QVERIFY(manager()->isOutputPortOpen(port));
        QVERIFY2(connectionsBecome(port, 1, seen), qPrintable(seen));
        manager()->addRequiredOutputPortNamed(port, fakePatch(2));
        manager()->addRequiredOutputPortNamed(port, fakePatch(1));
        // Opened once: a second connection would show by now.
        JACK_VERIFY(jack.waitForCycles());
        QCOMPARE(jack.connectionsOf(port).size(), 1);

        manager()->deliverMessageToOutputPort(index, &note);
        JACK_VERIFY(synthA->waitForMessages(1));

        manager()->removeRequiredOutputPortNamed(port, fakePatch(1));
        QVERIFY(manager()->isOutputPortOpen(port));
        manager()->deliverMessageToOutputPort(index, &note);
        JACK_VERIFY(synthA->waitForMessages(2));

        manager()->removeRequiredOutputPortNamed(port, fakePatch(2));
        QVERIFY(!manager()->isOutputPortOpen(port));
        // The client closes once JACK has passed on what it was sent.
        QVERIFY2(connectionsBecome(port, 0, seen), qPrintable(seen));
        manager()->removeRequiredOutputPortNamed(port, fakePatch(2)); // nothing left: no-op

        // Closed, no port, out of range, empty: all dropped without a word.
        QSignalSpy errors(StatusManager::GetInstance(), &StatusManager::errorMessagePosted);
        midiMessage_t empty;
        manager()->deliverMessageToOutputPort(index, &note);
        manager()->deliverMessageToOutputPort(-1, &note);
        manager()->deliverMessageToOutputPort(MIDIPortInfo::GetInstance()->getNumOutputPorts(),
                                              &note);
        manager()->deliverMessageToOutputPort(index, &empty);
        JACK_VERIFY(jack.waitForCycles());
        JACK_COMPARE(synthA->messages(), (std::vector<midiMessage_t>(2, note)));
        QCOMPARE(errors.count(), 0);
    });
}

void TestPortManagerJack::suspensionDropsInputAndSends()
{
    RecordingHandler handler(QStringLiteral("h"), log);
    scenario([&] {
        manager()->addRequiredInputPortNamed(keysB->portName(), &handler);
        manager()->addRequiredOutputPortNamed(synthB->portName(), fakePatch(3));
        synthB->clear();
        midiMessage_t duringSuspension{0x90, 2, 2};
        midiMessage_t afterwards{0x90, 4, 4};
        {
            TemporaryMidiIOSuspender suspender;
            QVERIFY(manager()->isIOSuspended());
            keysB->send({0x90, 1, 1});
            manager()->deliverMessageToOutputPort(outputIndex(*synthB), &duringSuspension);
            JACK_VERIFY(jack.waitForCycles(4));
        }
        QVERIFY(!manager()->isIOSuspended());
        keysB->send({0x90, 3, 3});
        manager()->deliverMessageToOutputPort(outputIndex(*synthB), &afterwards);
        JACK_VERIFY(log.waitFor(1));
        JACK_VERIFY(synthB->waitForMessages(1));
        JACK_VERIFY(jack.waitForCycles());
        JACK_COMPARE(log.received(), (std::vector<midiMessage_t>{{0x90, 3, 3}}));
        JACK_COMPARE(synthB->messages(), std::vector<midiMessage_t>{afterwards});

        manager()->removeRequiredInputPortNamed(keysB->portName(), &handler);
        manager()->removeRequiredOutputPortNamed(synthB->portName(), fakePatch(3));
    });
}

void TestPortManagerJack::failedInputOpenIsReportedOnceAfterResuming()
{
    // The port vanished after the listing; another one may now sit at its
    // index in RtMidi's fresh list.
    const QString ghost = ghostKeys->portName();
    ghostKeys.reset();
    TestKeyboardPort imposter(QStringLiteral("imposter"));

    QSignalSpy errors(StatusManager::GetInstance(), &StatusManager::errorMessagePosted);
    QList<bool> suspendedOrLockedWhilePosting;
    const auto watch =
        connect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted, this, [&] {
            suspendedOrLockedWhilePosting
                << (manager()->isIOSuspended() || RoutingLock::isHeldByCurrentThread());
        });
    RecordingHandler first(QStringLiteral("first"), log);
    RecordingHandler second(QStringLiteral("second"), log);

    manager()->addRequiredInputPortNamed(ghost, &first);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Unable to open input port '") + ghost +
                                                QStringLiteral("'\n\nThe port is not available."));
    // The main window shows errors in a modal box: posted under suspension,
    // it stopped all MIDI, note-offs included, until the user clicked OK.
    QCOMPARE(suspendedOrLockedWhilePosting, QList<bool>{false});
    QVERIFY(!manager()->isInputPortOpen(ghost));

    manager()->addRequiredInputPortNamed(ghost, &second); // not retried
    QCOMPARE(errors.count(), 1);

    // Opening by the old index would have connected the imposter.
    imposter.send({0x90, 5, 5});
    QVERIFY(jack.waitForCycles());
    QCOMPARE(log.count(), 0);
    QVERIFY(jack.connectionsOf(imposter.portName()).isEmpty());

    // After its last registration has gone, a new one tries again.
    manager()->removeRequiredInputPortNamed(ghost, &first);
    manager()->removeRequiredInputPortNamed(ghost, &second);
    manager()->addRequiredInputPortNamed(ghost, &first);
    QCOMPARE(errors.count(), 2);
    manager()->removeRequiredInputPortNamed(ghost, &first);
    disconnect(watch);
}

void TestPortManagerJack::failedOutputOpenIsReportedOnce()
{
    const QString ghost = ghostSynth->portName();
    const int index = outputIndex(*ghostSynth);
    ghostSynth.reset();

    QSignalSpy errors(StatusManager::GetInstance(), &StatusManager::errorMessagePosted);
    manager()->addRequiredOutputPortNamed(ghost, fakePatch(4));
    manager()->addRequiredOutputPortNamed(ghost, fakePatch(5));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Unable to open output port '") + ghost +
                                                QStringLiteral("'\n\nThe port is not available."));
    QVERIFY(!manager()->isOutputPortOpen(ghost));

    midiMessage_t note{0x90, 60, 1};
    manager()->deliverMessageToOutputPort(index, &note); // goes nowhere, harmlessly

    manager()->removeRequiredOutputPortNamed(ghost, fakePatch(4));
    manager()->removeRequiredOutputPortNamed(ghost, fakePatch(5));
}

void TestPortManagerJack::portOpensByNameAfterEarlierPortsVanished()
{
    // The port directory listed "shifted" after "early" at start-up; with
    // "early" gone, a port opened by that index would be another one. The
    // port opens by its name.
    MIDIPortInfo* dir = MIDIPortInfo::GetInstance();
    QVERIFY(dir->getIndexOfInputPortNamed(early->portName()) <
            dir->getIndexOfInputPortNamed(shifted->portName()));
    early.reset();

    RecordingHandler handler(QStringLiteral("h"), log);
    scenario([&] {
        manager()->addRequiredInputPortNamed(shifted->portName(), &handler);
        QVERIFY(manager()->isInputPortOpen(shifted->portName()));
        shifted->send({0xB0, 7, 100});
        JACK_VERIFY(log.waitFor(1));
        JACK_COMPARE(log.received(), (std::vector<midiMessage_t>{{0xB0, 7, 100}}));
        manager()->removeRequiredInputPortNamed(shifted->portName(), &handler);
    });
}

void TestPortManagerJack::sendsToOnePortNeverInterleave()
{
    // Two receive threads (one per open input, under the routing lock) and
    // two threads that hold no routing lock all send to synthA. A port's
    // queue takes one sender at a time (it writes a length and then the bytes,
    // and moves its count on afterwards), so overlapping sends would corrupt
    // the stream.
    const int index = outputIndex(*synthA);
    ForwardingHandler forward(index);
    scenario([&] {
        manager()->addRequiredOutputPortNamed(synthA->portName(), fakePatch(6));
        manager()->addRequiredInputPortNamed(keysA->portName(), &forward);
        manager()->addRequiredInputPortNamed(keysB->portName(), &forward);
        // The server makes a new connection live some cycles later; on a
        // loaded machine the first wave of one keyboard was sent before that
        // and lost. Each keyboard is heard once before the waves start.
        for (TestKeyboardPort* keys : {keysA.get(), keysB.get()}) {
            const int heardBefore = synthA->messageCount();
            JACK_VERIFY(QTest::qWaitFor(
                [&] {
                    keys->send(midiMessage_t{0xB0, 0, 0});
                    return synthA->waitForMessages(heardBefore + 1, 200);
                },
                10000));
        }
        JACK_VERIFY(jack.waitForCycles());
        synthA->clear();

        // Per wave: a few hundred messages, so that even a late JACK cycle
        // on a loaded machine leaves them well inside RtMidi's send buffers
        // and JACK's per-cycle port buffers (a larger wave dropped messages
        // under load).
        const int waves = 40;
        const int perKeyboard = 25;
        const int perThread = 80;
        const int perWave = 2 * perKeyboard + 2 * perThread;
        auto message = [](int source, int i) {
            return midiMessage_t{BYTE(0x90 | source), BYTE(i % 128), BYTE(i / 128 + 1)};
        };
        for (int wave = 0; wave < waves; ++wave) {
            std::atomic<int> ready{0};
            auto sendDirectly = [&](int source) {
                ++ready;
                while (ready.load() < 2) {
                }
                for (int i = wave * perThread; i < (wave + 1) * perThread; ++i) {
                    midiMessage_t m = message(source, i);
                    manager()->deliverMessageToOutputPort(index, &m);
                }
            };
            for (int i = wave * perKeyboard; i < (wave + 1) * perKeyboard; ++i) {
                keysA->send(message(0, i));
                keysB->send(message(1, i));
            }
            std::thread first(sendDirectly, 2);
            std::thread second(sendDirectly, 3);
            first.join();
            second.join();
            JACK_VERIFY2(
                synthA->waitForMessages(perWave * (wave + 1)),
                qPrintable(
                    QStringLiteral("wave %1: %2 messages").arg(wave).arg(synthA->messageCount())));
        }
        JACK_VERIFY(jack.waitForCycles());

        // Interleaved sends would corrupt the stream: every message is whole
        // (no loss makes a message of other bytes), and each source's arrive
        // complete and in order.
        std::vector<midiMessage_t> bySource[4];
        for (const midiMessage_t& m : synthA->messages()) {
            QCOMPARE(m.size(), size_t(3));
            QCOMPARE(m[0] & 0xF0, 0x90);
            QVERIFY((m[0] & 0x0F) < 4);
            bySource[m[0] & 0x0F].push_back(m);
        }
        for (int source = 0; source < 4; ++source) {
            const int expected = waves * (source < 2 ? perKeyboard : perThread);
            JACK_COMPARE(int(bySource[source].size()), expected);
            for (int i = 0; i < expected; ++i)
                JACK_COMPARE(bySource[source][size_t(i)], message(source, i));
        }

        manager()->removeRequiredInputPortNamed(keysA->portName(), &forward);
        manager()->removeRequiredInputPortNamed(keysB->portName(), &forward);
        manager()->removeRequiredOutputPortNamed(synthA->portName(), fakePatch(6));
    });
}

void TestPortManagerJack::removeAllClosesEverything()
{
    RecordingHandler handler(QStringLiteral("h"), log);
    manager()->addRequiredInputPortNamed(keysA->portName(), &handler);
    manager()->addRequiredInputPortNamed(keysB->portName(), &handler);
    manager()->addRequiredOutputPortNamed(synthA->portName(), fakePatch(0));
    manager()->addRequiredOutputPortNamed(synthB->portName(), fakePatch(1));
    synthA->clear();

    manager()->removeAllPortRequirements();
    QVERIFY(!manager()->isIOSuspended());
    for (const QString& port :
         {keysA->portName(), keysB->portName(), synthA->portName(), synthB->portName()}) {
        QVERIFY2(!manager()->isInputPortOpen(port) && !manager()->isOutputPortOpen(port),
                 qPrintable(port));
        QString seen;
        QVERIFY2(connectionsBecome(port, 0, seen), qPrintable(seen));
    }
    midiMessage_t note{0x90, 60, 1};
    manager()->deliverMessageToOutputPort(outputIndex(*synthA), &note);
    keysA->send({0x90, 1, 1});
    QVERIFY(jack.waitForCycles());
    QCOMPARE(synthA->messageCount(), 0);
    QCOMPARE(log.count(), 0);

    // Objects destroyed after exit's clean-up find nothing to remove.
    manager()->removeRequiredInputPortNamed(keysA->portName(), &handler);
    manager()->removeRequiredOutputPortNamed(synthA->portName(), fakePatch(0));
}

void TestPortManagerJack::cleanupTestCase()
{
    manager()->removeAllPortRequirements();
    early.reset();
    keysA.reset();
    keysB.reset();
    shifted.reset();
    synthA.reset();
    synthB.reset();
    jack.stop();
}

QTEST_GUILESS_MAIN(TestPortManagerJack)
#include "tst_port_manager_jack.moc"
