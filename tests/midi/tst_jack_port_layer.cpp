#include "midi/JackClientKeeper.h"
#include "midi/JackMIDIClient.h"
#include "midi/JackServerLink.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/StatusManager.h"

#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QSignalSpy>
#include <QTest>

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

// What the JACK port layer promises (JackMIDIClient, JackClientKeeper, and
// the port manager over them), judged at stand-in synths written with
// libjack alone (TestSynthPort), never with the class under test.

namespace {

using Messages = std::vector<midiMessage_t>;

// The n-th message of a numbered stream: one, two or three bytes in turn,
// so that a message and its length fall across the end of a queue at every
// offset; the bytes say which message it is.
midiMessage_t numbered(int n)
{
    const BYTE low = BYTE(n & 0x7F);
    const BYTE high = BYTE((n >> 7) & 0x7F);
    switch (n % 3) {
    case 0:
        return {BYTE(0xC0 | (n >> 14 & 0x0F)), low};
    case 1:
        return {BYTE(0xB0 | (n >> 14 & 0x0F)), low, high};
    default:
        return {0xF8};
    }
}

Messages numberedRange(int from, int to)
{
    Messages stream;
    for (int n = from; n < to; ++n)
        stream.push_back(numbered(n));
    return stream;
}

// Where two streams first differ, for a message that says which message
// went wrong rather than printing thousands.
QString firstDifference(const Messages& got, const Messages& expected)
{
    const size_t common = std::min(got.size(), expected.size());
    for (size_t i = 0; i < common; ++i) {
        if (got[i] != expected[i])
            return QStringLiteral("message #%1 is %2, expected %3")
                .arg(i)
                .arg(JackScenarioCheck::describe(got[i]), JackScenarioCheck::describe(expected[i]));
    }
    if (got.size() != expected.size())
        return QStringLiteral("%1 messages arrived, %2 expected").arg(got.size()).arg(expected.size());
    return QString();
}

// The manager only keeps patch pointers as registration keys.
MIDIPatchTarget* fakePatch(int n)
{
    static int patchKeys[8];
    return reinterpret_cast<MIDIPatchTarget*>(&patchKeys[n]);
}

// A receiver that takes its time with every message, as a long route does,
// counting the calls begun and ended. The port's JACK thread.
struct SlowReceiver
{
    static void receive(double, midiMessage_t*, void* self)
    {
        auto* receiver = static_cast<SlowReceiver*>(self);
        ++receiver->begun;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
        while (std::chrono::steady_clock::now() < until) {
        }
        ++receiver->ended;
    }
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
};

} // namespace

class TestJackPortLayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void burstsWrapTheQueueWholeAndInOrder_data();
    void burstsWrapTheQueueWholeAndInOrder();
    void passedOnMeansEveryConnectedClientHasReadIt();
    void aSendRightBeforeACloseArrivesWhole();
    void aPortWantedAgainWhileClosingIsTakenBackInOrder();
    void aClientWhoseConnectionWentIsNotTakenBack();
    void aMessageNoCycleCanCarryIsRefusedAndBlocksNothing();
    void aSpareThatCannotBeMadeLeavesOpeningToTheManager();
    void finishWaitsForASpareBeingMade();
    void parkWaitsForADeliveryUnderWay();

    void cleanupTestCase();

private:
    MIDIPortIOManager* manager() const { return MIDIPortIOManager::GetInstance(); }
    int outputIndex(const TestSynthPort& synth) const
    {
        return MIDIPortInfo::GetInstance()->getIndexOfOutputPortNamed(synth.portName());
    }
    // An output of our own, connected to the synth, once the connection is
    // live.
    std::unique_ptr<JackMIDIClient> connectedOutput(const TestSynthPort& to,
                                                    std::size_t queueBytes =
                                                        JackMIDIClient::DefaultQueueBytes);
    // Sends the stream so that it never waits in the queue beyond `inFlight`
    // messages (what the queue holds), as a steady player would.
    void sendPaced(JackMIDIClient& output, const Messages& stream, int inFlight);
    // Program port names JACK lists that start with the prefix.
    QStringList portsNamed(const QString& prefix) const;

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keys;
    std::unique_ptr<TestSynthPort> synth;
    std::unique_ptr<TestSynthPort> coming;
};

void TestJackPortLayer::initTestCase()
{
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keys = std::make_unique<TestKeyboardPort>(QStringLiteral("keys"));
    synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
    coming = std::make_unique<TestSynthPort>(QStringLiteral("coming"));
    QCOMPARE(MIDIPortInfo::GetInstance()->getNumOutputPorts(), 2);
}

void TestJackPortLayer::cleanup()
{
    manager()->removeAllPortRequirements();
    synth->setReadDelayMs(0);
}

