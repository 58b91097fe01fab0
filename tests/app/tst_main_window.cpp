/*
 * Drives the main window through Qt Test, with each test getting a fresh window whose message
 * boxes and save questions go to a ScriptedDialogs object. Tests read back what would have been
 * shown there, and choose the answer to the save question in advance. They create, save, read and
 * clear the current routing setup through the manager and file reader/writer singletons. They then
 * check the window's title, actions, menus, progress dialog, stored preferences and close
 * behaviour. Placement cases call placeWindowOnScreen directly with a fixed pair of screens.
 * Preferences are wiped before each test and the current setup is cleared after it, so no test
 * inherits another's state.
 */
#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "editors/TransformDialogManager.h"
#include "midi/AppPrefs.h"
#include "midi/StatusManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"
#include "model/SetupXml.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "widgets/LocalWaitCursor.h"

#include "../model/ModelTestRig.h"
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <climits>

// Test slots run in declaration order; each `_data` slot feeds rows to the slot of the same name,
// and init/cleanup wrap every row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleAndActionsFollowTheSetup_data();
    void titleAndActionsFollowTheSetup();
    void menusHoldTheirActionsInOrder();
    void actionsCarryTheirShortcutsIconsAndTips_data();
    void actionsCarryTheirShortcutsIconsAndTips();
    void postedWarningsAndErrorsReachTheirBoxes();
    void theToolkitBoxShowsThePostedText();
    void progressDialogShowsOnlyWhileStepsRun();
    void progressDialogNeverShowsByItself();
    void progressDialogStaysHiddenWithoutAnyFile();
    void firstShowAppliesStoredHeightAndPosition_data();
    void firstShowAppliesStoredHeightAndPosition();
    void placementKeepsAnyStoredValueOnAScreen_data();
    void placementKeepsAnyStoredValueOnAScreen();
    void cancelledCloseKeepsTheWindowAndStoresNothing();
    void closeStoresTheKeyboardStateForTheNextWindow();
    void closeClosesTheTransformEditorsWhileTheirTransformsExist();
    void createActionsWithoutInputsDoNothing();
    void createActionsStopAtTheLimits_data();
    void createActionsStopAtTheLimits();

private:
    // Builds a window and swaps in scripted dialogs, keeping a pointer to them in `dialogs`.
    std::unique_ptr<MainWindow> makeWindow();
    // Looks up an action by its exact text, "..." included.
    QAction* action(MainWindow* w, const QString& text) const;

    // Replaced per test by init and by tests that need a window built after preferences were
    // written.
    std::unique_ptr<MainWindow> window;
    // Not owning: the window holds the object, and each makeWindow call points this at the newest
    // window's dialogs.
    ScriptedDialogs* dialogs = nullptr;
    // Created once for the whole run; saved setups land here, and their file names feed the window
    // title.
    QTemporaryDir dir;
};

void TestMainWindow::initTestCase()
{
    // The model environment is set up once, before any window exists.
    ModelTestRig::setUp();
    QVERIFY(dir.isValid());
}

void TestMainWindow::init()
{
    // Clearing stored size, position and keyboard state first means the window built next starts
    // from defaults, not from what an earlier test's close stored.
    removeAllPrefValues();
    window = makeWindow();
}

void TestMainWindow::cleanup()
{
    // The setup is cleared while the window still exists, before the window itself goes.
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    window.reset();
    // Objects queued with deleteLater (the cleared setup among them) are destroyed now, so they
    // cannot outlive the test and reach the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    auto w = std::make_unique<MainWindow>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    // The window takes ownership; the raw pointer stays usable only while this window keeps these
    // dialogs.
    w->setDialogs(std::move(scripted));
    return w;
}

