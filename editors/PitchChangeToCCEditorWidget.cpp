/*
 * All editing lives in ControllerChoiceEditorWidget; this supplies only the row's label text and
 * plain placement.
 */
#include "editors/PitchChangeToCCEditorWidget.h"

PitchChangeToCCEditorWidget::PitchChangeToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : ControllerChoiceEditorWidget(mdt, QStringLiteral("Copy Pitch Change To"), RowPlacement::Plain,
                                   parent)
{
}
