#pragma once

#include "midi/MIDITypes.h"

#include <QWidget>

class ByteValueSlider;
class MIDIPatchInitializer;
class NoteNameCombo;
class QHBoxLayout;
class QLabel;
class ValueEntryLineEdit;

// "Send Note" [note] "With Velocity" [slider] [entry]: the note (byte1) and
// the velocity (byte2) of a "Note On" initializer. The note list writes but
// does not follow; slider and entry follow byte2. GUI thread only.
class NoteOnInitializerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    NoteOnInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent);

private slots:
    void _byte2ChangedToSLOT(BYTE newByte2);
    void _noteActivatedSLOT(int index);
    void _velocityEditingFinishedSLOT();

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIPatchInitializer* initializer;
    QHBoxLayout* layout = nullptr;
    QLabel* sendNoteLabel = nullptr;
    NoteNameCombo* noteCombo = nullptr;
    QLabel* withVelocityLabel = nullptr;
    ByteValueSlider* velocitySlider = nullptr;
    ValueEntryLineEdit* velocityEntry = nullptr;
};
