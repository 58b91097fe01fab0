/*
 * Creates one never-freed notifier on first call and re-emits each announced key to its listeners.
 */
#include "midi/AppPrefsChangeNotifier.h"

AppPrefsChangeNotifier* AppPrefsChangeNotifier::GetInstance()
{
    static AppPrefsChangeNotifier* instance = new AppPrefsChangeNotifier;
    return instance;
}

void AppPrefsChangeNotifier::prefValueChangeNotify(const QString& key)
{
    emit prefValueChanged(key);
}
