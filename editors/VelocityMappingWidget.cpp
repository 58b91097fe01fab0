/*
 * Adds nothing to the value-map editor but its own class name.
 */
#include "editors/VelocityMappingWidget.h"

VelocityMappingWidget::VelocityMappingWidget(MIDIDataTransform* mdt, QWidget* parent)
    : ValueMapEditorWidget(mdt, parent)
{
}
