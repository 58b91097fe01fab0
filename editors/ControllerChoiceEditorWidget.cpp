/*
 * Builds a label and a controller combo, selects byte1 as the combo index, then connects the combo
 * so that a user choice writes byte1 back. A subclass supplies the label text and the placement.
 * The slot checks the transform before writing.
 */
#include "editors/ControllerChoiceEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

ControllerChoiceEditorWidget::ControllerChoiceEditorWidget(MIDIDataTransform* mdt,
                                                           const QString& text,
                                                           RowPlacement placement, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI(text, placement);
    _setWidgetValuesFromData();
    // Connections come last, after the combo exists and already shows the stored value.
    _makeConnections();
}

void ControllerChoiceEditorWidget::_buildUI(const QString& text, RowPlacement placement)
{
    const bool centred = placement == RowPlacement::Centred;
    layout = new QHBoxLayout(this);
    if (centred) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(0);
    }
    label = new QLabel(text, this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    ccCombo = new QComboBox(this);
    addControllerChoicesTo(ccCombo);
    layout->addWidget(ccCombo, 0, Qt::AlignVCenter);
    if (centred) {
        layout->addStretch(0);
    }
}

void ControllerChoiceEditorWidget::_setWidgetValuesFromData()
{
    // With byte1 5, the entry at index 5 is shown.
    ccCombo->setCurrentIndex(transform->getByte1());
}

void ControllerChoiceEditorWidget::_makeConnections()
{
    connect(ccCombo, &QComboBox::activated, this,
            &ControllerChoiceEditorWidget::_ccNumActivatedSLOT);
}

void ControllerChoiceEditorWidget::_ccNumActivatedSLOT(int index)
{
    if (transform) {
        // Masking to eight bits leaves any index 0..255 unchanged, so index 119 stores 119.
        transform->setByte1(BYTE(index & 0xFF));
    }
}
