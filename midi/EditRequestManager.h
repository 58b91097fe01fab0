#ifndef PLEXWYN_MIDI_EDITREQUESTMANAGER_H
#define PLEXWYN_MIDI_EDITREQUESTMANAGER_H

#include <QObject>

// Carries requests from the model to the views, such as "let the user name
// this new object now". Stores nothing. GUI thread only.
class EditRequestManager : public QObject
{
    Q_OBJECT

public:
    // Made on first call, never deleted.
    static EditRequestManager* GetInstance();

    void requestObjectEdit(QObject* obj);
    void requestObjectNameEdit(QObject* obj);

signals:
    void objectEditRequested(QObject* obj);
    void objectNameEditRequested(QObject* obj);

private:
    EditRequestManager() = default;
};

#endif // PLEXWYN_MIDI_EDITREQUESTMANAGER_H
