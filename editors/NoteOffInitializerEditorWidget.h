#pragma once

#include <QWidget>

class MIDIPatchInitializer;
class NoteNameCombo;
class QHBoxLayout;
class QLabel;

// "Turn Off Note" [note]: the note (byte1) of a "Note Off" initializer. The
// list writes on every choice and does not follow. GUI thread only.
class NoteOffInitializerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    NoteOffInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent);

private slots:
    void _noteActivatedSLOT(int index);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIPatchInitializer* initializer;
    QHBoxLayout* layout = nullptr;
    QLabel* turnOffNoteLabel = nullptr;
    NoteNameCombo* noteCombo = nullptr;
};
