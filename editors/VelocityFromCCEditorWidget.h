#pragma once

#include "editors/VelocityToCCEditorWidget.h"

// "Set Note Velocity From" [CC0..CC119]: the controller whose value becomes
// the velocity (byte1) of a "Velocity From CC" transform. The remembered
// controller value (byte2) is neither shown nor written. GUI thread only.
class VelocityFromCCEditorWidget : public VelocityToCCEditorWidget
{
    Q_OBJECT

public:
    VelocityFromCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);
};
