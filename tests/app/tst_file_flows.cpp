/*
 * Drives the main window's file flows from end to end, with ScriptedDialogs answering each
 * question: New, Open, recent files, dropped files, Save, Save As, Close, Quit and the start-up
 * open. Each test gets cleared preferences, a fresh temporary folder and a shown window. Cleanup
 * drops the current setup and the window, then runs deferred deletions so nothing outlives its
 * test. Helpers build setups through the routing-setup manager, write setup files directly, find
 * menu actions by their text and play a key through ModelTestRig to see which setup routes it.
 * Checks cover the setup left current, the title, the preferences, the files on disk and the
 * recorded boxes.
 */
#include "app/MainWindow.h"
#include "app/StartupChoice.h"
#include "midi/AppPrefs.h"
#include "midi/EditRequestManager.h"
#include "midi/RecentFilesTracker.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "widgets/MIDIObjNameLabel.h"

#include "../model/ModelTestRig.h"
#include "ScriptedDialogs.h"
#include "support/HexMessages.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using SaveChoice = MainWindowDialogs::SaveChoice;

class TestFileFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savePromptDecisions_data();
    void savePromptDecisions();
    void newGivesOneUnmodifiedInput();
    void openReadsTheChosenFile();
    void missingRecentFileChangesNothing();
    void anUnreadableFileKeepsTheCurrentSetupRouting_data();
    void anUnreadableFileKeepsTheCurrentSetupRouting();
    void saveWritesToTheSetupsOwnFile();
    void saveAsAppendsTheExtension();
    void saveAsAsksBeforeReplacingAFileTheDialogDidNotSee();
    void failedSaveKeepsTheSetup_data();
    void failedSaveKeepsTheSetup();
    void quitAfterAFailedSaveStaysOpen();
    void noOtherFlowRunsDuringASave();
    void droppedSetupFileOpensAfterTheDrop();
    void aReplacedSetupNeverRoutesBesideTheNewOne_data();
    void aReplacedSetupNeverRoutesBesideTheNewOne();
    void typedNameIsCommittedBeforeTheFlow_data();
    void typedNameIsCommittedBeforeTheFlow();
    void onlyRegularFilesAreOpenedOrReplaced_data();
    void onlyRegularFilesAreOpenedOrReplaced();
    void aSetupOpenedByARelativePathHoldsItAbsolute();

private:
    MIDIRoutingSetup* makeSetup(int numInputs, bool modified);
    MIDIRoutingSetup* makeRoutingSetup(const QString& patchPort);
    void dropFile(const QString& path);
    int noteOnsForOneKey();
    QString writeSetupFile(const QString& name, int numInputs);
    QAction* action(const QString& text) const;
    MIDIRoutingSetup* current() const { return getCurrentRoutingSetup(); }

    // Recreated for each test in init and destroyed in cleanup.
    std::unique_ptr<MainWindow> window;
    // Owned by the window through setDialogs; valid only while window lives.
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestFileFlows::initTestCase()
{
    // The MIDI test rig is set up once for the whole run.
    ModelTestRig::setUp();
}

void TestFileFlows::init()
{
    // Recent files and last open or save paths from an earlier test would otherwise change the
    // dialogs' start folders and the recent-list checks.
    removeAllPrefValues();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    window = std::make_unique<MainWindow>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    // The window takes ownership, so the raw pointer kept above is how tests script answers and
    // read what was asked.
    window->setDialogs(std::move(scripted));
    window->show();
    // Drops whatever was posted while the window was built, so each test sees only its own posts.
    ModelTestRig::get().clearPosts();
}

