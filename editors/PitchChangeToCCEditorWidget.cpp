#include "editors/PitchChangeToCCEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

PitchChangeToCCEditorWidget::PitchChangeToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void PitchChangeToCCEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    label = new QLabel(QStringLiteral("Copy Pitch Change To"), this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    ccCombo = new QComboBox(this);
    addControllerChoicesTo(ccCombo);
    layout->addWidget(ccCombo, 0, Qt::AlignVCenter);
}

void PitchChangeToCCEditorWidget::_setWidgetValuesFromData()
{
    ccCombo->setCurrentIndex(transform->getByte1());
}

void PitchChangeToCCEditorWidget::_makeConnections()
{
    connect(ccCombo, &QComboBox::activated, this,
            &PitchChangeToCCEditorWidget::_ccNumActivatedSLOT);
}

void PitchChangeToCCEditorWidget::_ccNumActivatedSLOT(int index)
{
    if (transform) {
        transform->setByte1(BYTE(index & 0xFF));
    }
}
