#include "app/MainWindow.h"
#include "midi/AppPrefs.h"
#include "midi/RecentFilesTracker.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"
#include "setupview/CurrentRoutingSetupWidget.h"

#include "../model/ModelTestRig.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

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
    void openOfAnUnreadableFileKeepsTheCurrentSetup();
    void missingRecentFileChangesNothing();
    void unreadableRecentFileIsReported();
    void saveWritesToTheSetupsOwnFile();
    void saveAsAppendsTheExtension();
    void saveAsAsksBeforeReplacingAFileTheDialogDidNotSee();
    void failedSaveKeepsTheSetup_data();
    void failedSaveKeepsTheSetup();
    void quitAfterAFailedSaveStaysOpen();
    void noOtherFlowRunsDuringASave();
    void droppedSetupFileOpensAfterTheDrop();

private:
    MIDIRoutingSetup* makeSetup(int numInputs, bool modified);
    QString writeSetupFile(const QString& name, int numInputs);
    QAction* action(const QString& text) const;
    MIDIRoutingSetup* current() const { return getCurrentRoutingSetup(); }

    std::unique_ptr<MainWindow> window;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestFileFlows::initTestCase()
{
    ModelTestRig::setUp();
}

void TestFileFlows::init()
{
    removeAllPrefValues();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    window = std::make_unique<MainWindow>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    window->setDialogs(std::move(scripted));
    window->show();
    ModelTestRig::get().clearPosts();
}

void TestFileFlows::cleanup()
{
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MIDIRoutingSetup* TestFileFlows::makeSetup(int numInputs, bool modified)
{
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    for (int i = 0; i < numInputs; ++i) {
        setup->createNewMIDIRoute(false);
    }
    setup->setModified(modified);
    return setup;
}

QString TestFileFlows::writeSetupFile(const QString& name, int numInputs)
{
    MIDIRoutingSetup setup(QStringLiteral("s"), nullptr);
    for (int i = 0; i < numInputs; ++i) {
        setup.createNewMIDIRoute(false);
    }
    const QString path = dir->filePath(name);
    return SetupFileReaderWriter::GetInstance()->saveSetupToDisk(&setup, path) ? path : QString();
}

QAction* TestFileFlows::action(const QString& text) const
{
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

void TestFileFlows::savePromptDecisions_data()
{
    QTest::addColumn<QString>("setupState");
    QTest::addColumn<int>("answer"); // SaveChoice; -1: not asked
    QTest::addColumn<bool>("saveDialogCancelled");
    QTest::addColumn<bool>("expectAsked");
    QTest::addColumn<bool>("expectProceed");
    QTest::addColumn<bool>("expectWritten");

    QTest::newRow("no setup") << "none" << -1 << false << false << true << false;
    QTest::newRow("empty, never saved, modified")
        << "empty" << -1 << false << false << true << false;
    QTest::newRow("not modified") << "clean" << -1 << false << false << true << false;
    QTest::newRow("modified, Save")
        << "modified" << int(SaveChoice::Save) << false << true << true << true;
    QTest::newRow("modified, Don't Save")
        << "modified" << int(SaveChoice::DontSave) << false << true << true << false;
    QTest::newRow("modified, Cancel")
        << "modified" << int(SaveChoice::Cancel) << false << true << false << false;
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

    const QString target = dir->filePath(QStringLiteral("live.ms"));
    if (setupState == QLatin1String("empty")) {
        makeSetup(0, true);
    } else if (setupState == QLatin1String("clean")) {
        makeSetup(1, false);
    } else if (setupState == QLatin1String("modified")) {
        MIDIRoutingSetup* setup = makeSetup(1, false);
        QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, target));
        QFile::remove(target);
        setup->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Changed"));
    } else if (setupState == QLatin1String("unsaved")) {
        makeSetup(1, true);
    }
    if (answer >= 0) {
        dialogs->saveChoice = SaveChoice(answer);
    }
    dialogs->saveAnswer = saveDialogCancelled ? QString() : dir->filePath(QStringLiteral("live"));

    QCOMPARE(window->promptToSaveCurrentIfNeeded(), expectProceed);
    QCOMPARE(dialogs->saveQuestions, expectAsked ? 1 : 0);
    QCOMPARE(QFile::exists(target), expectWritten);
    if (current() && expectWritten) {
        QVERIFY(!current()->isModified());
    }
}

