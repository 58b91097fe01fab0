#pragma once

#include "widgets/ShrinkableDropShadowLabel.h"

#include <QPointer>

class BaseMIDIObject;
class QLineEdit;

// The name of an input, output or patch, elided in the middle and following
// the object's renames. A double-click, or a name-edit request for the object
// through EditRequestManager, lays a line edit over the label; Return or
// leaving the editor renames the object, Escape leaves the name as it was.
// Presses it does not use reach its parent. GUI thread only.
class MIDIObjNameLabel : public ShrinkableDropShadowLabel
{
    Q_OBJECT

public:
    MIDIObjNameLabel(BaseMIDIObject* obj, QWidget* parent = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void _editorFinishedSLOT();
    void _nameEditRequestedSLOT(QObject* obj);

private:
    void _editNameInPlace();
    void _cleanupNameEditor();

    // Owned by the model; the label's owner goes with the object, the guard
    // only keeps a late focus change from renaming a deleted object.
    QPointer<BaseMIDIObject> object;
    QLineEdit* editor = nullptr;
    // Only the first finish of an open editor counts: hiding a focused editor
    // finishes it a second time.
    bool finished = false;
};
