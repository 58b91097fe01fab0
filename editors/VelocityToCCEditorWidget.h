#pragma once

#include "editors/ControllerChoiceEditorWidget.h"

// "Copy Note Velocity To" [CC0..CC119]: the controller that a "Velocity To
// CC" transform sends note velocities as (byte1). GUI thread only.
class VelocityToCCEditorWidget : public ControllerChoiceEditorWidget
{
    Q_OBJECT

public:
    VelocityToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);
};