QAction* TestMainWindow::action(MainWindow* w, const QString& text) const
{
    // findChildren searches recursively, so actions inside menus are found too; the first match
    // wins, and the result is null when no action matches, which callers check with QVERIFY.
    // Toggled actions change text, e.g. "Hide Keyboard" becomes "Show Keyboard".
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

void TestMainWindow::titleAndActionsFollowTheSetup_data()
{
    // `state` is a keyword that the test body turns into steps on the current setup.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("modified");

    // Titles hold Qt's "[*]" placeholder, which windowTitle() returns as set; the modified mark
    // itself is read through isWindowModified().
    QTest::newRow("no setup") << "none"
                              << "Plexwyn" << false;
    QTest::newRow("untitled") << "untitled"
                              << "Untitled[*] - Plexwyn" << false;
    QTest::newRow("saved") << "saved"
                           << "Live Rig.ms[*] - Plexwyn" << false;
    QTest::newRow("saved, then edited") << "modified"
                                        << "Live Rig.ms[*] - Plexwyn" << true;
    QTest::newRow("closed again") << "closed"
                                  << "Plexwyn" << false;
}

void TestMainWindow::titleAndActionsFollowTheSetup()
{
    QFETCH(QString, state);
    QFETCH(QString, title);
    QFETCH(bool, modified);

    MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
    if (state != QLatin1String("none")) {
        // One route is added, and the flag is then cleared so only the later rename counts as an
        // edit.
        MIDIRoutingSetup* setup = manager->createNewRoutingSetup(true, QString());
        setup->createNewMIDIRoute(false);
        setup->setModified(false);
        if (state != QLatin1String("untitled")) {
            // Saving gives the setup a file name, which the title shows in place of "Untitled".
            QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(
                setup, dir.filePath(QStringLiteral("Live Rig.ms"))));
        }
        if (state == QLatin1String("modified")) {
            // Renaming the route marks the setup modified.
            setup->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Keys"));
        }
        if (state == QLatin1String("closed")) {
            // Clearing goes back to the no-setup state, so the title must drop the file name
            // again.
            manager->clearCurrentRoutingSetup(true);
        }
    }
    // Read after the script ran, so "none" and "closed" both expect the setup-bound actions to be
    // disabled.
    const bool hasSetup = manager->hasCurrentRoutingSetup();

    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->isWindowModified(), modified);
    // These eight actions act on a setup, so each must be enabled exactly when one exists.
    for (const char* text : {"Save", "Save As...", "Close", "New Input", "New Output", "New Patch",
                             "Reroute Port/Channel...", "Merge Outputs..."}) {
        QAction* a = action(window.get(), QString::fromLatin1(text));
        QVERIFY2(a, text);
        QVERIFY2(a->isEnabled() == hasSetup, text);
    }
    // These stay enabled whether or not a setup exists.
    for (const char* text : {"New", "Open...", "Quit", "Preferences...", "Hide Keyboard",
                             "Check For Updates...", "About Plexwyn..."}) {
        QAction* a = action(window.get(), QString::fromLatin1(text));
        QVERIFY2(a, text);
        QVERIFY2(a->isEnabled(), text);
    }
}

void TestMainWindow::menusHoldTheirActionsInOrder()
{
    QStringList shown;
    // Every menu bar entry is taken to carry a submenu; separators show as "-" so that their
    // places are checked too.
    for (QAction* menuAction : window->menuBar()->actions()) {
        QStringList entries;
        for (QAction* a : menuAction->menu()->actions()) {
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        shown << menuAction->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    // Menu titles keep their "&" mnemonic markers, as the menu bar's actions return them.
    QCOMPARE(shown, QStringList({
                        "&File: New, Open..., Open Recent, -, Save, Save As..., -, Close, -, Quit",
                        "&Edit: Reroute Port/Channel..., Merge Outputs..., -, Preferences...",
                        "&Create: New Input, New Output, New Patch",
                        "&View: Hide Keyboard",
                        "&Help: What's This?, -, Check For Updates..., -, About Plexwyn...",
                    }));
    // Index 2 of the File menu is "Open Recent", which must be a submenu with an icon.
    QAction* recent = window->menuBar()->actions().at(0)->menu()->actions().at(2);
    QVERIFY(recent->menu());
    QVERIFY(!recent->icon().isNull());
}

void TestMainWindow::actionsCarryTheirShortcutsIconsAndTips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<QString>("statusTip");

    // The row name doubles as the action text that the test looks up.
    const auto row = [](const char* text, const char* shortcut, bool icon, const char* tip) {
        QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(shortcut) << icon
                            << QString::fromUtf8(tip);
    };
    row("New", "Ctrl+N", true, "Create a new Plexwyn setup.");
    row("Save", "Ctrl+S", true, "Save the current setup to disk.");
    row("Save As...", "Ctrl+Alt+S", true, "Save the current setup to a new file on disk.");
    row("Open...", "Ctrl+O", true, "Open a Plexwyn setup file.");
    row("Close", "Ctrl+W", false, "Close the current setup.");
    row("Quit", "Ctrl+Q", true, "Quit Plexwyn.");
    row("Reroute Port/Channel...", "Ctrl+R", false, "Reroute a certain MIDI port/channel.");
    row("Merge Outputs...", "", false, "Merge patches from one input into another.");
    row("Preferences...", "Ctrl+Alt+P", true, "Open the Plexwyn preferences dialog.");
    row("New Input", "Ctrl+Shift+I", true, "Add a new input to the current setup.");
    row("New Output", "Ctrl+Shift+O", true, "Add a new output to the current input.");
    row("New Patch", "Ctrl+Shift+P", true, "Add a new patch to the current input's active output.");
    row("Hide Keyboard", "Ctrl+Alt+K", true, "Toggle the visibility of the on-screen keyboard.");
    row("What's This?", "Ctrl+F1", true,
        "Enter \"What's This?\" mode to get help with parts of the interface.");
    row("Check For Updates...", "", false,
        "Check to see if there's a newer version of Plexwyn available.");
    row("About Plexwyn...", "", false, "Learn a bit about Plexwyn...");
}

void TestMainWindow::actionsCarryTheirShortcutsIconsAndTips()
{
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, hasIcon);
    QFETCH(QString, statusTip);

    QAction* a = action(window.get(), text);
    QVERIFY(a);
    // The action must be owned by the window itself, not by the menu that shows it.
    QCOMPARE(a->parent(), window.get());
    // An empty string makes an empty QKeySequence, so those rows assert there is no shortcut.
    QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    QCOMPARE(a->statusTip(), statusTip);
    // The About entry shows the application's window icon, which the test
    // program does not set.
    if (text != QLatin1String("About Plexwyn...")) {
        QCOMPARE(!a->icon().isNull(), hasIcon);
    }
}

