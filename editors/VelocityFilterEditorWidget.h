#pragma once

#include "midi/MIDITypes.h"

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class NoWheelComboBox;
class QHBoxLayout;
class QLabel;
class ValueEntryLineEdit;

// "Ignore Notes With Velocities" [Below|Above] [threshold]: the direction
// (byte2: 0 below, 1 above) and the threshold (byte1) of a "Velocity Filter"
// transform. Both controls follow the transform's bytes. GUI thread only.
class VelocityFilterEditorWidget : public QWidget
{
    Q_OBJECT

public:
    VelocityFilterEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _aboveOrBelowActivatedSLOT(int index);
    void _velEditingFinishedSLOT();
    void _byte1ChangedToSLOT(BYTE newByte1);
    void _byte2ChangedToSLOT(BYTE newByte2);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    // Empty once the transform is destroyed: hiding the closing dialog can
    // still finish an edit in the entry.
    QPointer<MIDIDataTransform> transform;
    QHBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    NoWheelComboBox* aboveOrBelowCombo = nullptr;
    ValueEntryLineEdit* velocityEntry = nullptr;
};
