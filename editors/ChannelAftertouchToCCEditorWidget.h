#pragma once

#include "editors/ControllerChoiceEditorWidget.h"

// "Copy Channel Aftertouch Pressure To" [CC0..CC119]: the controller that a
// "Channel Aftertouch To CC" transform copies the pressure to (byte1). GUI
// thread only.
class ChannelAftertouchToCCEditorWidget : public ControllerChoiceEditorWidget
{
    Q_OBJECT

public:
    ChannelAftertouchToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);
};
