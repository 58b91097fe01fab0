#include "support/JackTestServer.h"

#include "midi/JackMIDIClient.h"
#include "midi/JackServerLink.h"
#include "support/TestKeyboardPort.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <jack/jack.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void _silentJackMessage(const char*) {}

std::atomic<int> refusedMidiEvents{0};

const QString ServerNamePrefix = QStringLiteral("plexwyn-test-");
constexpr int ServerNamePoolSize = 4;

// JACK leaves semaphores and segments named after the server in /dev/shm.
void _removeSharedMemoryOf(const QString& serverName)
{
    QDir shm(QStringLiteral("/dev/shm"));
    const QStringList leftovers =
        shm.entryList({QStringLiteral("jack_sem.*_") + serverName + QStringLiteral("_*"),
                       QStringLiteral("jack_") + serverName + QStringLiteral("_*")},
                      QDir::Files | QDir::System);
    for (const QString& file : leftovers)
        shm.remove(file);
}

bool _anyJackServerRuns()
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "jackd")
            return true;
    }
    return false;
}

// With no server alive anywhere, JACK's registry and segments are garbage;
// removing them frees the registry slots of servers that were killed.
void _forgetServersOfTheDead()
{
    if (_anyJackServerRuns())
        return;
    QDir shm(QStringLiteral("/dev/shm"));
    const QStringList segments = shm.entryList(
        {QStringLiteral("jack-shm-registry"), QStringLiteral("jack-%1-*").arg(getuid())},
        QDir::Files | QDir::System);
    for (const QString& file : segments)
        shm.remove(file);
}

} // namespace

JackTestServer::JackTestServer() : JackTestServer(Options()) {}

JackTestServer::JackTestServer(const Options& options) : options(options) {}

JackTestServer::~JackTestServer()
{
    stop();
}

bool JackTestServer::start()
{
    if (isRunning())
        return true;
    _forgetServersOfTheDead();
    error.clear();
    // JACK keeps a registry of at most eight servers and never frees the slot
    // of a server that was killed unless a server of the same name starts
    // again, so unique names would use the machine up one crash at a time.
    // Servers therefore take names from a small pool; a lock file held for
    // the life of the test process tells which names are taken.
    for (int slot = 0; slot < ServerNamePoolSize; ++slot) {
        const QString candidate = ServerNamePrefix + QString::number(slot);
        if (!_claimName(candidate))
            continue;
        name = candidate;
        if (_startNamed())
            return true;
        if (!error.contains(QStringLiteral("already active")))
            return false;
        _releaseName();
    }
    if (error.isEmpty())
        error = QStringLiteral("every server name of the test pool is taken");
    return false;
}

bool JackTestServer::_startNamed()
{
    _removeSharedMemoryOf(name);
    logPath = QDir::temp().filePath(name + QStringLiteral(".log"));
    error.clear();

    // Before any JACK client of this process exists: libjack reads these on
    // every client open.
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    qputenv("JACK_NO_START_SERVER", "1");
    // The program takes ALSA before JACK; on a desktop with a sequencer the
    // test's JACK ports would then be invisible to it.
    emptyAlsaConfigPath = QDir::temp().filePath(name + QStringLiteral(".alsa.conf"));
    QFile emptyAlsaConfig(emptyAlsaConfigPath);
    if (!emptyAlsaConfig.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("could not write ") + emptyAlsaConfigPath;
        return false;
    }
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(emptyAlsaConfigPath));

    QStringList args{QStringLiteral("--no-realtime"),
                     QStringLiteral("-n"),
                     name,
                     QStringLiteral("-d"),
                     QStringLiteral("dummy"),
                     QStringLiteral("-p"),
                     QString::number(options.periodFrames)};
    args += options.extraDriverArgs;

    // A file, not a pipe: a chatty server must never block on a full pipe.
    jackd.setStandardOutputFile(logPath);
    jackd.setProcessChannelMode(QProcess::MergedChannels);
    const pid_t testPid = getpid();
    jackd.setChildProcessModifier([testPid]() {
        // Dies with the test process, however that ends. SIGKILL: jackd can
        // hang in its SIGTERM shutdown when its clients died with the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != testPid)
            _exit(1);
    });
    jackd.start(QStringLiteral("jackd"), args);
    if (!jackd.waitForStarted(5000)) {
        error = QStringLiteral("could not run jackd: ") + jackd.errorString();
        return false;
    }

    // Poll until a client connects; libjack complains on every failed try.
    JackServerLink* link = JackServerLink::GetInstance();
    link->setMessageListener(_silentJackMessage);
    const QByteArray serverName = name.toUtf8();
    QDeadlineTimer deadline(options.startTimeoutMs);
    while (!clock && jackd.state() == QProcess::Running && !deadline.hasExpired()) {
        jack_status_t status;
        clock = link->openClient("plexwyn-test-clock", JackNullOption, serverName.constData(),
                                 &status, &clockLifetime);
        if (!clock)
            QThread::msleep(50);
    }
    // From now on messages are printed as libjack would, and refused MIDI
    // events counted.
    link->setMessageListener(&JackTestServer::_reportJackError);

    if (!clock) {
        error = QStringLiteral("jackd did not come up within %1 ms\n").arg(options.startTimeoutMs) +
                _jackdOutput();
        stop();
        return false;
    }
    bool activated = false;
    link->withClient(clockLifetime, [&] {
        jack_set_process_callback(clock, &JackTestServer::_countCycle, this);
        jack_set_xrun_callback(clock, &JackTestServer::_countXrun, this);
        link->watchForShutdown(clock, clockLifetime);
        activated = jack_activate(clock) == 0;
    });
    if (!activated) {
        error = QStringLiteral("could not activate the cycle clock\n") + _jackdOutput();
        stop();
        return false;
    }
    return true;
}

