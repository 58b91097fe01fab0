#pragma once

#include <QWidget>

class MIDIPatchInitializer;
class QHBoxLayout;
class QLabel;
class QSlider;
class QVBoxLayout;
class ValueEntryLineEdit;

// "Send Pitch Bend Value Of" [slider] [entry], with a note on the range
// below: the bend value (int1, 0..16383, 8192 no bend) of a "Pitch Bend"
// initializer. Slider and entry follow int1. GUI thread only.
class PitchBendInitializerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    PitchBendInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent);

private slots:
    void _int1ChangedToSLOT(int newInt1);
    void _pbValueEditingFinishedSLOT();

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIPatchInitializer* initializer;
    QVBoxLayout* layout = nullptr;
    QHBoxLayout* rowLayout = nullptr;
    QLabel* sendLabel = nullptr;
    QSlider* pbSlider = nullptr;
    ValueEntryLineEdit* pbEntry = nullptr;
    QLabel* rangeLabel = nullptr;
};
