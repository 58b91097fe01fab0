/*
 * Runs the built program as a child process on a setup file written for the test, over a private
 * JACK server with a keyboard port and a synth port, and checks that MIDI sent into the keyboard
 * port comes out of the synth port unchanged and in order. initTestCase starts the server and then
 * makes both ports. The one test writes the setup, starts the process with an offscreen display
 * and a config folder inside the temporary folder, waits until JACK lists both ports as connected,
 * and then plays. runJackScenario is handed a retry hook that stops the process and clears what
 * the synth heard. cleanupTestCase stops the process before it drops the ports and the server.
 */
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/SetupFiles.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Starts the real program on a setup file, over a private JACK server, and
// plays through it: keyboard port -> the setup's input -> output -> patch ->
// synth port.
class TestPlexwynEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsFromTheKeyboardPortToTheSynthPort();
    void cleanupTestCase();

private:
    bool waitForConnection(const QString& port, int timeoutMs);
    void stopTheProgram();

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keyboard;
    std::unique_ptr<TestSynthPort> synth;
    QTemporaryDir dir;
    QProcess plexwyn;
};

void TestPlexwynEndToEnd::initTestCase()
{
    QVERIFY(dir.isValid());
    // The ports are only made once the server is up, and any failure text from the server is shown
    // with the failed check.
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keyboard = std::make_unique<TestKeyboardPort>(QStringLiteral("keyboard"));
    synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
}

bool TestPlexwynEndToEnd::waitForConnection(const QString& port, int timeoutMs)
{
    // Polls every 50 ms until the port has any connection. It returns false early if the process
    // has exited, so a program that dies does not use up the whole timeout.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!jack.connectionsOf(port).isEmpty()) {
            return true;
        }
        if (plexwyn.state() == QProcess::NotRunning) {
            return false;
        }
        QTest::qWait(50);
    }
    return false;
}

void TestPlexwynEndToEnd::playsFromTheKeyboardPortToTheSynthPort()
{
    const QString setupPath = dir.filePath(QStringLiteral("stage.ms"));
    QFile setupFile(setupPath);
    QVERIFY(setupFile.open(QIODevice::WriteOnly));
    setupFile.write(oneInputSetupFile(keyboard->portName(), synth->portName()));
    setupFile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A config folder inside the temporary folder keeps the program away from the user's own saved
    // preferences.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    plexwyn.setProcessEnvironment(environment);
    // The program's error output goes to the test's own, so its messages appear in the test log.
    plexwyn.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    // A retry starts the program again, with nothing heard.
    auto startAgain = [&] {
        stopTheProgram();
        QVERIFY(jack.waitForCycles());
        // Clearing the synth's record keeps messages from a failed attempt out of the next
        // attempt's comparison.
        synth->clear();
    };
    runJackScenario(jack, [&] {
        // The program's path comes from a build-time macro, and the setup path is its only
        // argument.
        plexwyn.start(QStringLiteral(PLEXWYN_BINARY), {setupPath});
        QVERIFY2(plexwyn.waitForStarted(10000), qPrintable(plexwyn.errorString()));

        // The program has opened both ends once JACK shows them connected.
        const bool connected = waitForConnection(keyboard->portName(), 20000) &&
                               waitForConnection(synth->portName(), 20000);
        // This is checked before the connection result, so an exited program is reported as such
        // rather than as a missing connection.
        QVERIFY2(plexwyn.state() == QProcess::Running, "the program ended");
        JACK_VERIFY(connected);
        // Live in JACK's cycles only a cycle or more after it is listed.
        JACK_VERIFY(jack.waitForCycles());

        const std::vector<midiMessage_t> played = {
            {0x90, 60, 100}, {0xB0, 1, 64}, {0xE0, 0, 80}, {0x80, 60, 0}, {0x93, 72, 1}};
        for (const midiMessage_t& message : played) {
            keyboard->send(message);
        }
        // Waits for as many messages as were sent and then compares the whole list, so a dropped,
        // reordered or changed message fails.
        JACK_VERIFY(synth->waitForMessages(int(played.size()), 10000));
        JACK_COMPARE(synth->messages(), played);
    }, startAgain);
}

void TestPlexwynEndToEnd::stopTheProgram()
{
    if (plexwyn.state() != QProcess::NotRunning) {
        // terminate asks the process to end. kill follows only if it has not finished within five
        // seconds, and every wait has a limit, so cleanup cannot hang.
        plexwyn.terminate();
        if (!plexwyn.waitForFinished(5000)) {
            plexwyn.kill();
            plexwyn.waitForFinished(5000);
        }
    }
}

void TestPlexwynEndToEnd::cleanupTestCase()
{
    // The process is stopped while its ports and the server still exist, and the server goes last.
    stopTheProgram();
    keyboard.reset();
    synth.reset();
    jack.stop();
}

QTEST_MAIN(TestPlexwynEndToEnd)
#include "tst_plexwyn_end_to_end.moc"
