#include "midi/StatusManager.h"

StatusManager* StatusManager::GetInstance()
{
    static StatusManager* instance = new StatusManager;
    return instance;
}

void StatusManager::postErrorMessage(const QString& message)
{
    emit errorMessagePosted(message);
}

void StatusManager::postWarningMessage(const QString& message)
{
    emit warningMessagePosted(message);
}

void StatusManager::postStatusMessage(const QString& message, int timeOut)
{
    emit statusMessagePosted(message);
    emit statusMessagePosted(message, timeOut);
}

void postErrorMessage(const QString& message)
{
    StatusManager::GetInstance()->postErrorMessage(message);
}

void postWarningMessage(const QString& message)
{
    StatusManager::GetInstance()->postWarningMessage(message);
}

void postStatusMessage(const QString& message, int timeOut)
{
    StatusManager::GetInstance()->postStatusMessage(message, timeOut);
}
