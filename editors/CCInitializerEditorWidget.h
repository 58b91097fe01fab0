#pragma once

#include "midi/MIDITypes.h"

#include <QWidget>

class ByteValueSlider;
class MIDIPatchInitializer;
class QComboBox;
class QHBoxLayout;
class QLabel;
class ValueEntryLineEdit;

// "Send" [CC0..CC119] "With Value" [slider] [entry]: the controller (byte1)
// and the value (byte2) of a "CC" initializer. The controller list writes
// but does not follow; slider and entry follow byte2 from the model, which
// is how they keep each other in step. GUI thread only.
class CCInitializerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    CCInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent);

private slots:
    void _byte2ChangedToSLOT(BYTE newByte2);
    void _ccActivatedSLOT(int index);
    void _valueEditingFinishedSLOT();

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIPatchInitializer* initializer;
    QHBoxLayout* layout = nullptr;
    QLabel* sendLabel = nullptr;
    QComboBox* ccCombo = nullptr;
    QLabel* withValueLabel = nullptr;
    ByteValueSlider* valueSlider = nullptr;
    ValueEntryLineEdit* valueEntry = nullptr;
};
