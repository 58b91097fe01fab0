#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class NoteNameCombo;
class QHBoxLayout;
class QLabel;

// "Converge All Notes On" [note]: the note (byte1) of a "Converge On Note"
// transform. The names follow the middle-C preference; the combo writes on
// the user's choice and does not follow later changes. GUI thread only.
class ConvergeOnNoteEditorWidget : public QWidget
{
    Q_OBJECT

public:
    ConvergeOnNoteEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _noteActivatedSLOT(int index);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    // Empty once the transform is destroyed.
    QPointer<MIDIDataTransform> transform;
    QHBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    NoteNameCombo* noteCombo = nullptr;
};
