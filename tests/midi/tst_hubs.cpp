/*
 * Tests the program's notification hubs: StatusManager's status, error and warning posts, the post
 * catchers that can hold those posts back, EditRequestManager's two edit signals, and
 * ProgressReporter's change-only signals. Signals are watched by lambdas that append to a local
 * list, or by QSignalSpy. The managers are shared singletons, so the test that connects lambdas to
 * one disconnects them before it returns.
 */
#include "midi/EditRequestManager.h"
#include "midi/ProgressReporter.h"
#include "midi/StatusManager.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

class TestHubs : public QObject
{
    Q_OBJECT

private slots:
    void statusTextsArriveInOrder();
    void errorsAndWarnings();
    void postCatchersHoldPostsOnlyWhileTheirScopeLives();
    void editRequests();
    void progressEmitsOnlyOnChange();
};

void TestHubs::statusTextsArriveInOrder()
{
    StatusManager* status = StatusManager::GetInstance();
    QStringList seen;
    // qOverload picks each overload of statusMessagePosted. Each post fires both, the one-argument
    // form first, as the expected list shows.
    connect(status, qOverload<QString>(&StatusManager::statusMessagePosted), this,
            [&seen](const QString& text) { seen << QStringLiteral("1:") + text; });
    connect(status, qOverload<QString, int>(&StatusManager::statusMessagePosted), this,
            [&seen](const QString& text, int timeOut) {
                seen << QStringLiteral("2:%1:%2").arg(text).arg(timeOut);
            });

    // The free function reaches the same singleton: "Saved" arrives on both signals, with 3000 on
    // the two-argument one.
    postStatusMessage(QStringLiteral("Saved"), 3000);
    // An empty text with a zero timeout is still emitted, giving "1:" and "2::0".
    status->postStatusMessage(QString(), 0);
    QCOMPARE(seen, (QStringList{QStringLiteral("1:Saved"), QStringLiteral("2:Saved:3000"),
                                QStringLiteral("1:"), QStringLiteral("2::0")}));
    // The lambdas hold `seen` by reference. Left connected, posts from later tests would write to
    // a list that no longer exists.
    disconnect(status, nullptr, this, nullptr);
}

void TestHubs::errorsAndWarnings()
{
    StatusManager* status = StatusManager::GetInstance();
    QSignalSpy errors(status, &StatusManager::errorMessagePosted);
    QSignalSpy warnings(status, &StatusManager::warningMessagePosted);

    // The text reaches the signal unchanged, blank lines included.
    postErrorMessage(QStringLiteral("Unable to open input port 'x'\n\nbusy"));
    // An empty warning is still emitted, so two warnings are counted below.
    postWarningMessage(QString());
    status->postWarningMessage(QStringLiteral("w"));

    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Unable to open input port 'x'\n\nbusy"));
    QCOMPARE(warnings.count(), 2);
    QCOMPARE(warnings.at(0).at(0).toString(), QString());
    QCOMPARE(warnings.at(1).at(0).toString(), QStringLiteral("w"));
}

namespace {
// Records what the catchers took; cleared at the start of the catcher test.
QStringList caughtPosts;

// Returning true holds the post back from the signal. Returning false lets it be emitted, so
// warnings pass through this catcher.
bool catchErrorsOnly(bool isError, const QString& message)
{
    if (isError)
        caughtPosts << QStringLiteral("errors only: ") + message;
    return isError;
}

bool catchEverything(bool isError, const QString& message)
{
    caughtPosts << (isError ? QStringLiteral("all, error: ") : QStringLiteral("all, warning: ")) +
                       message;
    return true;
}
} // namespace

// Fault guarded: the catcher a read installed stayed after the read, and
// replaced for good one that was installed around it.
void TestHubs::postCatchersHoldPostsOnlyWhileTheirScopeLives()
{
    StatusManager* status = StatusManager::GetInstance();
    QSignalSpy errors(status, &StatusManager::errorMessagePosted);
    QSignalSpy warnings(status, &StatusManager::warningMessagePosted);
    caughtPosts.clear();
    {
        // While this scope lives, its catcher sees posts unless an inner scope replaces it.
        StatusManager::PostCatcherScope outer(&catchErrorsOnly);
        {
            // Replaces the outer catcher only until this block ends; the outer one then takes over
            // again for e2 and w2.
            StatusManager::PostCatcherScope inner(&catchEverything);
            postErrorMessage(QStringLiteral("e1"));
            postWarningMessage(QStringLiteral("w1"));
        }
        postErrorMessage(QStringLiteral("e2"));
        postWarningMessage(QStringLiteral("w2")); // not kept: emitted
    }
    postErrorMessage(QStringLiteral("e3"));
    postWarningMessage(QStringLiteral("w3"));

    QCOMPARE(caughtPosts,
             (QStringList{QStringLiteral("all, error: e1"), QStringLiteral("all, warning: w1"),
                          QStringLiteral("errors only: e2")}));
    // e1 and w1 went to the inner catcher and e2 to the outer one, so only e3 reached the signal.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("e3"));
    QCOMPARE(warnings.count(), 2);
    QCOMPARE(warnings.at(0).at(0).toString(), QStringLiteral("w2"));
    QCOMPARE(warnings.at(1).at(0).toString(), QStringLiteral("w3"));
}

void TestHubs::editRequests()
{
    EditRequestManager* requests = EditRequestManager::GetInstance();
    QSignalSpy nameEdits(requests, &EditRequestManager::objectNameEditRequested);
    QSignalSpy edits(requests, &EditRequestManager::objectEditRequested);
    QObject target;

    requests->requestObjectNameEdit(&target);
    QCOMPARE(nameEdits.count(), 1);
    // The signal carries the very object passed in.
    QCOMPARE(nameEdits.at(0).at(0).value<QObject*>(), &target);
    QCOMPARE(edits.count(), 0);

    requests->requestObjectEdit(&target);
    QCOMPARE(edits.count(), 1);
    // Each request emits only its own signal.
    QCOMPARE(nameEdits.count(), 1);
}

void TestHubs::progressEmitsOnlyOnChange()
{
    ProgressReporter progress;
    QStringList seen;
    connect(&progress, &ProgressReporter::numProgressStepsChangedTo, this,
            [&seen](int n) { seen << QStringLiteral("steps %1").arg(n); });
    connect(&progress, &ProgressReporter::currentProgressStepChangedTo, this,
            [&seen](int n) { seen << QStringLiteral("step %1").arg(n); });
    connect(&progress, &ProgressReporter::progressUpdated, this,
            [&seen](int step, int steps) { seen << QStringLiteral("%1/%2").arg(step).arg(steps); });

    progress.setNumProgressSteps(0); // both counts start at 0
    progress.setCurrentProgressStep(0);
    // Setting a value it already holds emits nothing.
    QVERIFY(seen.isEmpty());

    progress.setNumProgressSteps(3);
    progress.setCurrentProgressStep(1);
    progress.setCurrentProgressStep(1);
    progress.setNumProgressSteps(3);
    progress.setCurrentProgressStep(2);
    // Setting the step count emits "steps 3" and then "0/3". The repeated 1 and 3 add nothing.
    QCOMPARE(seen, (QStringList{QStringLiteral("steps 3"), QStringLiteral("0/3"),
                                QStringLiteral("step 1"), QStringLiteral("1/3"),
                                QStringLiteral("step 2"), QStringLiteral("2/3")}));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestHubs)
#include "tst_hubs.moc"
