#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

class MIDIDataTransform;
class MIDIDataTransformEditorDialog;
class QDialog;

// Keeps at most one open editor dialog per transform: editing a transform
// opens its dialog at the position the transform remembers (unless no screen
// shows that place any more), or brings the open one to the front. A dialog
// goes when it is closed, when its transform is destroyed, and with
// closeAllTransformEditors() (Shift held while any dialog closes, or the main
// window closing). GUI thread only.
class TransformDialogManager : public QObject
{
    Q_OBJECT

public:
    static TransformDialogManager* GetInstance();

    bool hasEditorForTransform(MIDIDataTransform* mdt) const;
    QDialog* getEditorForTransform(MIDIDataTransform* mdt) const; // null when none

public slots:
    void editMIDIDataTransform(MIDIDataTransform* mdt);
    void closeAllTransformEditors();

private slots:
    void _mdtDestroyedSLOT(QObject* mdt);
    void _dialogClosedSLOT(MIDIDataTransform* transformObj);

private:
    TransformDialogManager() = default;

    void _registerDialog(MIDIDataTransform* mdt, MIDIDataTransformEditorDialog* dialog);
    void _unregisterDialog(MIDIDataTransform* mdt, MIDIDataTransformEditorDialog* dialog);

    QHash<MIDIDataTransform*, QDialog*> transformDialogs;
    // The connections made at registration, and each transform's address as
    // the QObject that destroyed() reports (taken while it was alive).
    QHash<MIDIDataTransform*, QList<QMetaObject::Connection>> dialogConnections;
    QHash<QObject*, MIDIDataTransform*> transformsByObject;
};