void TestMainWindow::postedWarningsAndErrorsReachTheirBoxes()
{
    {
        // The wait cursor is overridden only inside this block, while both messages are posted.
        LocalWaitCursor busy;
        postWarningMessage(QStringLiteral("Port \"Synth A\" is missing."));
        postErrorMessage(QStringLiteral("Unable to save setup file x.ms."));
        // Posting boxes leaves the running operation's override cursor in place.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Leaving the scope must leave no override behind, so any cursor changed for the boxes was
    // restored.
    QVERIFY(!QGuiApplication::overrideCursor());

    // Exactly one box per post, kept in posting order.
    QCOMPARE(dialogs->boxes.size(), 2);
    QCOMPARE(dialogs->boxes.at(0).icon, QMessageBox::Warning);
    QCOMPARE(dialogs->boxes.at(0).title, QStringLiteral("Plexwyn Warning"));
    QCOMPARE(dialogs->boxes.at(0).text, QStringLiteral("Port \"Synth A\" is missing."));
    QCOMPARE(dialogs->boxes.at(1).icon, QMessageBox::Critical);
    QCOMPARE(dialogs->boxes.at(1).title, QStringLiteral("Plexwyn Error"));
    QCOMPARE(dialogs->boxes.at(1).text, QStringLiteral("Unable to save setup file x.ms."));
    // A running operation's wait cursor does not hide the pointer over a box.
    QCOMPARE(dialogs->boxes.at(0).cursorWhileShown, Qt::ArrowCursor);
    QCOMPARE(dialogs->boxes.at(1).cursorWhileShown, Qt::ArrowCursor);

    // A timeout of 0 keeps the message shown until another one replaces it.
    postStatusMessage(QStringLiteral("Hello"), 0);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Hello"));
}

void TestMainWindow::theToolkitBoxShowsThePostedText()
{
    // The real dialogs show an actual QMessageBox; `dialogs` is not used again in this test.
    window->setDialogs(std::make_unique<MainWindowDialogs>());
    window->show();
    QString seenTitle;
    QString seenText;
    QTimer poll;
    // postErrorMessage returns only after its modal box closes, so a timer polls every 20 ms from
    // inside the box's event loop, records the box and clicks Ok. If no box ever appears, the
    // strings stay empty and the comparisons fail.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seenTitle = box->windowTitle();
            seenText = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(20);
    postErrorMessage(QStringLiteral("Something failed."));
    QCOMPARE(seenTitle, QStringLiteral("Plexwyn Error"));
    QCOMPARE(seenText, QStringLiteral("Something failed."));
}

void TestMainWindow::progressDialogShowsOnlyWhileStepsRun()
{
    // The progress dialog is a child of the window that exists before any save.
    auto* progress = window->findChild<QProgressDialog*>();
    QVERIFY(progress);
    window->show();
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    // Two routes, so the save reports at least two steps (0 and 1).
    setup->createNewMIDIRoute(false);
    setup->createNewMIDIRoute(false);

    QList<QPair<int, bool>> shownAtStep;
    connect(SetupFileReaderWriter::GetInstance(), &SetupFileReaderWriter::setupFileSaveProgress,
            this, [&](int step, int) {
                shownAtStep.append({step, progress->isVisible()});
            });
    QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(
        setup, dir.filePath(QStringLiteral("progress.ms"))));
    QCOMPARE(progress->windowTitle(), QStringLiteral("Saving Setup File"));
    QCOMPARE(progress->labelText(), QStringLiteral("Saving progress.ms"));
    // value() yields (0, false) for a missing entry, so a step that never arrived fails the
    // comparison.
    QCOMPARE(shownAtStep.value(0), qMakePair(0, true));
    QCOMPARE(shownAtStep.value(1), qMakePair(1, true));
    // After the save the dialog must hide, and QTRY_VERIFY allows the event loop to run until it
    // does.
    QTRY_VERIFY(!progress->isVisible());
}