void TestFileFlows::cleanup()
{
    // The current setup is given up before the window goes, and the true argument is passed for
    // that.
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    window.reset();
    // Objects deleted with deleteLater, such as the rows removed from lists, are destroyed here
    // rather than during the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MIDIRoutingSetup* TestFileFlows::makeSetup(int numInputs, bool modified)
{
    // The tests compare current() with the setup returned here, so the new setup becomes the
    // current one.
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    for (int i = 0; i < numInputs; ++i) {
        setup->createNewMIDIRoute(false);
    }
    // Set last, because adding routes can mark the setup modified.
    setup->setModified(modified);
    return setup;
}

// One input on "Keys In", any channel, with one patch on `patchPort`.
MIDIRoutingSetup* TestFileFlows::makeRoutingSetup(const QString& patchPort)
{
    // Made unmodified, then edited, so the setModified call below is what leaves it clean.
    MIDIRoutingSetup* setup = makeSetup(1, false);
    MIDIRoute* route = setup->getMIDIRouteAtIndex(0);
    route->setMIDIInputPortName(QStringLiteral("Keys In"));
    route->setMIDIChannel(AnyMIDIChannel);
    // Relies on a new route having one output with one patch.
    MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
    patch->setMIDIOutputPortName(patchPort);
    patch->setMIDIChannel(AnyMIDIChannel);
    setup->setModified(false);
    return setup;
}

// The drag-enter comes before the drop, as the view would see them. The drop only schedules the
// open, so callers wait with QTRY.
void TestFileFlows::dropFile(const QString& path)
{
    CurrentRoutingSetupWidget* view = window->getCurrentRoutingSetupWidget();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
}

// Plays one key on "Keys In" and counts the Note Ons that reached any port.
int TestFileFlows::noteOnsForOneKey()
{
    // Sent messages are cleared before and after, so the count covers this key alone. A message
    // counts as a Note On when its hex starts with 9, the MIDI Note On status; the 80 message is
    // the key's Note Off. Example: one setup routing to one patch gives 1, and two setups routing
    // side by side give 2.
    ModelTestRig& rig = ModelTestRig::get();
    rig.clearSent();
    ModelTestRig::receive(QStringLiteral("Keys In"), messageFromHex(QStringLiteral("90 40 64")));
    ModelTestRig::receive(QStringLiteral("Keys In"), messageFromHex(QStringLiteral("80 40 00")));
    int noteOns = 0;
    for (const SentMessage& message : rig.sent()) {
        if (hexFromMessage(message.bytes).startsWith(QLatin1Char('9'))) {
            ++noteOns;
        }
    }
    rig.clearSent();
    return noteOns;
}

QString TestFileFlows::writeSetupFile(const QString& name, int numInputs)
{
    // The setup is built on the stack and not through the manager, so the current setup is
    // untouched. An empty return means the write failed.
    MIDIRoutingSetup setup(QStringLiteral("s"), nullptr);
    for (int i = 0; i < numInputs; ++i) {
        setup.createNewMIDIRoute(false);
    }
    const QString path = dir->filePath(name);
    return SetupFileReaderWriter::GetInstance()->saveSetupToDisk(&setup, path) ? path : QString();
}

QAction* TestFileFlows::action(const QString& text) const
{
    // Matches the text exactly, ellipsis included, as in "Open..."; gives null when no action has
    // that text.
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

void TestFileFlows::savePromptDecisions_data()
{
    // Each row sets the setup's state, the scripted answer and whether the save dialog is
    // cancelled. It then states whether the save question is asked, whether the flow may go on and
    // whether live.ms gets written.
    QTest::addColumn<QString>("setupState");
    // A row with -1 leaves saveChoice at its default, Cancel, and expects no question.
    QTest::addColumn<int>("answer"); // SaveChoice; -1: not asked
    QTest::addColumn<bool>("saveDialogCancelled");
    QTest::addColumn<bool>("expectAsked");
    QTest::addColumn<bool>("expectProceed");
    QTest::addColumn<bool>("expectWritten");

    QTest::newRow("no setup") << "none" << -1 << false << false << true << false;
    // An empty setup that was never saved is given up without a question even though it is
    // modified.
    QTest::newRow("empty, never saved, modified")
        << "empty" << -1 << false << false << true << false;
    QTest::newRow("not modified") << "clean" << -1 << false << false << true << false;
    QTest::newRow("modified, Save")
        << "modified" << int(SaveChoice::Save) << false << true << true << true;
    QTest::newRow("modified, Don't Save")
        << "modified" << int(SaveChoice::DontSave) << false << true << true << false;
    QTest::newRow("modified, Cancel")
        << "modified" << int(SaveChoice::Cancel) << false << true << false << false;
    // The user chooses Save, but the never-saved setup then needs the save dialog, and cancelling
    // it stops the flow.
    QTest::newRow("never saved, Save, dialog cancelled")
        << "unsaved" << int(SaveChoice::Save) << true << true << false << false;
    QTest::newRow("never saved, Save as live")
        << "unsaved" << int(SaveChoice::Save) << false << true << true << true;
}

void TestFileFlows::savePromptDecisions()
{
    QFETCH(QString, setupState);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogCancelled);
    QFETCH(bool, expectAsked);
    QFETCH(bool, expectProceed);
    QFETCH(bool, expectWritten);

    // The save dialog answers "live", and the extension is appended on saving, so a write lands at
    // live.ms.
    const QString target = dir->filePath(QStringLiteral("live.ms"));
    if (setupState == QLatin1String("empty")) {
        makeSetup(0, true);
    } else if (setupState == QLatin1String("clean")) {
        makeSetup(1, false);
    } else if (setupState == QLatin1String("modified")) {
        MIDIRoutingSetup* setup = makeSetup(1, false);
        // Saving gives the setup a file path. Removing the file then means only a fresh write
        // makes the target exist, and renaming the route marks the setup modified.
        QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, target));
        QFile::remove(target);
        setup->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Changed"));
    } else if (setupState == QLatin1String("unsaved")) {
        makeSetup(1, true);
    }
    if (answer >= 0) {
        dialogs->saveChoice = SaveChoice(answer);
    }
    // The dialog is consulted only for a setup with no file; an empty answer stands for a
    // cancelled dialog.
    dialogs->saveAnswer = saveDialogCancelled ? QString() : dir->filePath(QStringLiteral("live"));

    QCOMPARE(window->promptToSaveCurrentIfNeeded(), expectProceed);
    QCOMPARE(dialogs->saveQuestions, expectAsked ? 1 : 0);
    QCOMPARE(QFile::exists(target), expectWritten);
    // The modified flag is checked only when a write was expected, since a setup given up without
    // saving may already be gone.
    if (current() && expectWritten) {
        QVERIFY(!current()->isModified());
    }
}

