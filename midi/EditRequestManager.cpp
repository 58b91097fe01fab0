/*
 * Hands out one never-freed relay that re-emits edit and name-edit requests for an object to
 * whatever is connected.
 */
#include "midi/EditRequestManager.h"

EditRequestManager* EditRequestManager::GetInstance()
{
    static EditRequestManager* instance = new EditRequestManager;
    return instance;
}

void EditRequestManager::requestObjectEdit(QObject* obj)
{
    emit objectEditRequested(obj);
}

void EditRequestManager::requestObjectNameEdit(QObject* obj)
{
    emit objectNameEditRequested(obj);
}