// Left to itself, a dialog given a value shows itself about four seconds
// later; a save of a setup without inputs and a failed read report no step,
// so nothing would ever have hidden it.
void TestMainWindow::progressDialogNeverShowsByItself()
{
    auto* progress = window->findChild<QProgressDialog*>();
    window->show();
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    // A setup with no inputs saves without reporting any step.
    QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(
        setup, dir.filePath(QStringLiteral("empty.ms"))));
    const QString broken = dir.filePath(QStringLiteral("broken.ms"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Truncated XML, so the read below fails.
    file.write("<MIDIRoutingSetup");
    file.close();
    // Read into a standalone setup, leaving the current one unchanged.
    MIDIRoutingSetup other(QString(), nullptr);
    QVERIFY(!SetupFileReaderWriter::GetInstance()->readSetupFromDisk(&other, broken));

    // 4500 ms is more than QProgressDialog's default minimumDuration of 4000 ms, so a pending show
    // would have fired by now.
    QTest::qWait(4500);
    QVERIFY(!progress->isVisible());
}

// The dialog's show timer starts when the dialog is made; a window that never
// reads or saves a file (a new setup at start) used to show an empty progress
// dialog four seconds after it appeared.
void TestMainWindow::progressDialogStaysHiddenWithoutAnyFile()
{
    auto* progress = window->findChild<QProgressDialog*>();
    QVERIFY(progress);
    for (QTimer* timer : progress->findChildren<QTimer*>()) {
        // Any running timer must be more than an hour away (60 × 60 × 1000 = 3,600,000 ms), so the
        // dialog cannot show itself during the test.
        QVERIFY(!timer->isActive() || timer->remainingTime() > 60 * 60 * 1000);
    }
}

void TestMainWindow::firstShowAppliesStoredHeightAndPosition_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QPoint>("storedPosition");
    QTest::addColumn<QSize>("storedSize");
    QTest::addColumn<int>("expectedHeight");      // -1: the screen's available height
                                                  // less the frame's, -2: the window's
                                                  // least height
    QTest::addColumn<QPoint>("expectedPosition"); // (-1, -1): somewhere on the screen

    const QSize size(800, 450);
    // With nothing stored, the window opens 600 high at (100, 100).
    QTest::newRow("defaults") << false << QPoint() << size << 600 << QPoint(100, 100);
    // The stored height 450 is applied; the stored width 800 is not, since the width is fixed.
    QTest::newRow("stored") << true << QPoint(30, 40) << size << 450 << QPoint(30, 40);
    // Keeps the stored height but moves the window onto a screen.
    QTest::newRow("stored off every screen")
        << true << QPoint(5000, 4000) << size << 450 << QPoint(-1, -1);
    // The on-screen check's rectangle overflowed and passed: the window
    // opened at 32767,32767, out of reach.
    QTest::newRow("stored at the integer limits")
        << true << QPoint(INT_MAX, INT_MAX) << size << 450 << QPoint(-1, -1);
    // Too tall: height becomes the screen's available height less the frame's own decoration
    // height, and the position is kept.
    QTest::newRow("stored larger than any screen")
        << true << QPoint(30, 40) << QSize(999999, 999999) << -1 << QPoint(30, 40);
    // Placed as if 1 pixel high, at the screen's last row: the window grew
    // back to its minimum height below the screen, one row of it visible.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A zero size is raised to the window's minimum height, and that full height must fit above
    // the screen's bottom.
    QTest::newRow("stored with no size at the bottom right corner")
        << true << screen.bottomRight() << QSize(0, 0) << -2 << QPoint(-1, -1);
}

