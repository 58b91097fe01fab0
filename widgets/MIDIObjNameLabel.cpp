/*
 * Shows an object's name and lays a QLineEdit over it to rename it. editingFinished, FocusOut and
 * Escape all end an edit, but the finished flag lets only the first count, and _cleanupNameEditor
 * tears the editor down before nulling the pointer that the other methods test.
 */
#include "widgets/MIDIObjNameLabel.h"

#include "midi/EditRequestManager.h"
#include "model/BaseMIDIObject.h"
#include "model/SetupCapacity.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

MIDIObjNameLabel::MIDIObjNameLabel(BaseMIDIObject* obj, QWidget* parent)
    : ShrinkableDropShadowLabel(parent), object(obj)
{
    ShrinkableLabel::setText(obj->getName());
    setTextElideMode(Qt::ElideMiddle);
    connect(obj, &BaseMIDIObject::nameChangedTo, this, &ShrinkableLabel::setText);
    connect(EditRequestManager::GetInstance(), &EditRequestManager::objectNameEditRequested, this,
            &MIDIObjNameLabel::_nameEditRequestedSLOT);
}

void MIDIObjNameLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted so the double-click stops here.
    event->accept();
    _editNameInPlace();
}

bool MIDIObjNameLabel::eventFilter(QObject* watched, QEvent* event)
{
    // Events for other objects, or once the editor is gone, go to the base filter.
    if (watched != editor || !editor) {
        return ShrinkableDropShadowLabel::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving the editor commits, as Return does; Qt 6 reports no
        // editingFinished on focus loss when the text is unchanged. The
        // editor's own context menu takes the focus only for a moment.
        const auto* focusEvent = static_cast<QFocusEvent*>(event);
        const QWidget* popup = QApplication::activePopupWidget();
        // Only a pop-up whose parent is the editor keeps the edit open; any other focus loss
        // commits.
        const bool ownPopup = focusEvent->reason() == Qt::PopupFocusReason && popup &&
                              popup->parentWidget() == editor;
        if (!ownPopup) {
            _editorFinishedSLOT();
        }
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Set before cleanup so the finish caused by hiding the editor renames nothing; returning
        // true keeps Escape from the editor.
        finished = true;
        _cleanupNameEditor();
        return true;
    }
    return false;
}

void MIDIObjNameLabel::_editorFinishedSLOT()
{
    if (finished) {
        return;
    }
    finished = true;
    // Read before cleanup hides and drops the editor.
    const QString newName = editor ? editor->text() : QString();
    if (editor && object) {
        object->setName(newName);
    }
    _cleanupNameEditor();
}

void MIDIObjNameLabel::_nameEditRequestedSLOT(QObject* obj)
{
    // The null test stops a null request from matching an object already deleted, whose guard also
    // reads null.
    if (obj && obj == object.data()) {
        _editNameInPlace();
    }
}

void MIDIObjNameLabel::_editNameInPlace()
{
    if (!object) {
        return;
    }
    if (editor) {
        // One editor at a time: a second request brings the open one back.
        editor->setFocus();
        editor->selectAll();
        return;
    }
    // Cleared for this editor; the previous one left it true.
    finished = false;
    editor = new QLineEdit(object->getName(), this);
    // A longer name would make a setup that saves but never opens again.
    editor->setMaxLength(SetupCapacity::maxNameLength());
    editor->setFont(font());
    // Same size and origin as the label, so it covers the text exactly.
    editor->setFixedSize(size());
    editor->move(0, 0);
    editor->selectAll();
    editor->installEventFilter(this);
    connect(editor, &QLineEdit::editingFinished, this, &MIDIObjNameLabel::_editorFinishedSLOT);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void MIDIObjNameLabel::_cleanupNameEditor()
{
    if (!editor) {
        return;
    }
    QLineEdit* closing = editor;
    // Hiding may send FocusOut and editingFinished back here; finished is already true, so they do
    // nothing.
    closing->hide();
    closing->removeEventFilter(this);
    // Cut off after the hide so no later signal of this editor reaches the label.
    closing->disconnect(this);
    closing->setParent(nullptr);
    // Deleted later, not now, since this can run inside the editor's own event delivery.
    closing->deleteLater();
    editor = nullptr;
}
