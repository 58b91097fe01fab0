#pragma once

#include "midi/MIDITypes.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/ReceivedNotesSeen.h"

#include <QPointer>

class MIDIDataTransform;
class NoteFilter;

// The editor of a "Note Filter" transform: a keyboard of all 128 notes on
// which a filtered-out note's key is shown disabled. A click toggles a note,
// a drag toggles every key it crosses, the context menu enables or disables
// all notes or those below or above a key, and the notes reaching the filter
// are shown pressed and released. The keys follow the filter's own list.
// GUI thread only: the received notes are the filter's recorded note states,
// looked at on LiveDisplayNotifier's notice, once per event-loop turn.
class NoteFilterEditorWidget : public AllNotesKeyboardWidget
{
    Q_OBJECT

public:
    NoteFilterEditorWidget(MIDIDataTransform* transform, QWidget* parent);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void _notePressedSLOT(int noteNum, int velocity_notUsed);
    void _mapValueChangedToSLOT(BYTE noteNum, BYTE newValue);
    void _liveStateChangedSLOT();

private:
    void _initKeyEnabledStates();
    void _showKeyStateOf(int noteNum);

    // Empty once the transform is destroyed, or when it is no note filter.
    QPointer<NoteFilter> noteFilter;
    // The filter's received notes as this editor last showed them.
    ReceivedNotesSeen receivedNotesSeen;
};