void TestMainWindow::firstShowAppliesStoredHeightAndPosition()
{
    QFETCH(bool, stored);
    QFETCH(QPoint, storedPosition);
    QFETCH(QSize, storedSize);
    QFETCH(int, expectedHeight);
    QFETCH(QPoint, expectedPosition);

    // Dropping the window from init first means the new window reads the preferences written
    // below.
    window.reset();
    if (stored) {
        setSizePrefValue(QString::fromLatin1(PrefKeys::MainWindowSize), storedSize);
        setPointPrefValue(QString::fromLatin1(PrefKeys::MainWindowPosition), storedPosition);
    }
    window = makeWindow();
    // The width before showing, so that its stored value can be shown to have no effect.
    const int fixedWidth = window->width();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (expectedHeight == -1) {
        // Frame height less client height is the title bar and borders; e.g. 1040 available and a
        // 30-pixel frame gives 1010.
        expectedHeight = screen.height() - (window->frameGeometry().height() - window->height());
    } else if (expectedHeight == -2) {
        expectedHeight = window->minimumHeight();
        // Guards that this row differs from a window judged as 1 pixel high.
        QVERIFY(expectedHeight > 1);
    }
    QCOMPARE(window->height(), expectedHeight);
    QCOMPARE(window->width(), fixedWidth);
    // Equal minimum and maximum width means the width is fixed.
    QCOMPARE(window->minimumWidth(), window->maximumWidth());
    if (expectedPosition.x() >= 0) {
        QCOMPARE(window->pos(), expectedPosition);
    } else {
        // Moved onto the screen, as far as it fits there (its fixed width
        // may be more than a small screen has): top to bottom.
        const QRect frame = window->frameGeometry();
        // Only the top-left corner and the vertical span are checked, since the fixed width may
        // exceed a small screen.
        QVERIFY2(screen.contains(frame.topLeft()) && frame.top() >= screen.top() &&
                     frame.bottom() <= screen.bottom(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window->x())
                                .arg(window->y())
                                .arg(window->width())
                                .arg(window->height())));
    }
}

void TestMainWindow::placementKeepsAnyStoredValueOnAScreen_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimumSize");
    QTest::addColumn<QRect>("expected");

    // Two screens side by side; the primary one first.
    const QSize size(400, 300);
    const QSize none(0, 0);
    QTest::newRow("on the primary screen")
        << QPoint(10, 20) << size << none << QRect(10, 20, 400, 300);
    QTest::newRow("on the second screen")
        << QPoint(2000, 50) << size << none << QRect(2000, 50, 400, 300);
    QTest::newRow("off every screen")
        << QPoint(5000, 4000) << size << none << QRect(1520, 780, 400, 300);
    QTest::newRow("at the largest position")
        << QPoint(INT_MAX, INT_MAX) << size << none << QRect(1520, 780, 400, 300);
    QTest::newRow("just short of the largest position")
        << QPoint(INT_MAX - 50, INT_MAX - 10) << size << none << QRect(1520, 780, 400, 300);
    QTest::newRow("at the smallest position")
        << QPoint(INT_MIN, INT_MIN) << size << none << QRect(0, 0, 400, 300);
    QTest::newRow("larger than any screen")
        << QPoint(100, 100) << QSize(999999, 999999) << none << QRect(100, 100, 1920, 1080);
    QTest::newRow("larger than any screen, far left")
        << QPoint(-999000, 100) << QSize(999999, 999999) << none << QRect(0, 0, 1920, 1080);
    QTest::newRow("largest size at the largest position")
        << QPoint(INT_MAX, INT_MAX) << QSize(INT_MAX, INT_MAX) << none << QRect(0, 0, 1920, 1080);
    // A zero width and a negative height both become 1.
    QTest::newRow("empty size") << QPoint(10, 20) << QSize(0, -5) << none << QRect(10, 20, 1, 1);
    QTest::newRow("smaller than the window can be")
        << QPoint(10, 20) << QSize(0, 0) << size << QRect(10, 20, 400, 300);
    // Judged at a height of 1, the window stayed at the bottom edge and
    // grew back to its minimum below it: one row of it showed.
    QTest::newRow("no size at the bottom edge")
        << QPoint(1519, 1079) << QSize(0, 0) << size << QRect(1519, 780, 400, 300);
    QTest::newRow("no size in the bottom right corner")
        << QPoint(INT_MAX, INT_MAX) << QSize(0, 0) << size << QRect(1520, 780, 400, 300);
}

