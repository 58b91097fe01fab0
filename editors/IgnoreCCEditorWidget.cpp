/*
 * Gives the shared controller-choice editor the label "Ignore" and centred placement.
 */
#include "editors/IgnoreCCEditorWidget.h"

IgnoreCCEditorWidget::IgnoreCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : ControllerChoiceEditorWidget(mdt, QStringLiteral("Ignore"), RowPlacement::Centred, parent)
{
}
