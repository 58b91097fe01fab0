#ifndef PLEXWYN_MIDI_APPPREFSCHANGENOTIFIER_H
#define PLEXWYN_MIDI_APPPREFSCHANGENOTIFIER_H

#include <QObject>
#include <QString>

// Announces every preference write. Listeners run directly on the GUI thread
// after the value is stored, so they read the new value.
class AppPrefsChangeNotifier : public QObject
{
    Q_OBJECT

public:
    // Made on first use, never deleted.
    static AppPrefsChangeNotifier* GetInstance();

    void prefValueChangeNotify(const QString& key);

signals:
    void prefValueChanged(QString prefKey);

private:
    AppPrefsChangeNotifier() = default;
};

#endif // PLEXWYN_MIDI_APPPREFSCHANGENOTIFIER_H
