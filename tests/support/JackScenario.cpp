/*
 * Runs a JACK scenario up to a set number of times, judging each failed attempt by what JACK and
 * the ports did during it. The JACK_* checks call fail(), which stores only the first failure in
 * the attempt record while runJackScenario has one set, instead of failing the test. After a
 * failed attempt, counters read before and after decide the outcome: program refusals, or a JACK
 * that kept up, fail the test at once; otherwise the attempt is logged and the next one starts
 * after startAgain. The describe overloads turn compared values into text for these messages.
 */
#include "support/JackScenario.h"

#include "support/HexMessages.h"
#include "support/JackTestServer.h"

#include <QTest>

namespace {

// Holds the failed check's text and place, so that qFail can report it later at that check's own
// file and line.
struct Failure
{
    QString text;
    QByteArray file;
    int line = 0;
};

// The failure field means something only once failed is set.
struct Attempt
{
    bool failed = false;
    Failure failure;
};

// The attempt under way; the test's thread only.
Attempt* running = nullptr;

// Shared by the log line and the final failure; for example, (2, 0) reads "JACK ran 2 cycle(s)
// late and the test keyboards could not hand it 0 MIDI event(s)".
QString jackMeanwhile(int late, int keyboardRefused)
{
    return QStringLiteral("JACK ran %1 cycle(s) late and the test keyboards could not hand it %2 "
                          "MIDI event(s)")
        .arg(late)
        .arg(keyboardRefused);
}

} // namespace

bool JackScenarioCheck::fail(const QString& text, const char* file, int line)
{
    if (!running) {
        QTest::qFail(qPrintable(text), file, line);
        return false;
    }
    // The first failure tells; what follows it in a helper's checks is its echo.
    if (!running->failed) {
        running->failed = true;
        running->failure = {text, QByteArray(file), line};
    }
    return false;
}

// Quoted so that an empty message shows as "" rather than as nothing.
QString JackScenarioCheck::describe(const midiMessage_t& message)
{
    return QLatin1Char('"') + hexFromMessage(message) + QLatin1Char('"');
}

QString JackScenarioCheck::describe(const std::vector<midiMessage_t>& messages)
{
    QStringList texts;
    for (const midiMessage_t& message : messages)
        texts << describe(message);
    // The count comes first, so an empty list still reads "0 message(s): ".
    return QStringLiteral("%1 message(s): ").arg(messages.size()) +
           texts.join(QStringLiteral(", "));
}

QString JackScenarioCheck::describe(const QStringList& texts)
{
    return QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool runJackScenario(JackTestServer& jack, const std::function<void()>& scenario,
                     const std::function<void()>& startAgain, int attempts)
{
    QStringList spoiled; // what JACK did in each attempt that failed
    // Keeps the latest spoiled failure, so that the final report can point at its check.
    Failure last;
    for (int n = 1; n <= attempts; ++n) {
        // The first attempt runs from the state the test set up; only retries call startAgain, and
        // a QVERIFY failing inside it ends the test.
        if (n > 1 && startAgain) {
            startAgain();
            if (QTest::currentTestFailed())
                return false;
        }
        // Read before the attempt, so that only what happened during it is weighed afterwards.
        const int lateBefore = jack.xrunCount();
        const int keyboardRefusedBefore = JackTestServer::keyboardEventsRefused();
        const int programRefusedBefore = JackTestServer::programEventsRefused();
        Attempt attempt;
        // fail() records into this attempt only while the pointer is set; it is cleared straight
        // after, so that later checks fail the test directly.
        running = &attempt;
        scenario();
        running = nullptr;
        // A plain QVERIFY failed: that is final.
        if (QTest::currentTestFailed())
            return false;
        if (!attempt.failed) {
            if (n > 1)
                qInfo("JACK scenario: attempt %d of %d passed", n, attempts);
            return true;
        }
        // JACK tells of a late cycle a little after it happened.
        jack.waitForCycles(3);
        // For example, an xrun count of 5 before and 7 after gives late = 2.
        const int late = jack.xrunCount() - lateBefore;
        const int keyboardRefused = JackTestServer::keyboardEventsRefused() - keyboardRefusedBefore;
        const int programRefused = JackTestServer::programEventsRefused() - programRefusedBefore;
        const Failure& failure = attempt.failure;
        // What the program's own ports refused is its fault, however late JACK ran.
        if (programRefused > 0) {
            const QString text =
                failure.text +
                QStringLiteral("\n   (attempt %1 of %2, during which the program's ports refused "
                               "%3 MIDI event(s): lost by the program, not by JACK)")
                    .arg(n)
                    .arg(attempts)
                    .arg(programRefused);
            QTest::qFail(qPrintable(text), failure.file.constData(), failure.line);
            return false;
        }
        // With nothing from JACK to blame, the failure is reported now instead of spending further
        // attempts.
        if (late == 0 && keyboardRefused == 0) {
            const QString text =
                failure.text +
                QStringLiteral("\n   (attempt %1 of %2, during which JACK kept up: no cycle ran "
                               "late, no event was refused)")
                    .arg(n)
                    .arg(attempts);
            QTest::qFail(qPrintable(text), failure.file.constData(), failure.line);
            return false;
        }
        // One entry per discarded attempt, joined into the final message.
        spoiled << QStringLiteral("attempt %1: ").arg(n) + jackMeanwhile(late, keyboardRefused);
        qInfo("JACK scenario: attempt %d of %d failed while %s, which proves nothing; %s:%d: %s", n,
              attempts, qPrintable(jackMeanwhile(late, keyboardRefused)), failure.file.constData(),
              failure.line, qPrintable(failure.text));
        last = failure;
    }
    // Reached only when each attempt failed while JACK ran late or a keyboard refused events; with
    // attempts below 1 the loop never runs, and this reports an empty list with nothing recorded
    // in last.
    const QString text =
        QStringLiteral("Every attempt failed while JACK ran late or a test keyboard could not hand "
                       "it events (%1), so the program was never tested; the last failure:\n   ")
            .arg(spoiled.join(QStringLiteral("; "))) +
        last.text;
    QTest::qFail(qPrintable(text), last.file.constData(), last.line);
    return false;
}
