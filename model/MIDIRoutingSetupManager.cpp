/*
 * Holds the single current routing setup, owns it as a QObject child, and relays its modified-flag
 * and file-path signals under its own names. A switch detaches the old setup first, optionally
 * stopping it and deferring its deletion, and only then releases the new setup's held routing, so
 * the two never route at once. Reading a file into a setup holds that setup's routing during the
 * read and makes the setup current only when the read succeeds.
 */
#include "model/MIDIRoutingSetupManager.h"

#include "midi/StatusManager.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ModelMetaTypes.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupFileReaderWriter.h"

MIDIRoutingSetupManager* MIDIRoutingSetupManager::GetInstance()
{
    // Created on first use and never deleted. The static local ensures the manager is constructed
    // only once.
    static MIDIRoutingSetupManager* instance = new MIDIRoutingSetupManager;
    return instance;
}

MIDIRoutingSetupManager::MIDIRoutingSetupManager() : QObject(nullptr)
{
    registerModelMetaTypes();
}

void MIDIRoutingSetupManager::setCurrentRoutingSetup(MIDIRoutingSetup* setup, bool deleteOld)
{
    if (MIDIRoutingSetup* old = currentRoutingSetup) {
        // Listeners hear about the old setup while it is still connected and parented.
        emit currentRoutingSetupAboutToBeGivenUp(old);
        disconnect(old, &BaseMIDIObject::modifiedChangedTo, this,
                   &MIDIRoutingSetupManager::_currentRSModifiedChangedToSLOT);
        disconnect(old, &MIDIRoutingSetup::filePathChangedTo, this,
                   &MIDIRoutingSetupManager::_currentRSFilePathChangedToSLOT);
        // Unparented so that, with deleteOld false, the old setup survives for a caller that keeps
        // it.
        old->setParent(nullptr);
        if (deleteOld) {
            // A setup given up routes nothing more, even before the event
            // loop gets to deleting it.
            old->_stopRouting();
            old->deleteLater();
        }
    }
    currentRoutingSetup = setup;
    // A null setup only clears the current one. clearCurrentRoutingSetup relies on this.
    if (!setup)
        return;
    // Routing is released before the switch is announced, so listeners of
    // currentRoutingSetupSwitchedTo get a setup whose inputs already receive.
    setup->_releaseRouting();
    setup->setParent(this);
    connect(setup, &BaseMIDIObject::modifiedChangedTo, this,
            &MIDIRoutingSetupManager::_currentRSModifiedChangedToSLOT);
    connect(setup, &MIDIRoutingSetup::filePathChangedTo, this,
            &MIDIRoutingSetupManager::_currentRSFilePathChangedToSLOT);
    emit currentRoutingSetupSwitchedTo(setup);
}

void MIDIRoutingSetupManager::clearCurrentRoutingSetup(bool deleteOld)
{
    setCurrentRoutingSetup(nullptr, deleteOld);
    emit currentRoutingSetupCleared();
}

MIDIRoutingSetup* MIDIRoutingSetupManager::createNewRoutingSetup(bool makeCurrent,
                                                                 const QString& filePath)
{
    auto* setup = new MIDIRoutingSetup(QStringLiteral("no name"), this);
    if (filePath.isEmpty()) {
        if (makeCurrent)
            setCurrentRoutingSetup(setup, true);
        return setup;
    }
    // The caller gets a setup in any case; one whose file could not be read
    // stays empty and without a path, so nothing overwrites that file, and
    // the user is told why.
    QString error;
    if (makeCurrent) {
        if (!readRoutingSetupAndMakeCurrent(setup, filePath, &error)) {
            // The failed setup still replaces and deletes the old one. This call also releases the
            // hold the failed read left on it, and the error is posted after the switch.
            setCurrentRoutingSetup(setup, true);
            postErrorMessage(error);
        }
        return setup;
    }
    SetupFileReaderWriter* readerWriter = SetupFileReaderWriter::GetInstance();
    // Without makeCurrent, routing is not held, so the inputs the reader adds start receiving as
    // they are added.
    if (!readerWriter->readSetupFromDisk(setup, filePath))
        postErrorMessage(readerWriter->getLastErrorString());
    return setup;
}

bool MIDIRoutingSetupManager::readRoutingSetupAndMakeCurrent(MIDIRoutingSetup* setup,
                                                             const QString& filePath,
                                                             QString* error)
{
    // Around the reader's own collector, which hands what it holds to this
    // one when the read ends.
    ReadMessageCollector readMessages;
    // Held before reading, so the inputs the reader adds stay silent until setCurrentRoutingSetup
    // releases them.
    setup->holdRoutingUntilCurrent();
    SetupFileReaderWriter* readerWriter = SetupFileReaderWriter::GetInstance();
    if (!readerWriter->readSetupFromDisk(setup, filePath)) {
        if (error)
            *error = readerWriter->getLastErrorString();
        // On failure the setup stays held and not current, and the caller decides what becomes of
        // it.
        return false;
    }
    setCurrentRoutingSetup(setup, true);
    // Messages collected during the read are posted only after the switch.
    readMessages.postCollected();
    return true;
}

void MIDIRoutingSetupManager::_currentRSModifiedChangedToSLOT(bool modified)
{
    emit currentRoutingSetupModifiedChangedTo(modified);
}

void MIDIRoutingSetupManager::_currentRSFilePathChangedToSLOT(QString filePath)
{
    emit currentRoutingSetupFilePathChangedTo(filePath);
}

MIDIRoutingSetup* getCurrentRoutingSetup()
{
    return MIDIRoutingSetupManager::GetInstance()->getCurrentRoutingSetup();
}