void TestFileFlows::newGivesOneUnmodifiedInput()
{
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

void TestFileFlows::openOfAnUnreadableFileKeepsTheCurrentSetup()
{
    const QString path = dir->filePath(QStringLiteral("broken.ms"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<MIDIRoutingSetup><MIDIRoute");
    file.close();
    MIDIRoutingSetup* before = makeSetup(2, false);
    const QStringList recentBefore = getRecentFileList();
    dialogs->openAnswer = path;

    action(QStringLiteral("Open..."))->trigger();
    QCOMPARE(current(), before);
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes.at(0).title, QStringLiteral("Plexwyn Error"));
    QVERIFY2(dialogs->boxes.at(0).text.contains(QStringLiteral("broken.ms")),
             qPrintable(dialogs->boxes.at(0).text));
    QCOMPARE(getRecentFileList(), recentBefore);
    QVERIFY(getLastOpenPath().isEmpty());
}

void TestFileFlows::missingRecentFileChangesNothing()
{
    MIDIRoutingSetup* before = makeSetup(1, true);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "_recentFileSelectedSLOT",
                                      Q_ARG(QString, dir->filePath(QStringLiteral("gone.ms")))));
    QCOMPARE(current(), before);
    QCOMPARE(dialogs->saveQuestions, 0);
    QVERIFY(dialogs->boxes.isEmpty());
}

void TestFileFlows::unreadableRecentFileIsReported()
{
    const QString path = dir->filePath(QStringLiteral("cut.ms"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a setup at all");
    file.close();
    makeSetup(1, false);
    const QStringList recentBefore = getRecentFileList();

    QVERIFY(
        QMetaObject::invokeMethod(window.get(), "_recentFileSelectedSLOT", Q_ARG(QString, path)));
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY(dialogs->boxes.at(0).text.contains(QStringLiteral("cut.ms")));
    // The current setup was given up before reading; no empty "Untitled" one
    // takes its place, and nothing enters the recent list.
    QVERIFY(!current());
    QCOMPARE(window->windowTitle(), QStringLiteral("Plexwyn"));
    QCOMPARE(getRecentFileList(), recentBefore);
}

void TestFileFlows::saveWritesToTheSetupsOwnFile()
{
    const QString path = writeSetupFile(QStringLiteral("set.ms"), 1);
    dialogs->openAnswer = path;
    action(QStringLiteral("Open..."))->trigger();
    setMostRecentlyOpenedFile(dir->filePath(QStringLiteral("other.ms")));
    current()->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Lead"));
    QVERIFY(window->isWindowModified());

    action(QStringLiteral("Save"))->trigger();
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
    dialogs->replaceAnswer = false;

    QVERIFY(!window->doSaveAs());
    QCOMPARE(dialogs->replaceQuestions, QStringList{existing});
    MIDIRoutingSetup reread(QString(), nullptr);
    QVERIFY(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(&reread, existing));
    QCOMPARE(reread.getNumMIDIRoutes(), 3);
    QVERIFY(current()->isModified());

    dialogs->replaceAnswer = true;
    QVERIFY(window->doSaveAs());
    MIDIRoutingSetup replaced(QString(), nullptr);
    QVERIFY(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(&replaced, existing));
    QCOMPARE(replaced.getNumMIDIRoutes(), 1);
}

void TestFileFlows::failedSaveKeepsTheSetup_data()
{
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
    QFile plain(dir->filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.ms")));
    MIDIRoutingSetup* setup = makeSetup(2, true);
    dialogs->saveAnswer = dir->filePath(target);
    const QStringList recentBefore = getRecentFileList();

    QVERIFY(!window->doSave());
    QCOMPARE(current(), setup);
    QVERIFY(setup->isModified());
    QVERIFY(window->isWindowModified());
    QVERIFY(!setup->hasBeenSaved());
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Plexwyn"));
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes.at(0).icon, QMessageBox::Critical);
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
    QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, path));
    setup->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Changed"));
    // The file's place is taken by a folder: the next write cannot succeed.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("gig.ms")));
    dialogs->saveChoice = SaveChoice::Save;

    action(QStringLiteral("Quit"))->trigger();
    QVERIFY(window->isVisible());
    QCOMPARE(current(), setup);
    QVERIFY(setup->isModified());
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY(!hasPrefValueFor(QString::fromLatin1(PrefKeys::MainWindowPosition)));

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
    auto connection = connect(SetupFileReaderWriter::GetInstance(),
                              &SetupFileReaderWriter::setupFileSaveProgress, this, [&](int, int) {
                                  if (!triedDuringSave) {
                                      triedDuringSave = true;
                                      QVERIFY(window->isFileFlowInProgress());
                                      action(QStringLiteral("New"))->trigger();
                                      action(QStringLiteral("Close"))->trigger();
                                      QVERIFY(!window->close());
                                  }
                              });
    action(QStringLiteral("Save As..."))->trigger();
    disconnect(connection);
    QVERIFY(triedDuringSave);
    QCOMPARE(current(), setup);
    QVERIFY(!setup->isModified());
    QVERIFY(window->isVisible());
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
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    QCOMPARE(current(), before);
    QCOMPARE(dialogs->saveQuestions, 0);

    QTRY_VERIFY(current() != before);
    QCOMPARE(dialogs->saveQuestions, 1);
    QCOMPARE(current()->getNumMIDIRoutes(), 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("dropped.ms[*] - Plexwyn"));
    QCOMPARE(getMostRecentlyOpenedFile(), QDir::toNativeSeparators(path));
}

QTEST_MAIN(TestFileFlows)
#include "tst_file_flows.moc"
