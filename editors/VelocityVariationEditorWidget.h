#pragma once

#include "midi/MIDITypes.h"

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class NoWheelComboBox;
class QHBoxLayout;
class QLabel;
class ValueEntryLineEdit;

// "Vary Note Velocities By" [amount] [Above|Below|Above & Below] "The
// Initial Velocities": the amount (byte1) and the kind of variation (byte2)
// of a "Velocity Variation" transform. Both controls follow the transform's
// bytes. GUI thread only.
class VelocityVariationEditorWidget : public QWidget
{
    Q_OBJECT

public:
    VelocityVariationEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _variationTypeActivatedSLOT(int index);
    void _variationEditingFinishedSLOT();
    void _byte1ChangedToSLOT(BYTE newByte1);
    void _byte2ChangedToSLOT(BYTE newByte2);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    // Empty once the transform is destroyed.
    QPointer<MIDIDataTransform> transform;
    QHBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    ValueEntryLineEdit* amountEntry = nullptr;
    NoWheelComboBox* typeCombo = nullptr;
    QLabel* trailingLabel = nullptr;
};