void TestMainWindow::placementKeepsAnyStoredValueOnAScreen()
{
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QSize, minimumSize);
    QFETCH(QRect, expected);
    // The second screen starts at x = 1920, so (2000, 50) lies on it; the primary screen is listed
    // first and is the fallback.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 2560, 1440)};
    QCOMPARE(placeWindowOnScreen(position, size, minimumSize, screens), expected);
}

void TestMainWindow::cancelledCloseKeepsTheWindowAndStoresNothing()
{
    window->show();
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    setup->createNewMIDIRoute(false);
    // The scripted answer to the save question that the close triggers.
    dialogs->saveChoice = MainWindowDialogs::SaveChoice::Cancel;

    // Cancelling the save question must cancel the close.
    QVERIFY(!window->close());
    QCOMPARE(dialogs->saveQuestions, 1);
    QVERIFY(window->isVisible());
    QCOMPARE(getCurrentRoutingSetup(), setup);
    // Window position and keyboard state are stored only by a close that goes through.
    QVERIFY(!hasPrefValueFor(QString::fromLatin1(PrefKeys::MainWindowPosition)));
    QVERIFY(!hasPrefValueFor(QString::fromLatin1(PrefKeys::KeyboardVisible)));
}

void TestMainWindow::closeStoresTheKeyboardStateForTheNextWindow()
{
    window->show();
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    setup->createNewMIDIRoute(false);
    // Discard the changes so that the close completes.
    dialogs->saveChoice = MainWindowDialogs::SaveChoice::DontSave;
    action(window.get(), QStringLiteral("Hide Keyboard"))->trigger();
    QVERIFY(!window->getCurrentRoutingSetupWidget()->isKeyboardVisible());

    QVERIFY(window->close());
    QVERIFY(!MIDIRoutingSetupManager::GetInstance()->hasCurrentRoutingSetup());
    // The default true makes a missing value read as true and fail.
    QCOMPARE(getBoolPrefValue(QString::fromLatin1(PrefKeys::KeyboardVisible), true), false);
    // A completed close stores the window size as well.
    QVERIFY(hasPrefValueFor(QString::fromLatin1(PrefKeys::MainWindowSize)));

    window = makeWindow();
    // The new window reads the stored state: the toggle offers "Show Keyboard" and the keyboard
    // starts hidden.
    QVERIFY(action(window.get(), QStringLiteral("Show Keyboard")));
    QVERIFY(!window->getCurrentRoutingSetupWidget()->isKeyboardVisible());
}

// The editors are parentless windows: closing the main window closes them
// first, while the setup (and so each transform) still exists; a cancelled
// close leaves them open.
void TestMainWindow::closeClosesTheTransformEditorsWhileTheirTransformsExist()
{
    window->show();
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    MIDIRoute* route = setup->createNewMIDIRoute(false);
    // A new route comes with one output, which holds one patch at index 0.
    MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
    // The QPointer becomes null once the transform is destroyed, which the last check relies on.
    QPointer<MIDIDataTransform> transform =
        patch->createNewMIDIDataTransform(QStringLiteral("Transpose"));
    QVERIFY(transform);
    TransformDialogManager* editors = TransformDialogManager::GetInstance();
    editors->editMIDIDataTransform(transform);
    QPointer<QDialog> editor = editors->getEditorForTransform(transform);
    QVERIFY(editor && editor->isVisible());

    dialogs->saveChoice = MainWindowDialogs::SaveChoice::Cancel;
    // A cancelled close leaves the editor open.
    QVERIFY(!window->close());
    QVERIFY(editor && editor->isVisible());

    dialogs->saveChoice = MainWindowDialogs::SaveChoice::DontSave;
    QVERIFY(window->close());
    // The setup goes later, from the event loop: the transform is still
    // there, and its editor has gone all the same.
    QVERIFY(transform);
    // The editor manager has dropped its record of the editor before the transform goes.
    QVERIFY(!editors->hasEditorForTransform(transform));
    // The editor is either already deleted or hidden.
    QVERIFY(!editor || !editor->isVisible());
    // Running queued deletes destroys the setup, and with it the transform.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!transform);
}