void TestFileFlows::newGivesOneUnmodifiedInput()
{
    // An unmodified setup with two routes is replaced without a question, and the new setup has
    // exactly one route.
    makeSetup(2, false);
    action(QStringLiteral("New"))->trigger();
    QCOMPARE(dialogs->saveQuestions, 0);
    QCOMPARE(current()->getNumMIDIRoutes(), 1);
    QVERIFY(!current()->isModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Plexwyn"));
}

void TestFileFlows::openReadsTheChosenFile()
{
    const QString path = writeSetupFile(QStringLiteral("gig.ms"), 3);
    // LastOpenPath decides the open dialog's start folder; after the open, the recent file and the
    // last open folder are stored with native separators.
    setStringPrefValue(QString::fromLatin1(PrefKeys::LastOpenPath), QStringLiteral("/start"));
    MIDIRoutingSetup* before = makeSetup(1, false);
    dialogs->openAnswer = path;

    action(QStringLiteral("Open..."))->trigger();
    QCOMPARE(dialogs->openStarts, QStringList{QStringLiteral("/start")});
    QVERIFY(current() != before);
    QCOMPARE(current()->getNumMIDIRoutes(), 3);
    QCOMPARE(window->windowTitle(), QStringLiteral("gig.ms[*] - Plexwyn"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(getMostRecentlyOpenedFile(), QDir::toNativeSeparators(path));
    QCOMPARE(getLastOpenPath(), QDir::toNativeSeparators(dir->path()));
}

void TestFileFlows::missingRecentFileChangesNothing()
{
    // Modified, yet not asked about: a missing recent file is found out before any save question
    // and shows no box.
    MIDIRoutingSetup* before = makeSetup(1, true);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "_recentFileSelectedSLOT",
                                      Q_ARG(QString, dir->filePath(QStringLiteral("gone.ms")))));
    QCOMPARE(current(), before);
    QCOMPARE(dialogs->saveQuestions, 0);
    QVERIFY(dialogs->boxes.isEmpty());
}

void TestFileFlows::anUnreadableFileKeepsTheCurrentSetupRouting_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Open...") << "open";
    QTest::newRow("recent file") << "recent";
    QTest::newRow("dropped file") << "drop";
}

