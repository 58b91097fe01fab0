/*
 * A controller chooser with a fixed caption and a centred row; the base class does everything
 * else.
 */
#include "editors/VelocityToCCEditorWidget.h"

VelocityToCCEditorWidget::VelocityToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : ControllerChoiceEditorWidget(mdt, QStringLiteral("Copy Note Velocity To"),
                                   RowPlacement::Centred, parent)
{
}
