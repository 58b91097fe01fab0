/*
 * Sends posted errors and warnings either to the catcher set by the innermost live
 * PostCatcherScope or out as signals from the single instance. Status texts always go out as
 * signals. The free functions forward to that instance.
 */
#include "midi/StatusManager.h"

StatusManager* StatusManager::GetInstance()
{
    static StatusManager* instance = new StatusManager;
    return instance;
}

StatusManager::PostCatcher StatusManager::postCatcher = nullptr;

// The catcher in force is saved before it is replaced, so the destructor can restore it when
// nested scopes unwind.
StatusManager::PostCatcherScope::PostCatcherScope(PostCatcher catcher) : previous(postCatcher)
{
    postCatcher = catcher;
}

StatusManager::PostCatcherScope::~PostCatcherScope()
{
    postCatcher = previous;
}

void StatusManager::postErrorMessage(const QString& message)
{
    // A catcher that returns false lets the message through to the signal, just as if no catcher
    // were set.
    if (postCatcher && postCatcher(true, message))
        return;
    emit errorMessagePosted(message);
}

void StatusManager::postWarningMessage(const QString& message)
{
    if (postCatcher && postCatcher(false, message))
        return;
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