// A recent or dropped file that could no longer be read had the current
// setup given up before the read: after the error box nothing routed and the
// title said "Plexwyn".
void TestFileFlows::anUnreadableFileKeepsTheCurrentSetupRouting()
{
    QFETCH(QString, way);
    // A setup file since cut short.
    const QString path = dir->filePath(QStringLiteral("cut.ms"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Truncated XML, so the read fails after the file is found.
    file.write("<MIDIRoutingSetup><MIDIRoute");
    file.close();
    MIDIRoutingSetup* before = makeRoutingSetup(QStringLiteral("Synth A"));
    const QString title = window->windowTitle();
    const QStringList recentBefore = getRecentFileList();
    QList<int> noteOnsWhileBoxShown;
    // The key is played while the error box is up, which is when a user could play. Exactly one
    // Note On means only the setup that was current routes.
    dialogs->whileBoxShown = [&](const ScriptedDialogs::Box&) {
        noteOnsWhileBoxShown << noteOnsForOneKey();
    };

    if (way == QLatin1String("open")) {
        dialogs->openAnswer = path;
        action(QStringLiteral("Open..."))->trigger();
    } else if (way == QLatin1String("recent")) {
        QVERIFY(QMetaObject::invokeMethod(window.get(), "_recentFileSelectedSLOT",
                                          Q_ARG(QString, path)));
    } else {
        dropFile(path);
    }
    // QTRY, because a dropped file opens only after the drop returns.
    QTRY_COMPARE(dialogs->boxes.size(), 1);
    // Reset so later boxes play no key.
    dialogs->whileBoxShown = nullptr;

    QCOMPARE(dialogs->boxes.at(0).title, QStringLiteral("Plexwyn Error"));
    QVERIFY2(dialogs->boxes.at(0).text.contains(QStringLiteral("cut.ms")),
             qPrintable(dialogs->boxes.at(0).text));
    QCOMPARE(noteOnsWhileBoxShown, QList<int>{1});
    QCOMPARE(current(), before);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(getRecentFileList(), recentBefore);
    // Preferences were cleared in init, so an empty last open path shows the failed read stored
    // nothing.
    QVERIFY(getLastOpenPath().isEmpty());

    // A key after the box: one send, through the setup that was current.
    ModelTestRig& rig = ModelTestRig::get();
    rig.clearSent();
    ModelTestRig::receive(QStringLiteral("Keys In"), messageFromHex(QStringLiteral("90 40 64")));
    // The rig's Keys In message goes out once, to the old setup's Synth A port.
    QCOMPARE(rig.sent().size(), size_t(1));
    QCOMPARE(ModelTestRig::sentHexTo(QStringLiteral("Synth A")), QStringList{"90 40 64"});
}

void TestFileFlows::saveWritesToTheSetupsOwnFile()
{
    const QString path = writeSetupFile(QStringLiteral("set.ms"), 1);
    dialogs->openAnswer = path;
    action(QStringLiteral("Open..."))->trigger();
    // The most recent file is pointed elsewhere to prove Save writes to the setup's own path, not
    // to the recent entry.
    setMostRecentlyOpenedFile(dir->filePath(QStringLiteral("other.ms")));
    current()->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Lead"));
    QVERIFY(window->isWindowModified());

    action(QStringLiteral("Save"))->trigger();
    // A setup with a file of its own is saved without the save dialog.
    QVERIFY(dialogs->saveStarts.isEmpty());
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->statusBar()->currentMessage(),
             QDir::toNativeSeparators(path) + QStringLiteral(" saved."));
    QCOMPARE(getMostRecentlyOpenedFile(), QDir::toNativeSeparators(path));
    QCOMPARE(getLastSavePath(), QDir::toNativeSeparators(dir->path()));
    MIDIRoutingSetup reread(QString(), nullptr);
    QVERIFY(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(&reread, path));
    QCOMPARE(reread.getMIDIRouteAtIndex(0)->getName(), QStringLiteral("Lead"));
}

void TestFileFlows::saveAsAppendsTheExtension()
{
    // With no file of its own, Save As starts at the LastSavePath folder.
    setStringPrefValue(QString::fromLatin1(PrefKeys::LastSavePath), dir->path());
    makeSetup(1, true);
    dialogs->saveAnswer = dir->filePath(QStringLiteral("live"));

    QVERIFY(window->doSaveAs());
    QCOMPARE(dialogs->saveStarts, QStringList{dir->path()});
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("live.ms"))));
    QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("live"))));
    QCOMPARE(window->windowTitle(), QStringLiteral("live.ms[*] - Plexwyn"));
    QVERIFY(dialogs->replaceQuestions.isEmpty());

    // A saved setup's Save As starts at its own file.
    dialogs->saveAnswer = current()->getFilePath();
    QVERIFY(window->doSaveAs());
    QCOMPARE(dialogs->saveStarts.at(1), current()->getFilePath());
}

// The dialog's overwrite question covers the name it returned; a name it
// took to have an extension already ("live.v2") gets ".ms" only afterwards,
// and an existing "live.v2.ms" was once replaced without a word.
void TestFileFlows::saveAsAsksBeforeReplacingAFileTheDialogDidNotSee()
{
    const QString existing = writeSetupFile(QStringLiteral("live.v2.ms"), 3);
    makeSetup(1, true);
    dialogs->saveAnswer = dir->filePath(QStringLiteral("live.v2"));
    // Refusing to replace makes Save As fail and keeps the existing three-route file and the
    // modified setup.
    dialogs->replaceAnswer = false;

    QVERIFY(!window->doSaveAs());
    QCOMPARE(dialogs->replaceQuestions, QStringList{existing});
    MIDIRoutingSetup reread(QString(), nullptr);
    QVERIFY(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(&reread, existing));
    QCOMPARE(reread.getNumMIDIRoutes(), 3);
    QVERIFY(current()->isModified());

    dialogs->replaceAnswer = true;
    // With consent the same Save As replaces the file, which now holds the setup's single route.
    QVERIFY(window->doSaveAs());
    MIDIRoutingSetup replaced(QString(), nullptr);
    QVERIFY(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(&replaced, existing));
    QCOMPARE(replaced.getNumMIDIRoutes(), 1);
}

