#pragma once

#include <QObject>
#include <QString>

class MIDIRoutingSetup;

// Holds the one current setup, owns it, and tells the rest of the program
// when it is switched, cleared, modified or given a new file path. GUI thread
// only.
class MIDIRoutingSetupManager : public QObject
{
    Q_OBJECT

public:
    // Made on first call, never deleted.
    static MIDIRoutingSetupManager* GetInstance();

    MIDIRoutingSetup* getCurrentRoutingSetup() const { return currentRoutingSetup; }
    bool hasCurrentRoutingSetup() const { return currentRoutingSetup != nullptr; }

    // Every flow that gives up the current setup (close, new, open, a recent
    // or dropped file, quit) passes here. currentRoutingSetupAboutToBeGivenUp
    // is emitted first, while the old setup still routes; then the old setup
    // is detached: with deleteOld it stops routing at once and is deleted
    // later from the event loop, else the caller owns it. A new setup held
    // until it is current starts routing here, after the old one has stopped.
    void setCurrentRoutingSetup(MIDIRoutingSetup* setup, bool deleteOld);
    void clearCurrentRoutingSetup(bool deleteOld);
    // A new setup named "no name" with this holder as parent, read from the
    // file when filePath is not empty, and made current when asked (as
    // readRoutingSetupAndMakeCurrent does). When the file cannot be read, the
    // reason is posted as an error and the setup stays empty, without a path.
    MIDIRoutingSetup* createNewRoutingSetup(bool makeCurrent, const QString& filePath);
    // Reads the file into `setup`, a new setup that is not current, and makes
    // it current, giving up the old one. The setup routes nothing before the
    // switch, and what the read had to say (missing ports, unknown kinds) is
    // posted only after it: a message box runs an event loop of its own, and
    // the old and the new setup must never route side by side in it. On
    // failure the reason is in *error, nothing is posted, the current setup
    // is untouched and `setup` stays the caller's, still held (it starts
    // routing if the caller makes it current all the same).
    bool readRoutingSetupAndMakeCurrent(MIDIRoutingSetup* setup, const QString& filePath,
                                        QString* error);

signals:
    // The current setup is about to stop being current and still routes:
    // whatever its receivers hold playing into it (a key, a bend) they end
    // now, so it reaches the instruments.
    void currentRoutingSetupAboutToBeGivenUp(MIDIRoutingSetup* currentRS);
    void currentRoutingSetupSwitchedTo(MIDIRoutingSetup* currentRS);
    void currentRoutingSetupCleared();
    void currentRoutingSetupModifiedChangedTo(bool modified);
    void currentRoutingSetupFilePathChangedTo(QString filePath);

private slots:
    void _currentRSModifiedChangedToSLOT(bool modified);
    void _currentRSFilePathChangedToSLOT(QString filePath);

private:
    MIDIRoutingSetupManager();

    MIDIRoutingSetup* currentRoutingSetup = nullptr;
};

// MIDIRoutingSetupManager::GetInstance()->getCurrentRoutingSetup().
MIDIRoutingSetup* getCurrentRoutingSetup();
