#include "support/JackTestServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include <jack/jack.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
void _silentJackMessage(const char*) {}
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
    static int serversStarted = 0;
    name = QStringLiteral("plexwyn-test-%1-%2")
               .arg(QCoreApplication::applicationPid())
               .arg(++serversStarted);
    logPath = QDir::temp().filePath(name + QStringLiteral(".log"));
    error.clear();

    // Before any JACK client of this process exists: libjack reads these on
    // every client open.
    qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
    qputenv("JACK_NO_START_SERVER", "1");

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
        // Dies with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != testPid)
            _exit(1);
    });
    jackd.start(QStringLiteral("jackd"), args);
    if (!jackd.waitForStarted(5000)) {
        error = QStringLiteral("could not run jackd: ") + jackd.errorString();
        return false;
    }

    // Poll until a client connects; libjack complains on every failed try.
    jack_set_error_function(_silentJackMessage);
    jack_set_info_function(_silentJackMessage);
    const QByteArray serverName = name.toUtf8();
    QDeadlineTimer deadline(options.startTimeoutMs);
    while (!clock && jackd.state() == QProcess::Running && !deadline.hasExpired()) {
        jack_status_t status;
        clock =
            jack_client_open("plexwyn-test-clock", JackOptions(JackNoStartServer | JackServerName),
                             &status, serverName.constData());
        if (!clock)
            QThread::msleep(50);
    }
    jack_set_error_function(nullptr);
    jack_set_info_function(nullptr);

    if (!clock) {
        error = QStringLiteral("jackd did not come up within %1 ms\n").arg(options.startTimeoutMs) +
                _jackdOutput();
        stop();
        return false;
    }
    jack_set_process_callback(clock, &JackTestServer::_countCycle, this);
    if (jack_activate(clock) != 0) {
        error = QStringLiteral("could not activate the cycle clock\n") + _jackdOutput();
        stop();
        return false;
    }
    return true;
}

void JackTestServer::stop()
{
    if (clock) {
        jack_client_close(clock);
        clock = nullptr;
    }
    if (jackd.state() != QProcess::NotRunning) {
        jackd.terminate();
        if (!jackd.waitForFinished(5000)) {
            jackd.kill();
            jackd.waitForFinished(2000);
        }
    }
    if (!logPath.isEmpty() && error.isEmpty())
        QFile::remove(logPath);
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

int JackTestServer::_countCycle(uint32_t, void* server)
{
    // JACK's process thread of the clock client.
    static_cast<JackTestServer*>(server)->cyclesRun.fetch_add(1);
    return 0;
}

QString JackTestServer::_jackdOutput() const
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("jackd said:\n") + QString::fromLocal8Bit(log.readAll());
}
