/*
 * Passes only its sentence label and the Centred placement; ControllerChoiceEditorWidget does all
 * building, loading and writing of byte1.
 */
#include "editors/ChannelAftertouchToCCEditorWidget.h"

ChannelAftertouchToCCEditorWidget::ChannelAftertouchToCCEditorWidget(MIDIDataTransform* mdt,
                                                                     QWidget* parent)
    : ControllerChoiceEditorWidget(mdt, QStringLiteral("Copy Channel Aftertouch Pressure To"),
                                   RowPlacement::Centred, parent)
{
}
