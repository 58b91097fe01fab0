#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QHBoxLayout;
class QLabel;
class ValueEntryLineEdit;

// "Transpose Notes By" [octaves] "Octave(s) and" [semitones] "Semitone(s)":
// int2 and int1 of a "Transpose" transform, each -127..127. Opens with the
// octave entry focused and selected; the entries write when their editing
// finishes and do not follow later changes. GUI thread only.
class NoteTransposerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    NoteTransposerEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _octavesTransposeEditingFinishedSLOT();
    void _semitonesTransposeEditingFinishedSLOT();

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();
    // Shows the error box, then puts the stored value back into the entry.
    void _refuseEntry(ValueEntryLineEdit* entry, const QString& text);

    // Empty once the transform is destroyed: hiding the closing dialog can
    // still finish an edit in an entry.
    QPointer<MIDIDataTransform> transform;
    QHBoxLayout* layout = nullptr;
    QLabel* transposeLabel = nullptr;
    ValueEntryLineEdit* octaveEntry = nullptr;
    QLabel* octavesLabel = nullptr;
    ValueEntryLineEdit* semitoneEntry = nullptr;
    QLabel* semitonesLabel = nullptr;
};
