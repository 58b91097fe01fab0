/*
 * Reuses the velocity-to-CC controller chooser and only replaces its leading label text.
 */
#include "editors/VelocityFromCCEditorWidget.h"

#include <QLabel>

VelocityFromCCEditorWidget::VelocityFromCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : VelocityToCCEditorWidget(mdt, parent)
{
    label->setText(QStringLiteral("Set Note Velocity From"));
}
