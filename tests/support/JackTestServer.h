#ifndef PLEXWYN_TESTS_SUPPORT_JACKTESTSERVER_H
#define PLEXWYN_TESTS_SUPPORT_JACKTESTSERVER_H

// A private JACK server for one test process, so end-to-end tests move real
// MIDI without any sound hardware or ALSA sequencer.
//
// start() runs `jackd --no-realtime -n plexwyn-test-<n> -d dummy -p 1024` (n
// from a small pool, see start()), points
// every JACK client of this process at it (JACK_DEFAULT_SERVER, and
// JACK_NO_START_SERVER=1 so nothing ever starts a server of its own), hides
// any ALSA sequencer from the process (an empty ALSA_CONFIG_PATH file), so the
// program picks JACK as on the build machines, and waits, with a deadline,
// until a client can connect. The server is stopped by
// stop(), by the destructor, and by the kernel when the test process dies
// (PR_SET_PDEATHSIG), so a crashed or killed test leaves no server behind;
// the files such a server leaves in /dev/shm and the temp folder go when its
// name is next started.
//
// Typical use (one port layout per test process, since the port directory
// lists the ports once, at its first use):
//
//     JackTestServer jack;                       // a member of the test class
//     void initTestCase() {
//         QVERIFY2(jack.start(), qPrintable(jack.errorText()));
//         keyboard = std::make_unique<TestKeyboardPort>("keyboard");
//         synth = std::make_unique<TestSynthPort>("synth");
//         // only now may anything touch MIDIPortInfo or MIDIPortIOManager
//     }
//
// Call start() on the main thread (the death signal follows the thread that
// started the server) and before any RtMidi client exists. Register such tests
// with plexwyn_add_test(... JACK): ctest then runs them one at a time. Under
// ThreadSanitizer set TSAN_OPTIONS=die_after_fork=0 (jackd is forked from a
// process that already has threads).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

typedef struct _jack_client jack_client_t;

class JackTestServer
{
public:
    struct Options
    {
        // The dummy driver misbehaves at small periods: keep 1024 unless a
        // test needs otherwise.
        int periodFrames = 1024;
        QStringList extraDriverArgs;
        int startTimeoutMs = 20000;
    };

    JackTestServer();
    explicit JackTestServer(const Options& options);
    ~JackTestServer();

    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    // Starts the server and waits for it. False on failure; errorText() says
    // why and holds jackd's output.
    bool start();
    void stop();
    bool isRunning() const;
    // The server goes away as when it is killed, or stopped by its control
    // program (SIGTERM), under the clients of this process; waits until it
    // has gone. startAgain() starts it again under the same name, as a
    // control program does after changing its settings.
    bool killServer(int signal);
    bool startAgain();

    QString serverName() const { return name; }
    QString errorText() const { return error; }

    // Waits until JACK has run `cycles` more process cycles. Use it before
    // checking that something did NOT arrive: by then JACK has delivered
    // whatever was handed to it before the call.
    bool waitForCycles(int cycles = 3, int timeoutMs = 5000);
    // Waits until the server lists a connection of the named port, then a
    // few cycles for the process threads to use it: JACK makes a connection
    // live a cycle or more after it was asked for, later on a loaded
    // machine, and what a keyboard plays before then reaches no one. At
    // most timeoutMs for each.
    bool waitUntilConnected(const QString& portName, int timeoutMs = 5000);

    // The cycles the server reported late since it started. The dummy
    // driver without realtime scheduling runs late on a loaded machine, and
    // a late cycle can drop the MIDI events of the ports involved: a test
    // that counts on messages arriving states its scenario through
    // runJackScenario (JackScenario.h), which judges only attempts during
    // which JACK kept up.
    int xrunCount() const { return xruns.load(); }

    // The MIDI events that libjack refused in this process since the server
    // started, because a port's buffer had no room left in that cycle (it
    // says "JackMidiBuffer::ReserveEvent - the buffer does not have enough
    // room"): a burst larger than a port takes in one cycle, whose end is
    // lost. Counted for every port of the process. The program's clients and
    // the rig's (JackMIDIClient) keep for the next cycle what a cycle cannot
    // take, so none is expected.
    static int midiEventsRefused();
    // What the program failed to hand to JACK or JACK refused from it: the
    // refusals above and those of every JackMIDIClient but the stand-in
    // keyboards' (a full queue). Always the program's fault.
    static int programEventsRefused();
    // What the stand-in keyboards could not hand to JACK (TestKeyboardPort):
    // the test's, or a machine too slow to let JACK empty them.
    static int keyboardEventsRefused();

    // The full names of the ports connected to the named port (for instance
    // to see that the program really closed its end of a port).
    QStringList connectionsOf(const QString& portName) const;

private:
    static int _countCycle(uint32_t frames, void* server);
    static int _countXrun(void* server);
    static void _reportJackError(const char* message);
    QString _jackdOutput() const;

    Options options;
    bool _startNamed();
    bool _claimName(const QString& serverName);
    void _releaseName();

    QString name;
    int nameLockFd = -1;
    QString logPath;
    QString emptyAlsaConfigPath;
    QString error;
    QProcess jackd;
    jack_client_t* clock = nullptr; // counts cycles; also proves the server is up
    int clockLifetime = 0;
    std::atomic<int> xruns{0};
    std::atomic<std::uint64_t> cyclesRun{0};
};

#endif // PLEXWYN_TESTS_SUPPORT_JACKTESTSERVER_H
