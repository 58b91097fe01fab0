#pragma once

#include "app/MainWindowDialogs.h"

#include <QMainWindow>
#include <QMessageBox>

#include <memory>

class CurrentRoutingSetupWidget;
class MIDIRoutingSetup;
class RecentFilesMenu;
class UpdateChecker;
class QAction;
class QMenu;
class QMenuBar;
class QProgressDialog;
class QStatusBar;

// The program's one top-level window: the setup view in the middle, the menu
// bar with its sixteen actions, the status bar, the file progress dialog, the
// title with the modified mark, and the boxes that show every error and
// warning posted to StatusManager. It follows the current-setup holder for
// its title and the enabling of the setup actions, and runs the file flows
// (new, open, open a recent or dropped file, save, save as, close, and the
// save prompt before anything that would discard changes, quitting
// included).
//
// GUI thread only. Made once by main and never deleted.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Replaces the dialogs the window asks through (tests answer at once).
    void setDialogs(std::unique_ptr<MainWindowDialogs> dialogs);

    CurrentRoutingSetupWidget* getCurrentRoutingSetupWidget() const
    {
        return currentRoutingSetupWidget;
    }
    // True while a file flow runs; others wait their turn.
    bool isFileFlowInProgress() const { return fileFlowInProgress; }

    // The file flows, as the actions run them. Each answers whether the
    // current setup is still safe to give up afterwards where that matters.
    bool promptToSaveCurrentIfNeeded() { return _promptToSaveCurrentIfNeeded(); }
    bool doSave() { return _doSave(); }
    bool doSaveAs() { return _doSaveAs(); }
    // Reads the file into a new current setup; false (and an error box) when
    // it cannot be read, the current setup then unchanged.
    bool doFileOpen(const QString& filePath) { return _doFileOpen(filePath); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The address the update check asks: the update document on the host
    // kept in the preferences, over HTTPS. Tests point it at a local server.
    virtual QString _getUpdateInfoURL() const;

private slots:
    void _newTriggeredSLOT();
    void _saveTriggeredSLOT();
    void _saveAsTriggeredSLOT();
    void _openTriggeredSLOT();
    void _closeTriggeredSLOT();
    void _quitTriggeredSLOT();
    void _reroutePortTriggeredSLOT();
    void _mergeOutputsTriggeredSLOT();
    void _preferencesTriggeredSLOT();
    void _newInputTriggeredSLOT();
    void _newOutputTriggeredSLOT();
    void _newPatchTriggeredSLOT();
    void _recentFileSelectedSLOT(QString filePath);
    void _keyboardVisToggleSLOT();
    void _checkForUpdatesTriggeredSLOT();
    void _updateCheckerFinishedSLOT(bool updateAvailable);
    void _updateCheckerErrorSLOT(QString whatWentWrong);
    void _aboutAppTriggeredSLOT();

    void _currentRoutingSetupClearedSLOT();
    void _currentRoutingSetupSwitchedToSLOT(MIDIRoutingSetup* setup);
    void _currentRoutingSetupModifiedChangedToSLOT(bool modified);
    void _currentRoutingSetupFilePathChangedToSLOT(QString filePath);
    void _statusMgrStatusMessageSLOT(QString message, int timeOut);
    void _statusMgrWarningMessageSLOT(QString message);
    void _statusMgrErrorMessageSLOT(QString message);
    void _keyboardVisChangedToSLOT(bool visible);
    void _setupFileOpenRequestedSLOT(QString setupFilePath);
    void _setupFileOpenStartingSLOT(QString setupFilePath);
    void _setupFileSaveStartingSLOT(QString setupFilePath);
    void _setupFileIOProgressSLOT(int currentProgressStep, int numProgressSteps);
    void _setupFileIOFinishedSLOT();

private:
    class FileFlowScope;

    void _createActions();
    void _updateActionEnabledness();
    void _buildUI();
    void _buildMain();
    void _buildMenuBar();
    void _buildStatusBar();
    void _buildProgressDialog();
    void _makeConnections();
    void _setTitleBarText();
    void _showStatusMessage(const QString& message, int timeOut);
    QProgressDialog* _makeProgressDialog(const QString& objectName);
    void _prepareProgressDialog(QProgressDialog* dialog, const QString& title,
                                const QString& label);
    void _showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text);

    void _initUpdateCheck();
    void _cleanUpUpdateCheck();

    void _finishEditsInProgress();
    bool _promptToSaveCurrentIfNeeded();
    bool _doSave();
    bool _doSaveAs();
    bool _doFileOpen(const QString& filePath);
    bool _writeSetup(MIDIRoutingSetup* setup, const QString& filePath);
    void _afterSave(MIDIRoutingSetup* setup);

    CurrentRoutingSetupWidget* currentRoutingSetupWidget = nullptr;
    bool shownOnce = false;
    QMenuBar* mainMenuBar = nullptr;
    QStatusBar* mainStatusBar = nullptr;
    QMenu* fileMenu = nullptr;
    RecentFilesMenu* recentFilesMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* createMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* newAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* openAction = nullptr;
    QAction* closeAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* reroutePortAction = nullptr;
    QAction* mergeOutputsAction = nullptr;
    QAction* preferencesAction = nullptr;
    QAction* newInputAction = nullptr;
    QAction* newOutputAction = nullptr;
    QAction* newPatchAction = nullptr;
    QAction* keyboardVisToggleAction = nullptr;
    QAction* whatsThisAction = nullptr;
    QAction* checkForUpdatesAction = nullptr;
    QAction* aboutAppAction = nullptr;
    // File reads and saves.
    QProgressDialog* progressDialog = nullptr;
    QProgressDialog* updateCheckProgressDialog = nullptr;
    // The checker of the running update check; null when none runs.
    UpdateChecker* updateChecker = nullptr;

    std::unique_ptr<MainWindowDialogs> dialogs;
    bool fileFlowInProgress = false;
};
