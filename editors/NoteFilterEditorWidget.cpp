/*
 * Turns the all-notes keyboard into the editor of a note filter. Clicks arrive as notePressed and
 * toggle the note in the filter; the filter's mapValueChangedTo then redraws that one key, so the
 * keys follow the model rather than the mouse. Drags toggle each key they cross, the context menu
 * calls the filter's bulk operations, and on the live notifier's notice the keys show the notes
 * received since the editor opened.
 */
#include "editors/NoteFilterEditorWidget.h"

#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIUtils.h"
#include "processing/TransformImplementations.h"
#include "widgets/KeyWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cstdlib>

NoteFilterEditorWidget::NoteFilterEditorWidget(MIDIDataTransform* transform, QWidget* parent)
    : AllNotesKeyboardWidget(parent), noteFilter(qobject_cast<NoteFilter*>(transform))
{
    indicateMousePresses(false);
    // This runs before the early return, so without a filter every key shows enabled.
    _initKeyEnabledStates();
    // This is connected even without a filter; the slot then does nothing.
    connect(this, &AllNotesKeyboardWidget::notePressed, this,
            &NoteFilterEditorWidget::_notePressedSLOT);
    if (!noteFilter) {
        return;
    }
    connect(noteFilter, &MIDIDataTransform::mapValueChangedTo, this,
            &NoteFilterEditorWidget::_mapValueChangedToSLOT);
    // Passes record the notes reaching the filter, on a receive thread or
    // inside the routing lock on the GUI thread; the keys follow once per
    // event-loop turn in which passes recorded something. Notes already
    // held when the editor opens are not shown, as no message showed them.
    receivedNotesSeen.startFrom(noteFilter->getReceivedNotes());
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &NoteFilterEditorWidget::_liveStateChangedSLOT);
}

void NoteFilterEditorWidget::_initKeyEnabledStates()
{
    for (int note = 0; note < 128; ++note) {
        _showKeyStateOf(note);
    }
}

void NoteFilterEditorWidget::_showKeyStateOf(int noteNum)
{
    if (KeyWidget* key = getKeyWidgetForNote(noteNum)) {
        key->showAsDisabled(noteFilter && noteFilter->isNoteBeingFilteredOut(BYTE(noteNum)));
    }
}

void NoteFilterEditorWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    auto* key = qobject_cast<KeyWidget*>(childAt(pos));
    auto* held = qobject_cast<KeyWidget*>(_getPressedKeyWidget());
    // Staying on the held key, or moving over a gap between keys, does nothing, so each key
    // toggles once per entry.
    if (!key || key == held) {
        return;
    }
    if (held) {
        const int from = held->getNoteNum();
        const int to = key->getNoteNum();
        // Adjacent keys need no filling. A fast move from note 60 to note 64 releases 60, toggles
        // 61, 62 and 63 in turn, then presses 64.
        if (std::abs(from - to) > 1) {
            _releaseKey();
            // Every key crossed in one move toggles once, in note order.
            const int low = qMin(from, to);
            const int high = qMax(from, to);
            for (int note = low + 1; note < high; ++note) {
                _pressKey(getKeyWidgetForNote(note), pos);
                _releaseKey();
            }
        }
    }
    // The key now under the mouse is pressed, which toggles it, and it becomes the held key for
    // the next move.
    _pressKey(key, pos);
}

void NoteFilterEditorWidget::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    QAction* enableAll = menu->addAction(QStringLiteral("Enable All Notes"));
    QAction* disableAll = menu->addAction(QStringLiteral("Disable All Notes"));
    if (noteFilter) {
        connect(enableAll, &QAction::triggered, noteFilter, &NoteFilter::acceptAllNotes);
        connect(disableAll, &QAction::triggered, noteFilter, &NoteFilter::filterOutAllNotes);
    }

    QAction* below = nullptr;
    QAction* above = nullptr;
    // The note stays -1 only when no key is under the cursor; below and above are then null and
    // can never be chosen.
    int note = -1;
    if (auto* key = qobject_cast<KeyWidget*>(childAt(event->pos()))) {
        note = key->getNoteNum();
        const QString name = QString::fromLatin1(getMIDINoteName(BYTE(note)));
        menu->addSeparator();
        below = menu->addAction(QStringLiteral("Disable Notes Below ") + name);
        above = menu->addAction(QStringLiteral("Disable Notes Above ") + name);
    }

    // This editor, and the menu with it, may go while the menu runs (the
    // transform destroyed, its dialog closed).
    QPointer<QMenu> guard = menu;
    QAction* chosen = menu->exec(event->globalPos());
    if (!guard) {
        return;
    }
    // A dismissed menu returns null and matches neither action; "Enable All" and "Disable All"
    // have already run through their connections during exec.
    if (noteFilter && chosen && chosen == below) {
        noteFilter->filterOutNotesBelow(BYTE(note));
    } else if (noteFilter && chosen && chosen == above) {
        noteFilter->filterOutNotesAbove(BYTE(note));
    }
    // A new menu is built for each event, so it is detached and freed here rather than kept as a
    // child of the editor.
    menu->setParent(nullptr);
    menu->deleteLater();
}

void NoteFilterEditorWidget::_notePressedSLOT(int noteNum, int /*velocity_notUsed*/)
{
    if (noteFilter) {
        // The key is redrawn only when the filter reports the change through mapValueChangedTo.
        noteFilter->toggleNoteAcceptance(BYTE(noteNum));
    }
}

void NoteFilterEditorWidget::_mapValueChangedToSLOT(BYTE noteNum, BYTE /*newValue*/)
{
    // The new value is not used: the key state is read back from the filter itself.
    _showKeyStateOf(noteNum);
}

void NoteFilterEditorWidget::_liveStateChangedSLOT()
{
    if (!noteFilter) {
        return;
    }
    // The callback gets a note and its velocity. Above 0, the key is shown pressed with that
    // velocity; at 0, it is shown released, with -1 passed instead of a velocity.
    receivedNotesSeen.showChanges(noteFilter->getReceivedNotes(), [this](int note, BYTE velocity) {
        if (KeyWidget* key = getKeyWidgetForNote(note)) {
            key->showAsPressed(velocity > 0, velocity > 0 ? int(velocity) : -1);
        }
    });
}