void TestFileFlows::failedSaveKeepsTheSetup_data()
{
    // Each target name cannot be opened for writing: its folder is missing, its parent is a
    // regular file, or it is itself a folder.
    QTest::addColumn<QString>("target");
    // Tests run as root: permissions prove nothing, so the targets cannot be
    // opened by their nature.
    QTest::newRow("inside a missing folder") << "missing/live.ms";
    QTest::newRow("below a regular file") << "plain/live.ms";
    QTest::newRow("naming a folder") << "folder.ms";
}

// A failed write used to answer true, post "saved." and add the path to the
// recent list, so the flow that asked went on and discarded the setup.
void TestFileFlows::failedSaveKeepsTheSetup()
{
    QFETCH(QString, target);
    // The regular file plain and the folder folder.ms are made for every row, so each target's
    // obstacle is in place.
    QFile plain(dir->filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.ms")));
    // Never saved, so doSave goes through the scripted save dialog with the target as answer.
    MIDIRoutingSetup* setup = makeSetup(2, true);
    dialogs->saveAnswer = dir->filePath(target);
    const QStringList recentBefore = getRecentFileList();

    // Besides failing, the save must leave every trace as it was: current setup, modified flags,
    // title, recent list, last save path and status bar. Its only trace is one critical box.
    QVERIFY(!window->doSave());
    QCOMPARE(current(), setup);
    QVERIFY(setup->isModified());
    QVERIFY(window->isWindowModified());
    QVERIFY(!setup->hasBeenSaved());
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Plexwyn"));
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes.at(0).icon, QMessageBox::Critical);
    // The box names the file part of the target, which is live.ms or folder.ms depending on the
    // row.
    QVERIFY2(dialogs->boxes.at(0).text.contains(QStringLiteral("live.ms")) ||
                 dialogs->boxes.at(0).text.contains(QStringLiteral("folder.ms")),
             qPrintable(dialogs->boxes.at(0).text));
    QCOMPARE(getRecentFileList(), recentBefore);
    QVERIFY(getLastSavePath().isEmpty());
    QVERIFY(!window->statusBar()->currentMessage().endsWith(QStringLiteral(" saved.")));
}

void TestFileFlows::quitAfterAFailedSaveStaysOpen()
{
    const QString path = dir->filePath(QStringLiteral("gig.ms"));
    MIDIRoutingSetup* setup = makeSetup(1, false);
    // Saved first so the setup has its own path, then renamed so Quit asks about it.
    QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, path));
    setup->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Changed"));
    // The file's place is taken by a folder: the next write cannot succeed.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("gig.ms")));
    dialogs->saveChoice = SaveChoice::Save;

    // Quit asks, the user chooses Save, and the write fails, so the window stays open with the
    // setup, and no window position is stored.
    action(QStringLiteral("Quit"))->trigger();
    QVERIFY(window->isVisible());
    QCOMPARE(current(), setup);
    QVERIFY(setup->isModified());
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY(!hasPrefValueFor(QString::fromLatin1(PrefKeys::MainWindowPosition)));

    // New and Close each meet the same failed save and each add a box: 1 + 2 = 3.
    for (const char* flow : {"New", "Close"}) {
        action(QString::fromLatin1(flow))->trigger();
        QCOMPARE(current(), setup);
    }
    QCOMPARE(dialogs->boxes.size(), 3);
}

void TestFileFlows::noOtherFlowRunsDuringASave()
{
    MIDIRoutingSetup* setup = makeSetup(3, true);
    dialogs->saveAnswer = dir->filePath(QStringLiteral("busy.ms"));
    bool triedDuringSave = false;
    // Fires on the save's progress, and only the first time, to try New, Close and closing the
    // window while the save is running.
    auto connection = connect(SetupFileReaderWriter::GetInstance(),
                              &SetupFileReaderWriter::setupFileSaveProgress, this, [&](int, int) {
                                  if (!triedDuringSave) {
                                      triedDuringSave = true;
                                      QVERIFY(window->isFileFlowInProgress());
                                      action(QStringLiteral("New"))->trigger();
                                      action(QStringLiteral("Close"))->trigger();
                                      // A close attempt during the save is refused.
                                      QVERIFY(!window->close());
                                  }
                              });
    action(QStringLiteral("Save As..."))->trigger();
    disconnect(connection);
    QVERIFY(triedDuringSave);
    QCOMPARE(current(), setup);
    // The save itself went through, so the setup is no longer modified.
    QVERIFY(!setup->isModified());
    QVERIFY(window->isVisible());
    // New and Close during the save did not even ask the save question.
    QCOMPARE(dialogs->saveQuestions, 0);
    QVERIFY(!window->isFileFlowInProgress());
}

