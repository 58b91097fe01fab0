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

    // The old setup is detached; with deleteOld it stops routing at once and
    // is deleted later from the event loop, else the caller owns it.
    void setCurrentRoutingSetup(MIDIRoutingSetup* setup, bool deleteOld);
    void clearCurrentRoutingSetup(bool deleteOld);
    // A new setup named "no name" with this holder as parent, read from the
    // file when filePath is not empty, and made current when asked. When the
    // file cannot be read, the reason is posted as an error and the setup
    // stays empty, without a path.
    MIDIRoutingSetup* createNewRoutingSetup(bool makeCurrent, const QString& filePath);

signals:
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
