#pragma once

#include "midi/MIDITypes.h"

#include <QWidget>

class ByteValueSlider;
class MIDIPatchInitializer;
class QHBoxLayout;
class QLabel;
class ValueEntryLineEdit;

// "Send Volume" [slider] [entry]: the volume value (byte2) of a "Volume"
// initializer; its controller number (byte1) is not shown. Slider and entry
// follow byte2. GUI thread only.
class VolumeInitializerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    VolumeInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent);

private slots:
    void _byte2ChangedToSLOT(BYTE newByte2);
    void _volumeEditingFinishedSLOT();

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIPatchInitializer* initializer;
    QHBoxLayout* layout = nullptr;
    QLabel* sendVolumeLabel = nullptr;
    ByteValueSlider* volumeSlider = nullptr;
    ValueEntryLineEdit* volumeEntry = nullptr;
};
