#pragma once

#include "editors/ControllerChoiceEditorWidget.h"

// "Ignore" [CC0..CC119]: the controller that an "Ignore CC" transform
// removes (byte1). GUI thread only.
class IgnoreCCEditorWidget : public ControllerChoiceEditorWidget
{
    Q_OBJECT

public:
    IgnoreCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);
};