void TestFileFlows::droppedSetupFileOpensAfterTheDrop()
{
    const QString path = writeSetupFile(QStringLiteral("dropped.ms"), 2);
    MIDIRoutingSetup* before = makeSetup(1, true);
    dialogs->saveChoice = SaveChoice::DontSave;
    CurrentRoutingSetupWidget* view = window->getCurrentRoutingSetupWidget();

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // The view accepts a drag that carries a local file URL.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    // Right after the drop nothing has changed or been asked; the open runs later.
    QCOMPARE(current(), before);
    QCOMPARE(dialogs->saveQuestions, 0);

    QTRY_VERIFY(current() != before);
    // The modified setup prompts exactly one question, answered DontSave, before the dropped file
    // replaces it.
    QCOMPARE(dialogs->saveQuestions, 1);
    QCOMPARE(current()->getNumMIDIRoutes(), 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("dropped.ms[*] - Plexwyn"));
    QCOMPARE(getMostRecentlyOpenedFile(), QDir::toNativeSeparators(path));
}

void TestFileFlows::aReplacedSetupNeverRoutesBesideTheNewOne_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Open...") << "open";
    QTest::newRow("recent file") << "recent";
    QTest::newRow("dropped file") << "drop";
    QTest::newRow("start-up (command line)") << "start-up";
}

// A key reached the old and the new setup while the box about a missing port
// of the file being opened was up: the new setup routed while it was read,
// and the read's messages were shown before the switch, with the old setup
// still current and the title naming the old file.
void TestFileFlows::aReplacedSetupNeverRoutesBesideTheNewOne()
{
    QFETCH(QString, way);

    // The file's patch names a port that is gone: reading it posts an error.
    MIDIRoutingSetup* saved = makeRoutingSetup(QStringLiteral("Synth B"));
    const QString path = dir->filePath(QStringLiteral("new.ms"));
    QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(saved, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    QVERIFY(text.contains("Synth B"));
    text.replace("Synth B", "Gone Out");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    // Made after the file is written, so this setup is current when each way starts.
    MIDIRoutingSetup* old = makeRoutingSetup(QStringLiteral("Synth A"));
    // Baseline: one key gives one Note On through the old setup.
    QCOMPARE(noteOnsForOneKey(), 1);

    QList<int> whileReading;
    auto connection =
        connect(SetupFileReaderWriter::GetInstance(), &SetupFileReaderWriter::setupFileOpenProgress,
                this, [&](int step, int steps) {
                    // Plays on the last progress step only, that is, once the file has been read
                    // but before the switch.
                    if (step == steps) {
                        whileReading << noteOnsForOneKey();
                    }
                });
    QList<int> whileBoxShown;
    QStringList titlesWhileBoxShown;
    // Records routing and title while the missing-port box is up. One Note On and the new file's
    // title show the box comes after the switch, with the old setup no longer routing.
    dialogs->whileBoxShown = [&](const ScriptedDialogs::Box&) {
        whileBoxShown << noteOnsForOneKey();
        titlesWhileBoxShown << window->windowTitle();
    };

    if (way == QLatin1String("open")) {
        dialogs->openAnswer = path;
        action(QStringLiteral("Open..."))->trigger();
    } else if (way == QLatin1String("recent")) {
        QVERIFY(QMetaObject::invokeMethod(window.get(), "_recentFileSelectedSLOT",
                                          Q_ARG(QString, path)));
    } else if (way == QLatin1String("drop")) {
        dropFile(path);
    } else {
        // The command-line way goes through openSetupAtStart rather than the window's actions.
        QVERIFY(openSetupAtStart(path));
    }
    // QTRY, because a drop opens later.
    QTRY_VERIFY(current() && current() != old);
    disconnect(connection);
    dialogs->whileBoxShown = nullptr;

    // The old setup routes on while the file is read.
    QCOMPARE(whileReading, QList<int>{1});
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY2(dialogs->boxes.at(0).text.contains(QStringLiteral("Gone Out")),
             qPrintable(dialogs->boxes.at(0).text));
    QCOMPARE(whileBoxShown, QList<int>{1});
    QCOMPARE(titlesWhileBoxShown, QStringList{QStringLiteral("new.ms[*] - Plexwyn")});
    // After the switch one key again gives exactly one Note On.
    QCOMPARE(noteOnsForOneKey(), 1);
}

void TestFileFlows::typedNameIsCommittedBeforeTheFlow_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("expectPrompt");
    // Save As's row uses Ctrl+Alt+S; Close and Quit expect a question, because the committed name
    // makes the setup modified.
    const int ctrl = int(Qt::ControlModifier);
    // Guards: the file was written with the old name and "saved." shown;
    // Close and Quit gave up an otherwise unmodified setup without asking.
    QTest::newRow("Save") << "Save" << int(Qt::Key_S) << ctrl << false;
    QTest::newRow("Save As") << "Save As" << int(Qt::Key_S) << (ctrl | int(Qt::AltModifier))
                             << false;
    QTest::newRow("Close") << "Close" << int(Qt::Key_W) << ctrl << true;
    QTest::newRow("Quit") << "Quit" << int(Qt::Key_Q) << ctrl << true;
}

