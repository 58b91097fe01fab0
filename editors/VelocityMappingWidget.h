#pragma once

#include "editors/ValueMapEditorWidget.h"

// The value-map graph of a "Velocity Map" transform: its 128 entries, drawn
// by the user, following every change of the map and highlighting the
// velocity mapped last; its context menu offers the whole-map operations.
// GUI thread only.
class VelocityMappingWidget : public ValueMapEditorWidget
{
    Q_OBJECT

public:
    VelocityMappingWidget(MIDIDataTransform* mdt, QWidget* parent);
};
