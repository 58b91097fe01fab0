// The JACK tests' judge (support/JackScenario.h): a scenario is run again
// only when JACK ran a cycle late, or a test keyboard could not hand it
// events, during a failed attempt; a failure during which JACK kept up, or
// the program's ports refused events, or one in every attempt, fails the
// test. The late cycles are real: a JACK client of this test takes too long
// over a cycle.

#include "midi/JackMIDIClient.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"

#include <QTest>

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A JACK client that, when asked, keeps the server waiting for a few
// periods in its next cycle: the server reports that cycle late.
class SlowClient
{
public:
    bool open()
    {
        client = jack_client_open("slow", JackNoStartServer, nullptr);
        if (!client)
            return false;
        periodMicroseconds = int(1e6 * jack_get_buffer_size(client) / jack_get_sample_rate(client));
        jack_set_process_callback(client, &SlowClient::_process, this);
        return jack_activate(client) == 0;
    }
    void close()
    {
        if (client)
            jack_client_close(client);
        client = nullptr;
    }
    ~SlowClient() { close(); }

    // Makes JACK run a cycle late and waits until the server has said so.
    bool makeACycleLate(JackTestServer& jack)
    {
        const int before = jack.xrunCount();
        slowCycles = 1;
        return QTest::qWaitFor([&] { return jack.xrunCount() > before; }, 10000);
    }

private:
    static int _process(jack_nframes_t, void* self)
    {
        // The client's process thread.
        auto* slow = static_cast<SlowClient*>(self);
        if (slow->slowCycles.load() > 0) {
            --slow->slowCycles;
            std::this_thread::sleep_for(std::chrono::microseconds(3 * slow->periodMicroseconds));
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    int periodMicroseconds = 0;
    std::atomic<int> slowCycles{0};
};

} // namespace

class TestJackScenario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(jack.start(), qPrintable(jack.errorText()));
        QVERIFY(slow.open());
    }

    void cleanupTestCase()
    {
        slow.close();
        jack.stop();
    }

    void aPassIsFinal()
    {
        int attempts = 0;
        QVERIFY(runJackScenario(jack, [&] {
            ++attempts;
            JACK_VERIFY(true);
        }));
        QCOMPARE(attempts, 1);
    }

    void aFailureWhileJackKeptUpIsNeverRetried()
    {
        // Judged on a run during which JACK really kept up (a busy machine
        // may run a cycle late of its own accord).
        for (int run = 0; run < 5; ++run) {
            int attempts = 0;
            int startedAgain = 0;
            const int lateBefore = jack.xrunCount();
            QEXPECT_FAIL("", "the scenario fails while JACK keeps up", Continue);
            const bool passed = runJackScenario(
                jack,
                [&] {
                    ++attempts;
                    JACK_COMPARE(attempts, 0);
                },
                [&] { ++startedAgain; });
            QVERIFY(!passed);
            if (jack.xrunCount() != lateBefore)
                continue;
            QCOMPARE(attempts, 1);
            QCOMPARE(startedAgain, 0);
            return;
        }
        QFAIL("JACK ran late in every run");
    }

    void aFailureWhileJackRanLateIsRetriedFromAClearState()
    {
        int attempts = 0;
        int startedAgain = 0;
        const bool passed = runJackScenario(
            jack,
            [&] {
                ++attempts;
                if (attempts == 1) {
                    QVERIFY(slow.makeACycleLate(jack));
                    JACK_VERIFY2(false, "a message lost in the late cycle");
                }
            },
            [&] { ++startedAgain; });
        QVERIFY(passed);
        QCOMPARE(attempts, 2);
        QCOMPARE(startedAgain, 1);
    }

    // A scenario that JACK spoiled every time tested nothing: that is no pass.
    void failuresWhileJackRanLateInEveryAttemptFail()
    {
        int attempts = 0;
        bool everyAttemptRanLate = true;
        QEXPECT_FAIL("", "every attempt ran late", Continue);
        const bool passed = runJackScenario(
            jack,
            [&] {
                ++attempts;
                everyAttemptRanLate = slow.makeACycleLate(jack) && everyAttemptRanLate;
                JACK_VERIFY(false);
            },
            {}, 3);
        QVERIFY(everyAttemptRanLate);
        QVERIFY(!passed);
        QCOMPARE(attempts, 3);
    }

    // Fault guarded: a program that overflowed its own port was told "the
    // program was never tested", as if JACK had lost the events, after
    // every attempt had failed. What the program's ports refuse is the
    // program's fault, even in an attempt during which JACK also ran late.
    void whatTheProgramsPortsRefuseIsNeverRetried()
    {
        QString failure;
        // Stands for one of the program's ports; parked, it never empties.
        std::unique_ptr<JackMIDIClient> port =
            JackMIDIClient::open(QStringLiteral("program"), JackMIDIClient::Direction::Output,
                                 QStringLiteral("out"), failure);
        QVERIFY2(port, qPrintable(failure));
        port->park();
        int attempts = 0;
        bool ranLate = false;
        QEXPECT_FAIL("", "the program's port refused events", Continue);
        const bool passed = runJackScenario(jack, [&] {
            ++attempts;
            ranLate = slow.makeACycleLate(jack);
            while (port->refusedCount() == 0)
                port->send({0x90, 60, 100});
            JACK_VERIFY2(false, "a message the program's port refused");
        });
        QVERIFY(ranLate);
        QVERIFY(!passed);
        QCOMPARE(attempts, 1);
    }

    void whatATestKeyboardCouldNotSendIsRetried()
    {
        TestKeyboardPort keyboard(QStringLiteral("keyboard"));
        int attempts = 0;
        const bool passed = runJackScenario(jack, [&] {
            ++attempts;
            if (attempts > 1)
                return;
            // Faster than any cycle takes it away: the keyboard's queue fills.
            const int before = TestKeyboardPort::refusedByKeyboards();
            for (int i = 0; i < 10000000 && TestKeyboardPort::refusedByKeyboards() == before; ++i)
                keyboard.send({0x90, 60, 100});
            QVERIFY(TestKeyboardPort::refusedByKeyboards() > before);
            JACK_VERIFY2(false, "a message the keyboard could not send");
        });
        QVERIFY(passed);
        QCOMPARE(attempts, 2);
    }

    // Outside a scenario the checks fail the test as QVERIFY would.
    void checksOutsideAScenarioFailTheTest()
    {
        auto check = [] { JACK_COMPARE(QStringLiteral("a"), QStringLiteral("b")); };
        QEXPECT_FAIL("", "a failed check outside a scenario", Continue);
        check();
        QVERIFY(!QTest::currentTestFailed());
    }

private:
    JackTestServer jack;
    SlowClient slow;
};

QTEST_GUILESS_MAIN(TestJackScenario)
#include "tst_jack_scenario.moc"