void TestFileFlows::typedNameIsCommittedBeforeTheFlow()
{
    QFETCH(QString, flow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, expectPrompt);

    MIDIRoutingSetup* setup = makeSetup(1, false);
    const QString path = dir->filePath(QStringLiteral("named.ms"));
    // The setup has its own file, so Save writes named.ms without a dialog, while Save As writes
    // renamed.ms.
    QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, path));
    const QString savedAs = dir->filePath(QStringLiteral("renamed.ms"));
    dialogs->saveAnswer = savedAs;
    dialogs->saveChoice = SaveChoice::Save;

    // The save's progress dialog took the activation with it. Here it takes
    // it at once when shown, and the editor's focus with it, which commits
    // the name in the middle of the save; on a desktop the window manager
    // does that later, if at all: the window shows no progress here.
    QVERIFY(disconnect(SetupFileReaderWriter::GetInstance(),
                       &SetupFileReaderWriter::setupFileSaveProgress, window.get(), nullptr));
    // The window is made active so the name editor can hold keyboard focus.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Waits until the setup view has built its name labels, which the edit request needs.
    QTRY_VERIFY(!window->findChildren<MIDIObjNameLabel*>(QStringLiteral("nameLabel")).isEmpty());
    // Asking for a name edit opens a line editor that takes focus.
    EditRequestManager::GetInstance()->requestObjectNameEdit(setup->getMIDIRouteAtIndex(0));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, QStringLiteral("Bass"));
    // Typing alone does not change the model; the name is only committed when the edit ends.
    QVERIFY(!setup->isModified());

    // The shortcut goes where the user's key would: to the editor first.
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(dialogs->saveQuestions, expectPrompt ? 1 : 0);
    MIDIRoutingSetup reread(QString(), nullptr);
    // Save As wrote renamed.ms and the other flows wrote named.ms. Reading Bass from that file
    // proves the name was committed before the write.
    QVERIFY(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(
        &reread, flow == QLatin1String("Save As") ? savedAs : path));
    QCOMPARE(reread.getMIDIRouteAtIndex(0)->getName(), QStringLiteral("Bass"));
}

void TestFileFlows::onlyRegularFilesAreOpenedOrReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // saveRefused is false only for the dangling link, where saving writes through the link.
    QTest::addColumn<bool>("saveRefused");
    // A pipe blocked the window in open() until something wrote to it, and a
    // save put a file in its place (or a device node's).
    QTest::newRow("named pipe") << "fifo"
                                << "It is a named pipe, not a file." << true;
    QTest::newRow("directory") << "folder"
                               << "It is a directory, not a file." << true;
    QTest::newRow("device") << "device"
                            << "It is a device, not a file." << true;
    // Saving writes through the link, which stays a link.
    QTest::newRow("dangling link") << "link"
                                   << "It is a link to a file that does not exist." << false;
}

