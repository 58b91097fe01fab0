/*
 * The main window builds menus, actions, a status bar and two progress dialogs around the
 * current-setup view, then follows the setup holder, the status manager and the file reader-writer
 * through signals. Each file command (New, Open, Open Recent, a drop on the view, Save, Save As,
 * Close and closing the window) runs inside a FileFlowScope, so a second one started meanwhile
 * stops at once. Flows that replace or close the setup first ask whether to save it. Message boxes
 * and file dialogs go through the replaceable dialogs object, and window placement and keyboard
 * state are read on the first show and written on close.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/MIDIRoutingSetupOutputMerger.h"
#include "app/MIDIRoutingSetupOutputMergerDialog.h"
#include "app/PrefsDialog.h"
#include "app/ProductInfo.h"
#include "app/RecentFilesMenu.h"
#include "app/RerouteDialog.h"
#include "app/StartupChoice.h"
#include "app/UpdateChecker.h"
#include "app/WindowPlacement.h"
#include "editors/TransformDialogManager.h"
#include "midi/AppPrefs.h"
#include "midi/FileUtils.h"
#include "midi/RecentFilesTracker.h"
#include "midi/ShownName.h"
#include "midi/StatusManager.h"
#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupFileReaderWriter.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "widgets/LocalNormalCursor.h"
#include "widgets/LocalWaitCursor.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>
#include <QWhatsThis>

#include <algorithm>
#include <climits>

namespace {

// The "saved" status message stays three seconds.
constexpr int SavedStatusTimeOutMs = 3000;

// An empty shortcut or icon name leaves that part unset; icon name "new_16x16" loads
// ":/icons/new_16x16.png".
QAction* makeAction(QObject* parent, const QString& text, const QString& shortcut,
                    const QString& iconName, const QString& statusTip)
{
    auto* action = new QAction(text, parent);
    if (!shortcut.isEmpty()) {
        action->setShortcut(QKeySequence(shortcut));
    }
    if (!iconName.isEmpty()) {
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(iconName)));
    }
    action->setStatusTip(statusTip);
    return action;
}

} // namespace

// Marks a file flow as running for as long as it lives. A flow started while
// another runs (a queued request, a timer) finds `entered` false and stops.
class MainWindow::FileFlowScope
{
public:
    // entered is true only when the flag was clear, and the flag is set either way. Example: Save
    // pressed while Open's save question is up finds the flag set, returns, and its destructor
    // leaves the flag for Open to clear.
    explicit FileFlowScope(bool& flag) : flag(flag), entered(!flag) { flag = true; }
    ~FileFlowScope()
    {
        if (entered) {
            flag = false;
        }
    }
    FileFlowScope(const FileFlowScope&) = delete;
    FileFlowScope& operator=(const FileFlowScope&) = delete;

    bool& flag;
    const bool entered;
};

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), dialogs(std::make_unique<MainWindowDialogs>())
{
    // Actions come first because enabledness, menus and connections all use them. The UI is built
    // before the width is fixed, so the hint includes the view and menus, and connections come
    // last, once every sender exists.
    _createActions();
    _updateActionEnabledness();
    _buildUI();
    setFixedWidth(sizeHint().width());
    _setTitleBarText();
    _makeConnections();
}

MainWindow::~MainWindow() = default;

// Every message box and file dialog of the window goes through dialogs, so replacing it changes
// how the window asks and informs.
void MainWindow::setDialogs(std::unique_ptr<MainWindowDialogs> newDialogs)
{
    dialogs = std::move(newDialogs);
}

// ---- building --------------------------------------------------------------

void MainWindow::_createActions()
{
    newAction =
        makeAction(this, QStringLiteral("New"), QStringLiteral("Ctrl+N"),
                   QStringLiteral("new_16x16"), QStringLiteral("Create a new Plexwyn setup."));
    saveAction =
        makeAction(this, QStringLiteral("Save"), QStringLiteral("Ctrl+S"),
                   QStringLiteral("save_16x16"), QStringLiteral("Save the current setup to disk."));
    saveAsAction = makeAction(this, QStringLiteral("Save As..."), QStringLiteral("Ctrl+Alt+S"),
                              QStringLiteral("save_16x16"),
                              QStringLiteral("Save the current setup to a new file on disk."));
    openAction =
        makeAction(this, QStringLiteral("Open..."), QStringLiteral("Ctrl+O"),
                   QStringLiteral("open_16x16"), QStringLiteral("Open a Plexwyn setup file."));
    closeAction = makeAction(this, QStringLiteral("Close"), QStringLiteral("Ctrl+W"), QString(),
                             QStringLiteral("Close the current setup."));
    quitAction = makeAction(this, QStringLiteral("Quit"), QStringLiteral("Ctrl+Q"),
                            QStringLiteral("quit_16x16"), QStringLiteral("Quit Plexwyn."));
    reroutePortAction =
        makeAction(this, QStringLiteral("Reroute Port/Channel..."), QStringLiteral("Ctrl+R"),
                   QString(), QStringLiteral("Reroute a certain MIDI port/channel."));
    mergeOutputsAction = makeAction(this, QStringLiteral("Merge Outputs..."), QString(), QString(),
                                    QStringLiteral("Merge patches from one input into another."));
    preferencesAction = makeAction(this, QStringLiteral("Preferences..."),
                                   QStringLiteral("Ctrl+Alt+P"), QStringLiteral("settings_16x16"),
                                   QStringLiteral("Open the Plexwyn preferences dialog."));
    newInputAction = makeAction(this, QStringLiteral("New Input"), QStringLiteral("Ctrl+Shift+I"),
                                QStringLiteral("midi_input_16x16"),
                                QStringLiteral("Add a new input to the current setup."));
    newOutputAction = makeAction(this, QStringLiteral("New Output"), QStringLiteral("Ctrl+Shift+O"),
                                 QStringLiteral("output_activation_16x16"),
                                 QStringLiteral("Add a new output to the current input."));
    newPatchAction =
        makeAction(this, QStringLiteral("New Patch"), QStringLiteral("Ctrl+Shift+P"),
                   QStringLiteral("midi_output_16x16"),
                   QStringLiteral("Add a new patch to the current input's active output."));
    keyboardVisToggleAction =
        makeAction(this, QStringLiteral("Hide Keyboard"), QStringLiteral("Ctrl+Alt+K"),
                   QStringLiteral("keyboard_16x16"),
                   QStringLiteral("Toggle the visibility of the on-screen keyboard."));
    whatsThisAction = QWhatsThis::createAction(this);
    whatsThisAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+F1")));
    whatsThisAction->setIcon(QIcon(QStringLiteral(":/icons/whats_this_16x16.png")));
    whatsThisAction->setStatusTip(
        QStringLiteral("Enter \"What's This?\" mode to get help with parts of the interface."));
    checkForUpdatesAction =
        makeAction(this, QStringLiteral("Check For Updates..."), QString(), QString(),
                   QStringLiteral("Check to see if there's a newer version of Plexwyn available."));
    aboutAppAction =
        makeAction(this, QStringLiteral("About ") + ProductName + QStringLiteral("..."), QString(),
                   QString(), QStringLiteral("Learn a bit about Plexwyn..."));
    aboutAppAction->setIcon(QApplication::windowIcon());
}

void MainWindow::_updateActionEnabledness()
{
    const bool hasSetup = MIDIRoutingSetupManager::GetInstance()->hasCurrentRoutingSetup();
    // Only these eight depend on a current setup; New, Open, Quit, Preferences and the Help items
    // stay enabled.
    for (QAction* action : {saveAction, saveAsAction, closeAction, newInputAction, newOutputAction,
                            newPatchAction, reroutePortAction, mergeOutputsAction}) {
        action->setEnabled(hasSetup);
    }
}

void MainWindow::_buildUI()
{
    _buildMain();
    _buildMenuBar();
    _buildStatusBar();
    _buildProgressDialog();
    // Stored keyboard visibility and scroll are applied once the view exists.
    currentRoutingSetupWidget->setKeyboardVisible(getBoolPrefValue(
        QString::fromLatin1(PrefKeys::KeyboardVisible), PrefDefaults::KeyboardVisible));
    currentRoutingSetupWidget->setKeyboardXScrollAmount(getIntPrefValue(
        QString::fromLatin1(PrefKeys::KeyboardXScrollAmount), PrefDefaults::KeyboardXScrollAmount));
    // The view signals only real changes: set the text for the start here.
    _keyboardVisChangedToSLOT(currentRoutingSetupWidget->isKeyboardVisible());
}

void MainWindow::_buildMain()
{
    currentRoutingSetupWidget = new CurrentRoutingSetupWidget(this);
    setCentralWidget(currentRoutingSetupWidget);
}

void MainWindow::_buildMenuBar()
{
    mainMenuBar = menuBar();

    fileMenu = mainMenuBar->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(newAction);
    fileMenu->addAction(openAction);
    // Its selections reach _recentFileSelectedSLOT through the connection made in
    // _makeConnections.
    recentFilesMenu = new RecentFilesMenu(fileMenu);
    recentFilesMenu->setTitle(QStringLiteral("Open Recent"));
    recentFilesMenu->setIcon(QIcon(QStringLiteral(":/icons/open_16x16.png")));
    fileMenu->addMenu(recentFilesMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(saveAction);
    fileMenu->addAction(saveAsAction);
    fileMenu->addSeparator();
    fileMenu->addAction(closeAction);
    fileMenu->addSeparator();
    fileMenu->addAction(quitAction);

    editMenu = mainMenuBar->addMenu(QStringLiteral("&Edit"));
    editMenu->addAction(reroutePortAction);
    editMenu->addAction(mergeOutputsAction);
    editMenu->addSeparator();
    editMenu->addAction(preferencesAction);

    createMenu = mainMenuBar->addMenu(QStringLiteral("&Create"));
    createMenu->addAction(newInputAction);
    createMenu->addAction(newOutputAction);
    createMenu->addAction(newPatchAction);

    viewMenu = mainMenuBar->addMenu(QStringLiteral("&View"));
    viewMenu->addAction(keyboardVisToggleAction);

    helpMenu = mainMenuBar->addMenu(QStringLiteral("&Help"));
    helpMenu->addAction(whatsThisAction);
    helpMenu->addSeparator();
    helpMenu->addAction(checkForUpdatesAction);
    helpMenu->addSeparator();
    helpMenu->addAction(aboutAppAction);
}

void MainWindow::_buildStatusBar()
{
    mainStatusBar = statusBar();
    // "Ready" has no timeout and stays until another message replaces it.
    mainStatusBar->showMessage(QStringLiteral("Ready"));
}

void MainWindow::_buildProgressDialog()
{
    // One for file reads and saves, one for the update check: a save while a
    // check runs would otherwise take over "Checking for updates..." and
    // hide it when done, with the check still running.
    progressDialog = _makeProgressDialog(QStringLiteral("fileProgressDialog"));
    updateCheckProgressDialog = _makeProgressDialog(QStringLiteral("updateCheckProgressDialog"));
}

QProgressDialog* MainWindow::_makeProgressDialog(const QString& objectName)
{
    auto* dialog = new QProgressDialog(this);
    dialog->setObjectName(objectName);
    dialog->setCancelButton(nullptr);
    // Shown only by an explicit show(): left to itself, the dialog would pop
    // up seconds after a value was set (a read that failed, a setup without
    // inputs) and stay, as nothing hides it then.
    dialog->setMinimumDuration(INT_MAX);
    // The dialog's own show timer runs from construction with the default
    // four seconds, and a new duration does not restart it until a value is
    // set: stop it, or a start without any file shows an empty dialog.
    dialog->reset();
    // Half the main window's width hint, taken after the menus and view are built.
    dialog->setFixedWidth(sizeHint().width() / 2);
    dialog->hide();
    return dialog;
}

void MainWindow::_makeConnections()
{
    connect(newAction, &QAction::triggered, this, &MainWindow::_newTriggeredSLOT);
    connect(saveAction, &QAction::triggered, this, &MainWindow::_saveTriggeredSLOT);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::_saveAsTriggeredSLOT);
    connect(openAction, &QAction::triggered, this, &MainWindow::_openTriggeredSLOT);
    connect(closeAction, &QAction::triggered, this, &MainWindow::_closeTriggeredSLOT);
    connect(quitAction, &QAction::triggered, this, &MainWindow::_quitTriggeredSLOT);
    connect(reroutePortAction, &QAction::triggered, this, &MainWindow::_reroutePortTriggeredSLOT);
    connect(mergeOutputsAction, &QAction::triggered, this, &MainWindow::_mergeOutputsTriggeredSLOT);
    connect(preferencesAction, &QAction::triggered, this, &MainWindow::_preferencesTriggeredSLOT);
    connect(newInputAction, &QAction::triggered, this, &MainWindow::_newInputTriggeredSLOT);
    connect(newOutputAction, &QAction::triggered, this, &MainWindow::_newOutputTriggeredSLOT);
    connect(newPatchAction, &QAction::triggered, this, &MainWindow::_newPatchTriggeredSLOT);
    connect(keyboardVisToggleAction, &QAction::triggered, this,
            &MainWindow::_keyboardVisToggleSLOT);
    connect(checkForUpdatesAction, &QAction::triggered, this,
            &MainWindow::_checkForUpdatesTriggeredSLOT);
    connect(aboutAppAction, &QAction::triggered, this, &MainWindow::_aboutAppTriggeredSLOT);
    // A recent file goes through the same guarded flow as Open, without the file dialog.
    connect(recentFilesMenu, &RecentFilesMenu::recentFileSelected, this,
            &MainWindow::_recentFileSelectedSLOT);

    MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
    connect(manager, &MIDIRoutingSetupManager::currentRoutingSetupCleared, this,
            &MainWindow::_currentRoutingSetupClearedSLOT);
    connect(manager, &MIDIRoutingSetupManager::currentRoutingSetupSwitchedTo, this,
            &MainWindow::_currentRoutingSetupSwitchedToSLOT);
    connect(manager, &MIDIRoutingSetupManager::currentRoutingSetupModifiedChangedTo, this,
            &MainWindow::_currentRoutingSetupModifiedChangedToSLOT);
    connect(manager, &MIDIRoutingSetupManager::currentRoutingSetupFilePathChangedTo, this,
            &MainWindow::_currentRoutingSetupFilePathChangedToSLOT);

    StatusManager* status = StatusManager::GetInstance();
    // qOverload picks the (QString, int) form of the overloaded signal.
    connect(status, qOverload<QString, int>(&StatusManager::statusMessagePosted), this,
            &MainWindow::_statusMgrStatusMessageSLOT);
    connect(status, &StatusManager::warningMessagePosted, this,
            &MainWindow::_statusMgrWarningMessageSLOT);
    connect(status, &StatusManager::errorMessagePosted, this,
            &MainWindow::_statusMgrErrorMessageSLOT);

    SetupFileReaderWriter* files = SetupFileReaderWriter::GetInstance();
    // Open and save share the progress and finish slots; only the starting slot differs, to set
    // its title and label.
    connect(files, &SetupFileReaderWriter::setupFileOpenStarting, this,
            &MainWindow::_setupFileOpenStartingSLOT);
    connect(files, &SetupFileReaderWriter::setupFileOpenProgress, this,
            &MainWindow::_setupFileIOProgressSLOT);
    connect(files, &SetupFileReaderWriter::setupFileOpenFinished, this,
            &MainWindow::_setupFileIOFinishedSLOT);
    connect(files, &SetupFileReaderWriter::setupFileSaveStarting, this,
            &MainWindow::_setupFileSaveStartingSLOT);
    connect(files, &SetupFileReaderWriter::setupFileSaveProgress, this,
            &MainWindow::_setupFileIOProgressSLOT);
    connect(files, &SetupFileReaderWriter::setupFileSaveFinished, this,
            &MainWindow::_setupFileIOFinishedSLOT);

    // The view reports real visibility changes back, and only then does the menu text change.
    connect(currentRoutingSetupWidget, &CurrentRoutingSetupWidget::keyboardVisibilityChangedTo,
            this, &MainWindow::_keyboardVisChangedToSLOT);
    // A file dropped on the view opens through the same path as a recent file.
    connect(currentRoutingSetupWidget, &CurrentRoutingSetupWidget::setupFileOpenRequested, this,
            &MainWindow::_setupFileOpenRequestedSLOT);
}

// ---- title, status, boxes, progress ---------------------------------------

void MainWindow::_setTitleBarText()
{
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    if (!setup) {
        setWindowTitle(ProductName);
        return;
    }
    // An unsaved setup gives "Untitled[*] - " plus the product name; Qt shows the modified mark in
    // place of "[*]" while setWindowModified is true.
    const QString document = setup->hasBeenSaved() ? getFileNameWithoutThePath(setup->getFilePath())
                                                   : QStringLiteral("Untitled");
    setWindowTitle(document + QStringLiteral("[*] - ") + ProductName);
    setWindowModified(setup->isModified());
}

void MainWindow::_showStatusMessage(const QString& message, int timeOut)
{
    mainStatusBar->showMessage(message, timeOut);
}

void MainWindow::_showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // A wait cursor set by a running operation must not hide the pointer.
    LocalNormalCursor normalCursor;
    // Goes through dialogs, so every warning and error box shares one path.
    dialogs->showMessageBox(this, icon, title, text);
}

void MainWindow::_statusMgrStatusMessageSLOT(QString message, int timeOut)
{
    _showStatusMessage(message, timeOut);
}

void MainWindow::_statusMgrWarningMessageSLOT(QString message)
{
    _showMessageBox(QMessageBox::Warning, ProductName + QStringLiteral(" Warning"), message);
}

void MainWindow::_statusMgrErrorMessageSLOT(QString message)
{
    _showMessageBox(QMessageBox::Critical, ProductName + QStringLiteral(" Error"), message);
}

void MainWindow::_prepareProgressDialog(QProgressDialog* dialog, const QString& title,
                                        const QString& label)
{
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    // Minimum and maximum both 0 make the dialog a busy indicator until a progress signal sets a
    // real maximum.
    dialog->setMinimum(0);
    dialog->setMaximum(0);
    dialog->setValue(0);
}

void MainWindow::_setupFileOpenStartingSLOT(QString setupFilePath)
{
    _prepareProgressDialog(progressDialog, QStringLiteral("Opening Setup File"),
                           QStringLiteral("Opening ") +
                               shownName(getFileNameWithoutThePath(setupFilePath)));
}

void MainWindow::_setupFileSaveStartingSLOT(QString setupFilePath)
{
    _prepareProgressDialog(progressDialog, QStringLiteral("Saving Setup File"),
                           QStringLiteral("Saving ") +
                               shownName(getFileNameWithoutThePath(setupFilePath)));
}

void MainWindow::_setupFileIOProgressSLOT(int currentProgressStep, int numProgressSteps)
{
    // The maximum is set before the value, so a value above the old maximum is not rejected.
    progressDialog->setMaximum(numProgressSteps);
    progressDialog->setValue(currentProgressStep);
    // Example: step 10 of 10 queues the hide for the next event-loop pass, while 3 of 10 or 0 of 0
    // shows the dialog.
    if (currentProgressStep == numProgressSteps && numProgressSteps != 0) {
        QTimer::singleShot(0, this, &MainWindow::_setupFileIOFinishedSLOT);
    } else {
        progressDialog->show();
    }
    // Paint the dialog, but take no clicks or keys: they could start another
    // file flow in the middle of this read or save.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::_setupFileIOFinishedSLOT()
{
    progressDialog->hide();
    // Lets the hide be painted before the flow goes on, again without user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- following the holder --------------------------------------------------

void MainWindow::_currentRoutingSetupClearedSLOT()
{
    // With no setup the title falls back to the product name and the setup actions are disabled.
    _setTitleBarText();
    _updateActionEnabledness();
}

void MainWindow::_currentRoutingSetupSwitchedToSLOT(MIDIRoutingSetup*)
{
    _setTitleBarText();
    _updateActionEnabledness();
}

void MainWindow::_currentRoutingSetupModifiedChangedToSLOT(bool modified)
{
    // Only the modified mark changes; the title text stays.
    setWindowModified(modified);
}

void MainWindow::_currentRoutingSetupFilePathChangedToSLOT(QString)
{
    _setTitleBarText();
}

void MainWindow::_keyboardVisToggleSLOT()
{
    // The menu text is not changed here; it follows the view's keyboardVisibilityChangedTo signal.
    currentRoutingSetupWidget->toggleKeyboardVisibility();
}

void MainWindow::_keyboardVisChangedToSLOT(bool visible)
{
    // The text names what the action will do next.
    keyboardVisToggleAction->setText(visible ? QStringLiteral("Hide Keyboard")
                                             : QStringLiteral("Show Keyboard"));
}

// ---- window events ---------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event)
{
    // Placement is restored on the first show only; later shows keep wherever the user moved the
    // window.
    if (!shownOnce) {
        // The width is fixed in the constructor, so only the default height comes from the
        // preference defaults.
        const QSize defaultSize(sizeHint().width(), PrefDefaults::MainWindowHeight);
        const QSize storedSize =
            getSizePrefValue(QString::fromLatin1(PrefKeys::MainWindowSize), defaultSize);
        const QPoint storedPosition = getPointPrefValue(
            QString::fromLatin1(PrefKeys::MainWindowPosition), PrefDefaults::MainWindowPosition);
        // Judged at the size the window will have: the layout does not let
        // it be smaller than its minimum, and the frame comes around it
        // (where the platform knows the frame before the first show).
        const QSize frame = frameGeometry().size() - size();
        // A stored height can be anything, up to the largest int.
        const int framedHeight =
            int(std::min<qint64>(qint64(storedSize.height()) + frame.height(), INT_MAX));
        // The framed size and the framed minimum are passed, so placement works in outer-frame
        // terms and the frame is taken off again below.
        const QRect placed = placeWindowOnScreen(
            storedPosition, QSize(width() + frame.width(), framedHeight),
            minimumSize().expandedTo(minimumSizeHint()) + frame, availableScreenAreas());
        // Only the height comes from the placement; the width stays fixed.
        resize(width(), placed.height() - frame.height());
        move(placed.topLeft());
        shownOnce = true;
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close during another file flow is ignored, and so is one the user cancels at the save
    // question.
    FileFlowScope flow(fileFlowInProgress);
    if (!flow.entered || !_promptToSaveCurrentIfNeeded()) {
        event->ignore();
        return;
    }
    // The editors are windows of their own: closed now, while their
    // transforms still exist (each remembers where its editor stood).
    TransformDialogManager::GetInstance()->closeAllTransformEditors();
    // The preferences are written only once the close is certain.
    setPointPrefValue(QString::fromLatin1(PrefKeys::MainWindowPosition), pos());
    setSizePrefValue(QString::fromLatin1(PrefKeys::MainWindowSize), size());
    setBoolPrefValue(QString::fromLatin1(PrefKeys::KeyboardVisible),
                     currentRoutingSetupWidget->isKeyboardVisible());
    setIntPrefValue(QString::fromLatin1(PrefKeys::KeyboardXScrollAmount),
                    currentRoutingSetupWidget->getKeyboardXScrollAmount());
    QMainWindow::closeEvent(event);
    MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
    if (manager->hasCurrentRoutingSetup()) {
        // The setup is cleared after the window has accepted the close.
        manager->clearCurrentRoutingSetup(true);
    }
}

// ---- Create menu -----------------------------------------------------------

void MainWindow::_newInputTriggeredSLOT()
{
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    // Without room the setup says why, and makes nothing.
    if (MIDIRoute* route = setup ? setup->createNewMIDIRoute(true) : nullptr) {
        // The new input becomes active, so New Output adds to it next.
        setup->setActiveRoute(route);
    }
}

void MainWindow::_newOutputTriggeredSLOT()
{
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    MIDIRoute* route = setup ? setup->getActiveRoute() : nullptr;
    if (route) {
        // Without an active input nothing is made.
        route->createNewMIDIOutput(true);
    }
}

void MainWindow::_newPatchTriggeredSLOT()
{
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    MIDIRoute* route = setup ? setup->getActiveRoute() : nullptr;
    MIDIOutput* output = route ? route->getActiveMIDIOutput() : nullptr;
    if (output) {
        // Needs both an active input and an active output, and otherwise does nothing.
        output->createNewMIDIPatchTarget(true, QString());
    }
}

// ---- dialogs ---------------------------------------------------------------

void MainWindow::_reroutePortTriggeredSLOT()
{
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    if (!setup) {
        return;
    }
    const QString sideKey = QString::fromLatin1(PrefKeys::ReroutingInputIsSelected);
    // The dialog starts on the side (input or output) chosen last time.
    auto* dialog =
        new RerouteDialog(getBoolPrefValue(sideKey, PrefDefaults::ReroutingInputIsSelected), this);
    if (dialog->exec() != QDialog::Accepted) {
        dialog->setParent(nullptr);
        dialog->deleteLater();
        return;
    }
    // The choices are read before the dialog is deleted; setParent(nullptr) removes it from the
    // window's children at once, ahead of the deferred delete.
    const QString lookForPort = dialog->getLookForPortName();
    const QString replaceWithPort = dialog->getReplaceWithPortName();
    const bool inputSelected = dialog->isInputSelected();
    // The side is remembered even if nothing is rerouted.
    setBoolPrefValue(sideKey, inputSelected);
    const int lookForChannel = dialog->getLookForChannelIndex();
    const int replaceWithChannel = dialog->getReplaceWithChannelIndex();
    dialog->setParent(nullptr);
    dialog->deleteLater();

    // The setup may have been replaced while the dialog was open (a file
    // dropped on the view is opened from the event loop).
    setup = getCurrentRoutingSetup();
    if (!setup) {
        return;
    }
    const int numRerouted = inputSelected
                                ? setup->rerouteInputPort(lookForPort, lookForChannel,
                                                          replaceWithPort, replaceWithChannel)
                                : setup->rerouteOutputPort(lookForPort, lookForChannel,
                                                           replaceWithPort, replaceWithChannel);
    // Zero changes reach the user as a warning box through the status manager and
    // _statusMgrWarningMessageSLOT.
    if (numRerouted == 0) {
        StatusManager::GetInstance()->postWarningMessage(
            QStringLiteral("No port rerouting changes made."));
    }
}

void MainWindow::_mergeOutputsTriggeredSLOT()
{
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    if (!setup) {
        return;
    }
    // Both the merger and the dialog live on the stack and end when this slot returns; the dialog
    // only borrows the merger.
    MIDIRoutingSetupOutputMerger merger(setup);
    QString whyNot;
    if (!merger.canPerformMerging(&whyNot)) {
        // With fewer than two inputs the error box shows, and the dialog never opens.
        _showMessageBox(QMessageBox::Critical, QStringLiteral("Merge Error"), whyNot);
        return;
    }
    MIDIRoutingSetupOutputMergerDialog dialog(&merger, this);
    dialog.exec();
}

void MainWindow::_preferencesTriggeredSLOT()
{
    auto* dialog = new PrefsDialog(this);
    const QString sizeKey = QString::fromLatin1(PrefKeys::PreferencesDialogSize);
    // A stored size is applied only when there is one; otherwise the dialog keeps its own size.
    if (hasPrefValueFor(sizeKey)) {
        dialog->resize(getSizePrefValue(sizeKey, dialog->size()));
    }
    dialog->exec();
    // The size is saved whether the dialog ended with OK or Cancel.
    setSizePrefValue(sizeKey, dialog->size());
    dialog->setParent(nullptr);
    dialog->deleteLater();
}

void MainWindow::_aboutAppTriggeredSLOT()
{
    // The About box gets the product name, the bundled 32-pixel icon and the text from
    // getAboutBoxText.
    AboutBox box(ProductName, QPixmap(QStringLiteral(":/icons/plexwyn_32x32.png")),
                 getAboutBoxText(), this);
    box.exec();
}

// ---- update check ----------------------------------------------------------

QString MainWindow::_getUpdateInfoURL() const
{
    // Wraps the checker's address in a member call.
    return UpdateChecker::getUpdateInfoURL();
}

void MainWindow::_checkForUpdatesTriggeredSLOT()
{
    // One check at a time: a second request while one runs would only ask
    // the server the same question again.
    if (updateChecker) {
        return;
    }
    _initUpdateCheck();
}

void MainWindow::_initUpdateCheck()
{
    _prepareProgressDialog(updateCheckProgressDialog, QStringLiteral("Update Check"),
                           QStringLiteral("Checking for updates..."));
    // The dialog is shown and painted before the request starts, again without user input.
    updateCheckProgressDialog->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // A non-null updateChecker marks a check as running until _cleanUpUpdateCheck.
    updateChecker = new UpdateChecker(ApplicationVersion, _getUpdateInfoURL(), this);
    connect(updateChecker, &UpdateChecker::updateCheckFinished, this,
            &MainWindow::_updateCheckerFinishedSLOT);
    connect(updateChecker, &UpdateChecker::updateCheckError, this,
            &MainWindow::_updateCheckerErrorSLOT);
    updateChecker->startUpdateCheck();
}

void MainWindow::_updateCheckerFinishedSLOT(bool updateAvailable)
{
    // A signal from any checker but the current one is ignored.
    auto* checker = qobject_cast<UpdateChecker*>(sender());
    if (!checker || checker != updateChecker) {
        return;
    }
    updateCheckProgressDialog->hide();
    if (updateAvailable) {
        // The version and the notes come from the server: the text shows
        // them escaped, never as markup.
        dialogs->showFormattedMessageBox(
            this, QMessageBox::Information, QStringLiteral("Update Avaiable"),
            UpdateChecker::makeUpdateAvailableText(checker->getUpdateVersionInfo(),
                                                   checker->getUpdateDetails(),
                                                   UpdateChecker::getDownloadsURL()),
            Qt::RichText);
    } else {
        // Plain text, since nothing here comes from the server.
        dialogs->showFormattedMessageBox(
            this, QMessageBox::Information, QStringLiteral("Update Check"),
            ProductName + QStringLiteral(" is up-to-date."), Qt::PlainText);
    }
    _cleanUpUpdateCheck();
}

void MainWindow::_updateCheckerErrorSLOT(QString whatWentWrong)
{
    auto* checker = qobject_cast<UpdateChecker*>(sender());
    if (!checker || checker != updateChecker) {
        return;
    }
    updateCheckProgressDialog->hide();
    // The error text is shown as plain text.
    dialogs->showFormattedMessageBox(this, QMessageBox::Critical, QStringLiteral("Update Check"),
                                     UpdateChecker::makeUpdateErrorText(whatWentWrong),
                                     Qt::PlainText);
    _cleanUpUpdateCheck();
}

void MainWindow::_cleanUpUpdateCheck()
{
    if (!updateChecker) {
        return;
    }
    // Disconnecting first means the old checker can reach none of this window's slots before it is
    // deleted; nulling the pointer lets the next check start.
    disconnect(updateChecker, nullptr, this, nullptr);
    updateChecker->setParent(nullptr);
    updateChecker->deleteLater();
    updateChecker = nullptr;
}

// ---- file flows ------------------------------------------------------------

void MainWindow::_finishEditsInProgress()
{
    // Typed text reaches the model when its entry finishes: on Return, or
    // when the focus leaves it (a name editor, the delay entry, an editor's
    // value entry). A flow started by a shortcut, a drop or the window's
    // close button leaves the focus where it is, and would judge or write a
    // model that does not hold what the window shows: move the focus away.
    QWidget* focused = QApplication::focusWidget();
    // Only line edits and spin boxes lose the focus; other widgets keep it.
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused)) {
        focused->clearFocus();
    }
}

bool MainWindow::_promptToSaveCurrentIfNeeded()
{
    // Pending typed text reaches the model before its modified state is judged.
    _finishEditsInProgress();
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    if (!setup) {
        return true;
    }
    // An empty setup that was never saved is dropped without a question.
    if (setup->isEmpty() && !setup->hasBeenSaved()) {
        return true;
    }
    if (!setup->isModified()) {
        return true;
    }
    switch (dialogs->askToSaveCurrentSetup(this)) {
    case MainWindowDialogs::SaveChoice::Save:
        // The save's result decides: cancelling the Save As dialog gives false and stops the flow.
        return _doSave();
    case MainWindowDialogs::SaveChoice::Cancel:
        return false;
    case MainWindowDialogs::SaveChoice::DontSave:
        break;
    }
    return true;
}

void MainWindow::_newTriggeredSLOT()
{
    FileFlowScope flow(fileFlowInProgress);
    if (!flow.entered || !_promptToSaveCurrentIfNeeded()) {
        return;
    }
    // Reached only when the current setup was saved, left unchanged or let go.
    makeNewSetupCurrent();
}

void MainWindow::_openTriggeredSLOT()
{
    FileFlowScope flow(fileFlowInProgress);
    if (!flow.entered || !_promptToSaveCurrentIfNeeded()) {
        return;
    }
    // The file dialog starts at the last open path; an empty result (cancelled) stops the flow.
    const QString filePath = dialogs->askForSetupFileToOpen(this, getLastOpenPath());
    if (filePath.isEmpty()) {
        return;
    }
    _doFileOpen(filePath);
}

void MainWindow::_recentFileSelectedSLOT(QString filePath)
{
    // A missing file returns silently, before any save question.
    if (!doesFileExist(filePath)) {
        return;
    }
    FileFlowScope flow(fileFlowInProgress);
    if (!flow.entered || !_promptToSaveCurrentIfNeeded()) {
        return;
    }
    // The current setup routes on until the file has been read, and stays
    // when it cannot be: a file that has become unreadable since it entered
    // the list must not leave the stage silent.
    _doFileOpen(filePath);
}

void MainWindow::_setupFileOpenRequestedSLOT(QString setupFilePath)
{
    // A drop follows the recent-file flow, including its existence check.
    _recentFileSelectedSLOT(setupFilePath);
}

bool MainWindow::_doFileOpen(const QString& filePath)
{
    QString error;
    {
        // The wait cursor and the message collector end with this block, before the error is
        // posted below.
        LocalWaitCursor waitCursor;
        // What the read has to say waits until the file is in the recent
        // list too: the flow is complete when a box about it comes up.
        ReadMessageCollector readMessages;
        // The new setup has no parent; on success the holder makes it current.
        auto* setup = new MIDIRoutingSetup(QString(), nullptr);
        MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
        if (manager->readRoutingSetupAndMakeCurrent(setup, filePath, &error)) {
            // The recorded paths come from the setup's own path once the read has succeeded.
            setMostRecentlyOpenedFile(setup->getFilePath());
            setLastOpenPathFromFilePath(setup->getFilePath());
            return true;
        }
        // On failure the setup is deleted later and the progress dialog hidden, since the read may
        // have stopped midway.
        setup->deleteLater();
        _setupFileIOFinishedSLOT();
    }
    // Posted after the block, with the normal cursor back, through the status manager's error box.
    postErrorMessage(error);
    return false;
}

void MainWindow::_saveTriggeredSLOT()
{
    FileFlowScope flow(fileFlowInProgress);
    if (flow.entered) {
        _doSave();
    }
}

void MainWindow::_saveAsTriggeredSLOT()
{
    FileFlowScope flow(fileFlowInProgress);
    if (flow.entered) {
        _doSaveAs();
    }
}

bool MainWindow::_doSave()
{
    _finishEditsInProgress();
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    if (!setup) {
        return false;
    }
    // A setup that was never saved goes through Save As to get a path.
    if (!setup->hasBeenSaved()) {
        return _doSaveAs();
    }
    if (!_writeSetup(setup, setup->getFilePath())) {
        return false;
    }
    _afterSave(setup);
    return true;
}

bool MainWindow::_doSaveAs()
{
    _finishEditsInProgress();
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    if (!setup) {
        return false;
    }
    // An already saved setup starts the dialog at its own file; a new one starts at the last save
    // path.
    const QString startPath = setup->hasBeenSaved() ? setup->getFilePath() : getLastSavePath();
    QString filePath = dialogs->askForSetupFileToSave(this, startPath);
    if (filePath.isEmpty()) {
        return false;
    }
    // Example: a typed "live" becomes "live" plus the extension, and only then is the appended
    // name checked for an existing file.
    if (!filePath.endsWith(SetupFileExtension, Qt::CaseSensitive)) {
        filePath += SetupFileExtension;
        // The dialog asked about the name without the extension (one it
        // took for an extension of its own, as in "live.v2").
        if (QFileInfo::exists(filePath) && !dialogs->askToReplaceFile(this, filePath)) {
            return false;
        }
    }
    if (!_writeSetup(setup, filePath)) {
        return false;
    }
    _afterSave(setup);
    return true;
}

bool MainWindow::_writeSetup(MIDIRoutingSetup* setup, const QString& filePath)
{
    QString error;
    {
        LocalWaitCursor waitCursor;
        SetupFileReaderWriter* files = SetupFileReaderWriter::GetInstance();
        if (files->saveSetupToDisk(setup, filePath)) {
            return true;
        }
        // The error text is taken before the progress dialog is hidden.
        error = files->getLastErrorString();
        _setupFileIOFinishedSLOT();
    }
    // The setup stays as it was, modified, and the flow that asked stops.
    postErrorMessage(error);
    return false;
}

void MainWindow::_afterSave(MIDIRoutingSetup* setup)
{
    const QString filePath = setup->getFilePath();
    // After a save the file enters the recent list and its folder becomes the next save start.
    setLastSavePathFromFilePath(filePath);
    setMostRecentlyOpenedFile(filePath);
    postStatusMessage(getFilePathWithNativeSeparators(filePath) + QStringLiteral(" saved."),
                      SavedStatusTimeOutMs);
}

void MainWindow::_closeTriggeredSLOT()
{
    FileFlowScope flow(fileFlowInProgress);
    if (!flow.entered || !_promptToSaveCurrentIfNeeded()) {
        return;
    }
    // The wait cursor stays up while the setup is cleared.
    LocalWaitCursor waitCursor;
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
}

void MainWindow::_quitTriggeredSLOT()
{
    // close() goes through closeEvent, so Quit gets the same save question, flow guard and
    // preference writing.
    close();
}
