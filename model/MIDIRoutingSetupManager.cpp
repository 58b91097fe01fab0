#include "model/MIDIRoutingSetupManager.h"

#include "midi/StatusManager.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ModelMetaTypes.h"
#include "model/SetupFileReaderWriter.h"

MIDIRoutingSetupManager* MIDIRoutingSetupManager::GetInstance()
{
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
        disconnect(old, &BaseMIDIObject::modifiedChangedTo, this,
                   &MIDIRoutingSetupManager::_currentRSModifiedChangedToSLOT);
        disconnect(old, &MIDIRoutingSetup::filePathChangedTo, this,
                   &MIDIRoutingSetupManager::_currentRSFilePathChangedToSLOT);
        old->setParent(nullptr);
        if (deleteOld) {
            // A setup given up routes nothing more, even before the event
            // loop gets to deleting it.
            old->_stopRouting();
            old->deleteLater();
        }
    }
    currentRoutingSetup = setup;
    if (!setup)
        return;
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
    if (!filePath.isEmpty()) {
        // The caller gets a setup in any case; one whose file could not be
        // read stays empty and without a path, so nothing overwrites that
        // file, and the user is told why.
        SetupFileReaderWriter* readerWriter = SetupFileReaderWriter::GetInstance();
        if (!readerWriter->readSetupFromDisk(setup, filePath))
            postErrorMessage(readerWriter->getLastErrorString());
    }
    if (makeCurrent)
        setCurrentRoutingSetup(setup, true);
    return setup;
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
