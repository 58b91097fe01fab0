#pragma once

#include "editors/ControllerChoiceEditorWidget.h"

// "Copy Pitch Change To" [CC0..CC119]: the controller that a "Pitch Change To
// CC" transform copies pitch changes to (byte1). Unlike its siblings the row
// keeps the default margins and sits at the left. GUI thread only.
class PitchChangeToCCEditorWidget : public ControllerChoiceEditorWidget
{
    Q_OBJECT

public:
    PitchChangeToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);
};