std::unique_ptr<JackMIDIClient> TestJackPortLayer::connectedOutput(const TestSynthPort& to,
                                                                   std::size_t queueBytes)
{
    QString failure;
    std::unique_ptr<JackMIDIClient> output =
        JackMIDIClient::open(QStringLiteral("layer-out"), JackMIDIClient::Direction::Output,
                             QStringLiteral("out"), failure, queueBytes);
    if (!output) {
        qWarning("JACK refused the output: %s", qPrintable(failure));
        return nullptr;
    }
    if (!output->connectWith(to.portName(), failure) ||
        !jack.waitUntilConnected(output->fullPortName())) {
        qWarning("the output did not connect: %s", qPrintable(failure));
        return nullptr;
    }
    return output;
}

void TestJackPortLayer::sendPaced(JackMIDIClient& output, const Messages& stream, int inFlight)
{
    for (size_t n = 0; n < stream.size(); ++n) {
        const std::uint64_t mayWait = n > size_t(inFlight) ? n - size_t(inFlight) : 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!output.hasPassedOn(mayWait)) {
            // JACK stopped carrying it: the count at the synth shows.
            if (std::chrono::steady_clock::now() > deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        output.send(stream[n]);
    }
}

QStringList TestJackPortLayer::portsNamed(const QString& prefix) const
{
    QStringList names;
    const char** ports = nullptr;
    jack_status_t status;
    int lifetime = 0;
    JackServerLink* link = JackServerLink::GetInstance();
    jack_client_t* lister =
        link->openClient("layer-lister", JackNullOption, nullptr, &status, &lifetime);
    if (!lister)
        return {QStringLiteral("(JACK refused a client to list the ports)")};
    link->withClient(lifetime, [&] {
        ports = jack_get_ports(lister, nullptr, JACK_DEFAULT_MIDI_TYPE, 0);
        for (const char** p = ports; p && *p; ++p) {
            if (QString::fromUtf8(*p).startsWith(prefix))
                names << QString::fromUtf8(*p);
        }
        jack_free(ports);
    });
    link->closeClient(lister, lifetime);
    return names;
}

void TestJackPortLayer::burstsWrapTheQueueWholeAndInOrder_data()
{
    QTest::addColumn<int>("queueBytes");
    QTest::addColumn<int>("count");
    // Some 30 times round a small queue within a few dozen cycles, and three
    // times round the ports' own.
    QTest::newRow("small queue") << 1024 << 8000;
    QTest::newRow("the ports' queue") << int(JackMIDIClient::DefaultQueueBytes) << 200000;
}

void TestJackPortLayer::burstsWrapTheQueueWholeAndInOrder()
{
    // A wrong copy across the queue's end left minutes of controller data
    // garbled from the first message that fell across it.
    QFETCH(int, queueBytes);
    QFETCH(int, count);
    const Messages stream = numberedRange(0, count);
    // At most four bytes a message in the queue: half of it in flight.
    const int inFlight = queueBytes / 8;
    runJackScenario(jack, [&] {
        synth->clear();
        std::unique_ptr<JackMIDIClient> output = connectedOutput(*synth, size_t(queueBytes));
        QVERIFY(output);
        sendPaced(*output, stream, inFlight);
        QCOMPARE(output->refusedCount(), 0);
        JACK_VERIFY(synth->waitForMessages(count, 20000));
        JACK_VERIFY(jack.waitForCycles());
        const QString difference = firstDifference(synth->messages(), stream);
        JACK_VERIFY2(difference.isEmpty(), qPrintable(difference));
    });
}

void TestJackPortLayer::passedOnMeansEveryConnectedClientHasReadIt()
{
    // The keeper closes a port once it has passed on what it was sent; taken
    // for passed on while the cycle that carried it still ran, a slow
    // instrument had not read it yet.
    synth->setReadDelayMs(5);
    runJackScenario(jack, [&] {
        synth->clear();
        std::unique_ptr<JackMIDIClient> output = connectedOutput(*synth);
        QVERIFY(output);
        for (int round = 0; round < 30; ++round) {
            const Messages burst = numberedRange(round * 100, round * 100 + 100);
            for (const midiMessage_t& message : burst)
                QVERIFY(output->send(message));
            const std::uint64_t sent = output->sentCount();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!output->hasPassedOn(sent) && std::chrono::steady_clock::now() < deadline) {
            }
            JACK_VERIFY(output->hasPassedOn(sent));
            // At once, before the synth's next cycle could read anything.
            const int heard = synth->messageCount();
            JACK_COMPARE(heard, (round + 1) * 100);
        }
    });
}