void TestMainWindow::createActionsWithoutInputsDoNothing()
{
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    // With no input to act on, New Output and New Patch must neither add anything nor mark the
    // setup modified.
    action(window.get(), QStringLiteral("New Output"))->trigger();
    action(window.get(), QStringLiteral("New Patch"))->trigger();
    QCOMPARE(setup->getNumMIDIRoutes(), 0);
    QVERIFY(!setup->isModified());

    // New Input adds a route and makes it the active one.
    action(window.get(), QStringLiteral("New Input"))->trigger();
    QCOMPARE(setup->getNumMIDIRoutes(), 1);
    QCOMPARE(setup->getActiveRoute(), setup->getMIDIRouteAtIndex(0));
    action(window.get(), QStringLiteral("New Output"))->trigger();
    // 2 outputs, as the new input already came with one.
    QCOMPARE(setup->getMIDIRouteAtIndex(0)->getNumMIDIOutputs(), 2);
}

// The Create menu and its shortcuts grew a setup past what a setup file may
// hold: it saved, and then never opened again.
void TestMainWindow::createActionsStopAtTheLimits_data()
{
    // A single limit caps all three lists: inputs, outputs and patches.
    const int list = SetupXmlLimits().maxItemsPerList;
    QTest::addColumn<QString>("actionText");
    QTest::addColumn<QString>("message");

    QTest::newRow("New Input: inputs of a setup")
        << "New Input"
        << QString("A new input could not be added.\n\nA setup may hold at most %1 inputs: split them over two "
                   "setups.")
               .arg(list);
    QTest::newRow("New Output: outputs of an input")
        << "New Output"
        << QString("A new output could not be added.\n\nAn input may hold at most %1 outputs: split them over "
                   "two inputs.")
               .arg(list);
    QTest::newRow("New Patch: patches of an output")
        << "New Patch"
        << QString("A new patch could not be added.\n\nAn output may hold at most %1 patches: split them over "
                   "two outputs.")
               .arg(list);
}

void TestMainWindow::createActionsStopAtTheLimits()
{
    QFETCH(QString, actionText);
    QFETCH(QString, message);
    // The same limit the messages in the data rows were built with.
    const int list = SetupXmlLimits().maxItemsPerList;

    // Full where the action adds: the setup's inputs, the active input's
    // outputs or its active output's patches.
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(false, QString());
    MIDIRoute* input = setup->createNewMIDIRoute(false);
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    if (actionText == "New Input") {
        while (setup->getNumMIDIRoutes() < list) {
            // Filled to exactly the limit, so one more add would pass it.
            setup->createNewMIDIRoute(false);
        }
    } else if (actionText == "New Output") {
        while (input->getNumMIDIOutputs() < list) {
            input->createNewMIDIOutput(false);
        }
        // The counts below are read from output 0, which is made the active output.
        output = input->getMIDIOutputAtIndex(0);
        output->setActive(true);
    } else {
        while (output->getNumMIDIPatchTargets() < list) {
            // Output 0 of the new input is the output filled here and counted below.
            output->createNewMIDIPatchTarget(false, QString());
        }
    }
    // Make the filled input active, and clear the flag so that any change the action makes shows
    // up.
    setup->setActiveRoute(input);
    setup->setModified(false);
    // Installing the setup as current is what lets the window's actions reach it.
    MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);
    // Counts taken before the action, so that it can be shown to have added nothing.
    const int inputs = setup->getNumMIDIRoutes();
    const int outputs = input->getNumMIDIOutputs();
    const int patches = output->getNumMIDIPatchTargets();

    action(window.get(), actionText)->trigger();

    // The refusal comes as exactly one error box carrying the limit message.
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes.at(0).icon, QMessageBox::Critical);
    QCOMPARE(dialogs->boxes.at(0).text, message);
    QCOMPARE(setup->getNumMIDIRoutes(), inputs);
    QCOMPARE(input->getNumMIDIOutputs(), outputs);
    QCOMPARE(output->getNumMIDIPatchTargets(), patches);
    // A refused add must not mark the setup modified.
    QVERIFY(!setup->isModified());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