void TestFileFlows::onlyRegularFilesAreOpenedOrReplaced()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, saveRefused);

    const QString path = dir->filePath(QStringLiteral("x.ms"));
    // The POSIX calls below take the path in the file system's encoding.
    const QByteArray nativePath = QFile::encodeName(path);
    const QString linkTarget = dir->filePath(QStringLiteral("target.ms"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(nativePath.constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("x.ms")));
    } else if (kind == QLatin1String("device")) {
        // The null device's numbers, in the test's own folder.
        if (::mknod(nativePath.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
            // Making a device node can be refused here, and then the row is skipped.
            QSKIP("Cannot make a device node here.");
        }
    } else {
        // The link points at target.ms, which does not exist yet, so it dangles.
        QVERIFY(QFile::link(linkTarget, path));
    }
    // lstat examines the path itself, so a link is seen as a link and not as what it points to.
    const auto kindIsKept = [&] {
        struct stat status = {};
        if (::lstat(nativePath.constData(), &status) != 0) {
            return false;
        }
        if (kind == QLatin1String("fifo")) {
            return S_ISFIFO(status.st_mode);
        }
        if (kind == QLatin1String("folder")) {
            return S_ISDIR(status.st_mode);
        }
        if (kind == QLatin1String("device")) {
            return S_ISCHR(status.st_mode);
        }
        return S_ISLNK(status.st_mode);
    };

    MIDIRoutingSetup* before = makeSetup(2, true);
    // The setup is modified and the answer is DontSave, so any refusal must come from the kind of
    // file, not from the question.
    dialogs->saveChoice = SaveChoice::DontSave;
    dialogs->openAnswer = path;
    action(QStringLiteral("Open..."))->trigger();
    QCOMPARE(current(), before);
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes.at(0).title, QStringLiteral("Plexwyn Error"));
    // The box names the native path and gives the row's reason.
    QVERIFY2(dialogs->boxes.at(0).text.contains(QDir::toNativeSeparators(path)) &&
                 dialogs->boxes.at(0).text.contains(reason),
             qPrintable(dialogs->boxes.at(0).text));

    dialogs->saveAnswer = path;
    // Save As fails for the pipe, the folder and the device, and succeeds through the link; in
    // every case the path keeps its kind.
    QCOMPARE(window->doSaveAs(), !saveRefused);
    QVERIFY(kindIsKept());
    if (saveRefused) {
        QCOMPARE(dialogs->boxes.size(), 2);
        QVERIFY2(dialogs->boxes.at(1).text.contains(reason), qPrintable(dialogs->boxes.at(1).text));
        QVERIFY(current()->isModified());
        // Files with System also lists pipes and device nodes but never folders. So the listing
        // holds x.ms for a pipe or device and is empty for the folder row, proving no regular file
        // was created beside them.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
                 kind == QLatin1String("folder") ? QStringList() : QStringList{"x.ms"});
    } else {
        // The save wrote target.ms as a regular file, and x.ms still links to it; the link is
        // removed afterwards.
        QVERIFY(QFileInfo(linkTarget).isFile());
        QCOMPARE(QFileInfo(path).symLinkTarget(), linkTarget);
        QFile::remove(path);
    }

    // The start-up read keeps going with a fresh setup.
    if (saveRefused) {
        // The start-up open reports failure yet leaves a fresh, unmodified setup with one route,
        // and it adds a third box.
        QVERIFY(!openSetupAtStart(path));
        QCOMPARE(current()->getNumMIDIRoutes(), 1);
        QVERIFY(!current()->isModified());
        QCOMPARE(dialogs->boxes.size(), 3);
        QVERIFY2(dialogs->boxes.at(2).text.contains(reason), qPrintable(dialogs->boxes.at(2).text));
        QVERIFY(kindIsKept());
    }
}

// A setup opened as "files/rel.ms" kept that relative path as its own and
// reported "files/rel.ms saved.".
void TestFileFlows::aSetupOpenedByARelativePathHoldsItAbsolute()
{
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("files")));
    const QString absolute = writeSetupFile(QStringLiteral("files/rel.ms"), 1);
    QVERIFY(!absolute.isEmpty());
    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    // The .. part shows the path is made absolute and tidied: both opens must give the absolute
    // path dir/files/rel.ms.
    const QString relative = QStringLiteral("files/../files/rel.ms");

    const bool opened = window->doFileOpen(relative);
    const QString pathOpened = current() ? current()->getFilePath() : QString();
    const bool started = openSetupAtStart(relative);
    const QString pathAtStart = current() ? current()->getFilePath() : QString();
    // The working folder is restored before any check, because a failing QVERIFY returns at once
    // and would leave it changed for the tests that follow.
    QDir::setCurrent(previousFolder);
    QVERIFY(opened);
    QVERIFY(started);
    QCOMPARE(pathOpened, absolute);
    QCOMPARE(pathAtStart, absolute);

    current()->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Lead"));
    // After an edit, Save writes to the absolute path and reports it in the status bar.
    QVERIFY(window->doSave());
    QCOMPARE(current()->getFilePath(), absolute);
    QCOMPARE(window->statusBar()->currentMessage(),
             QDir::toNativeSeparators(absolute) + QStringLiteral(" saved."));
}

// Builds the application object the widgets need, then runs the test slots in declaration order,
// with init and cleanup around each.
QTEST_MAIN(TestFileFlows)
#include "tst_file_flows.moc"
