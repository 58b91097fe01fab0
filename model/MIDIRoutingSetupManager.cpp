#include "model/MIDIRoutingSetupManager.h"

#include "model/MIDIRoutingSetup.h"
#include "model/ModelMetaTypes.h"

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
        // GAP: the file reader does not exist yet. Here it reads the file:
        // SetupFileReaderWriter::GetInstance()->readSetupFromDisk(setup, filePath);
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