void TestJackPortLayer::aSendRightBeforeACloseArrivesWhole()
{
    // The keeper idle, with nothing else to do: it closed the client as soon
    // as it was handed, before JACK had carried what it was sent.
    const Messages burst = numberedRange(0, 6000); // more than two cycles' worth
    synth->setReadDelayMs(2);
    runJackScenario(jack, [&] {
        synth->clear();
        JackClientKeeper keeper;
        std::unique_ptr<JackMIDIClient> output = connectedOutput(*synth);
        QVERIFY(output);
        for (const midiMessage_t& message : burst)
            QVERIFY(output->send(message));
        const std::uint64_t sent = output->sentCount();
        keeper.hand(std::move(output), sent, MIDIPortIOManager::PassOnTimeoutMs);
        QVERIFY(keeper.finish(MIDIPortIOManager::ExitCloseTimeoutMs));
        JACK_VERIFY(jack.waitForCycles());
        const QString difference = firstDifference(synth->messages(), burst);
        JACK_VERIFY2(difference.isEmpty(), qPrintable(difference));
    });
}

void TestJackPortLayer::aPortWantedAgainWhileClosingIsTakenBackInOrder()
{
    // Closed and opened again at once (a patch moved away and back, a setup
    // replaced by one on the same synth): a new client of its own sent the
    // new messages while the old one still passed on the old.
    const Messages before = numberedRange(0, 9000); // some four cycles' worth
    const Messages after = numberedRange(9000, 9100);
    const int index = outputIndex(*synth);
    runJackScenario(
        jack,
        [&] {
        synth->clear();
        manager()->addRequiredOutputPortNamed(synth->portName(), fakePatch(0));
        QVERIFY(manager()->isOutputPortOpen(synth->portName()));
        QVERIFY(jack.waitUntilConnected(synth->portName()));
        const QStringList carriedBy = jack.connectionsOf(synth->portName());
        QCOMPARE(carriedBy.size(), 1);
        for (midiMessage_t message : before)
            manager()->deliverMessageToOutputPort(index, &message);
        manager()->removeRequiredOutputPortNamed(synth->portName(), fakePatch(0));
        manager()->addRequiredOutputPortNamed(synth->portName(), fakePatch(1));
        for (midiMessage_t message : after)
            manager()->deliverMessageToOutputPort(index, &message);
        JACK_VERIFY(synth->waitForMessages(int(before.size() + after.size()), 10000));
        JACK_VERIFY(jack.waitForCycles());
        Messages both = before;
        both.insert(both.end(), after.begin(), after.end());
        const QString difference = firstDifference(synth->messages(), both);
        JACK_VERIFY2(difference.isEmpty(), qPrintable(difference));
        // One port carried both.
        QCOMPARE(jack.connectionsOf(synth->portName()), carriedBy);
        manager()->removeRequiredOutputPortNamed(synth->portName(), fakePatch(1));
        },
        [this] { manager()->removeAllPortRequirements(); });
}

void TestJackPortLayer::aClientWhoseConnectionWentIsNotTakenBack()
{
    // A synth that went away while the port waited to close, and came back
    // under the same name: taken back, the port was connected to nothing.
    JackClientKeeper keeper;
    std::unique_ptr<TestSynthPort> leaving = std::make_unique<TestSynthPort>(QStringLiteral("leaving"));
    const QString name = leaving->portName();
    std::unique_ptr<JackMIDIClient> output = connectedOutput(*leaving);
    QVERIFY(output);
    QVERIFY(output->isOpen());
    // Never passed on, for as long as the test takes.
    keeper.hand(std::move(output), std::numeric_limits<std::uint64_t>::max(), 60000);
    leaving.reset();
    leaving = std::make_unique<TestSynthPort>(QStringLiteral("leaving"));
    QCOMPARE(leaving->portName(), name);
    // JACK tells of the connection undone from its notification thread.
    QVERIFY(jack.waitForCycles(5));
    QTest::qWait(100);
    QVERIFY(!keeper.takeBack(name));
    QVERIFY(keeper.finish(MIDIPortIOManager::ExitCloseTimeoutMs));
}

void TestJackPortLayer::aMessageNoCycleCanCarryIsRefusedAndBlocksNothing()
{
    // Longer than a port's buffer takes: it never left, and everything
    // behind it waited for good.
    runJackScenario(jack, [&] {
        synth->clear();
        std::unique_ptr<JackMIDIClient> output = connectedOutput(*synth);
        QVERIFY(output);
        const midiMessage_t first{0x90, 60, 100};
        QVERIFY(output->send(first));
        JACK_VERIFY(synth->waitForMessages(1));
        midiMessage_t huge(40000, 0x7F);
        huge[0] = 0xF0;
        const midiMessage_t after{0x80, 60, 0};
        QVERIFY(!output->send(huge));
        QCOMPARE(output->refusedCount(), 1);
        QVERIFY(output->send(after));
        JACK_VERIFY(synth->waitForMessages(2));
        JACK_COMPARE(synth->messages(), (Messages{first, after}));
    });
}