bool JackTestServer::killServer(int signal)
{
    if (jackd.state() == QProcess::NotRunning)
        return false;
    ::kill(pid_t(jackd.processId()), signal);
    if (!jackd.waitForFinished(10000)) {
        // jackd can hang in its SIGTERM shutdown: it has gone all the same.
        jackd.kill();
        jackd.waitForFinished(2000);
    }
    // Ended with the server: never closed (JackServerLink forgets it).
    clock = nullptr;
    return jackd.state() == QProcess::NotRunning;
}

bool JackTestServer::startAgain()
{
    if (isRunning() || name.isEmpty())
        return false;
    return _startNamed();
}

void JackTestServer::stop()
{
    if (clock) {
        // Said once per server, so a log of a run on a busy machine shows
        // what JACK did, also where nothing failed.
        if (xruns.load() > 0 || refusedMidiEvents.load() > 0)
            qInfo("JACK ran %d cycle(s) late and refused %d MIDI event(s) while this test ran",
                  xruns.load(), refusedMidiEvents.load());
        JackServerLink::GetInstance()->closeClient(clock, clockLifetime);
        clock = nullptr;
    }
    if (jackd.state() != QProcess::NotRunning) {
        jackd.terminate();
        if (!jackd.waitForFinished(5000)) {
            jackd.kill();
            jackd.waitForFinished(2000);
        }
    }
    if (!name.isEmpty())
        _removeSharedMemoryOf(name);
    if (!logPath.isEmpty() && error.isEmpty())
        QFile::remove(logPath);
    if (!emptyAlsaConfigPath.isEmpty())
        QFile::remove(emptyAlsaConfigPath);
    _releaseName();
}

bool JackTestServer::_claimName(const QString& serverName)
{
    const QByteArray path =
        QFile::encodeName(QDir::temp().filePath(serverName + QStringLiteral(".lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    nameLockFd = fd;
    return true;
}

void JackTestServer::_releaseName()
{
    if (nameLockFd >= 0) {
        ::close(nameLockFd);
        nameLockFd = -1;
    }
}

bool JackTestServer::isRunning() const
{
    return clock && jackd.state() == QProcess::Running;
}

bool JackTestServer::waitForCycles(int cycles, int timeoutMs)
{
    const std::uint64_t target = cyclesRun.load() + std::uint64_t(cycles);
    return QTest::qWaitFor([&] { return cyclesRun.load() >= target; }, timeoutMs);
}

bool JackTestServer::waitUntilConnected(const QString& portName, int timeoutMs)
{
    return QTest::qWaitFor([&] { return !connectionsOf(portName).isEmpty(); }, timeoutMs) &&
           waitForCycles(3, timeoutMs);
}

QStringList JackTestServer::connectionsOf(const QString& portName) const
{
    QStringList names;
    if (!clock)
        return names;
    JackServerLink::GetInstance()->withClient(clockLifetime, [&] {
        jack_port_t* port = jack_port_by_name(clock, portName.toUtf8().constData());
        if (!port)
            return;
        const char** connections = jack_port_get_all_connections(clock, port);
        for (const char** c = connections; c && *c; ++c)
            names << QString::fromUtf8(*c);
        jack_free(connections);
    });
    return names;
}

int JackTestServer::_countCycle(uint32_t, void* server)
{
    // JACK's process thread of the clock client.
    static_cast<JackTestServer*>(server)->cyclesRun.fetch_add(1);
    return 0;
}

int JackTestServer::_countXrun(void* server)
{
    // A JACK thread of the clock client.
    static_cast<JackTestServer*>(server)->xruns.fetch_add(1);
    return 0;
}

int JackTestServer::midiEventsRefused()
{
    return refusedMidiEvents.load();
}

int JackTestServer::programEventsRefused()
{
    return midiEventsRefused() + JackMIDIClient::refusedInProcess() -
           TestKeyboardPort::refusedByKeyboards();
}

int JackTestServer::keyboardEventsRefused()
{
    return TestKeyboardPort::refusedByKeyboards();
}

void JackTestServer::_reportJackError(const char* message)
{
    // Any thread of any JACK client of the process, process threads too.
    if (std::strstr(message, "ReserveEvent"))
        refusedMidiEvents.fetch_add(1);
    std::fprintf(stderr, "%s\n", message);
}

QString JackTestServer::_jackdOutput() const
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("jackd said:\n") + QString::fromLocal8Bit(log.readAll());
}