void TestJackPortLayer::aSpareThatCannotBeMadeLeavesOpeningToTheManager()
{
    // A server with no room for another port refuses every spare, and the
    // port the manager opens without one: it says so, naming the port, and
    // nothing waits on the refusals.
    JackServerLink* link = JackServerLink::GetInstance();
    jack_status_t status;
    int lifetime = 0;
    jack_client_t* filler = link->openClient("filler", JackNullOption, nullptr, &status, &lifetime);
    QVERIFY(filler);
    int registered = 0;
    link->withClient(lifetime, [&] {
        // Never activated, so its ports come and go with it.
        while (registered < 100000 &&
               jack_port_register(filler, QByteArray::number(registered).constData(),
                                  JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0))
            ++registered;
    });
    QVERIFY(registered > 0);

    JackClientKeeper keeper;
    keeper.keepSpares(QStringLiteral("spare-in"), QStringLiteral("in"),
                      QStringLiteral("spare-out"), QStringLiteral("out"));
    QVERIFY(QTest::qWaitFor([&] { return keeper.waiting() == 0; }, 5000));
    QVERIFY(!keeper.takeSpare(JackMIDIClient::Direction::Output));
    QVERIFY(!keeper.takeSpare(JackMIDIClient::Direction::Input));
    const auto before = std::chrono::steady_clock::now();
    QVERIFY(keeper.finish(MIDIPortIOManager::ExitCloseTimeoutMs));
    QVERIFY(std::chrono::steady_clock::now() - before < std::chrono::seconds(1));

    QSignalSpy errors(StatusManager::GetInstance(), &StatusManager::errorMessagePosted);
    manager()->addRequiredOutputPortNamed(coming->portName(), fakePatch(2));
    const bool opened = manager()->isOutputPortOpen(coming->portName());
    manager()->removeRequiredOutputPortNamed(coming->portName(), fakePatch(2));
    manager()->removeAllPortRequirements();
    link->closeClient(filler, lifetime);
    QVERIFY(!opened);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Unable to open output port '") + coming->portName() +
                 QStringLiteral("'\n\nJACK could not make the port."));

    // With room again, the port opens.
    manager()->addRequiredOutputPortNamed(coming->portName(), fakePatch(2));
    QVERIFY(manager()->isOutputPortOpen(coming->portName()));
    manager()->removeRequiredOutputPortNamed(coming->portName(), fakePatch(2));
}

void TestJackPortLayer::finishWaitsForASpareBeingMade()
{
    // At quit the keeper was making a spare: finish() returned, and the
    // client appeared afterwards, never closed.
    const QString name = QStringLiteral("late-spare");
    for (int round = 0; round < 5; ++round) {
        JackClientKeeper keeper;
        keeper.keepSpares(name, QStringLiteral("in"), name, QStringLiteral("out"));
        // Once the first is being made (a few round trips to the server).
        QVERIFY(QTest::qWaitFor([&] { return keeper.waiting() > 0; }, 5000));
        QVERIFY(keeper.finish(MIDIPortIOManager::ExitCloseTimeoutMs));
        QCOMPARE(keeper.waiting(), 0);
        QCOMPARE(portsNamed(name), QStringList());
        QVERIFY(jack.waitForCycles(5));
        QCOMPARE(portsNamed(name), QStringList());
    }
}

void TestJackPortLayer::parkWaitsForADeliveryUnderWay()
{
    // jack2 ends a client's process thread wherever it is when the client
    // closes: the port manager parks an input first, and a park that did not
    // wait for the delivery under way let the close end the thread inside a
    // route (unwound through the manager's callback, which ends the
    // program).
    for (int round = 0; round < 5; ++round) {
        QString failure;
        std::unique_ptr<JackMIDIClient> input = JackMIDIClient::open(
            QStringLiteral("parked"), JackMIDIClient::Direction::Input, QStringLiteral("in"),
            failure);
        QVERIFY2(input, qPrintable(failure));
        SlowReceiver receiver;
        input->setReceiver(&SlowReceiver::receive, &receiver);
        QVERIFY(input->connectWith(keys->portName(), failure));
        QVERIFY(jack.waitUntilConnected(keys->portName()));
        // Until one delivery is under way (a message may fall in a cycle
        // JACK ran late: send again).
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (receiver.begun.load() == 0)
                    keys->send({0xB0, 1, 1});
                return receiver.begun.load() > 0;
            },
            5000));
        input->park();
        QCOMPARE(receiver.ended.load(), receiver.begun.load());
        input->close();
        QCOMPARE(receiver.ended.load(), receiver.begun.load());
    }
}

void TestJackPortLayer::cleanupTestCase()
{
    manager()->removeAllPortRequirements();
    keys.reset();
    synth.reset();
    coming.reset();
    jack.stop();
}

QTEST_GUILESS_MAIN(TestJackPortLayer)
#include "tst_jack_port_layer.moc"
