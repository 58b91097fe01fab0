#include "editors/IgnoreCCEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

IgnoreCCEditorWidget::IgnoreCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void IgnoreCCEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    label = new QLabel(QStringLiteral("Ignore"), this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    ccCombo = new QComboBox(this);
    addControllerChoicesTo(ccCombo);
    layout->addWidget(ccCombo, 0, Qt::AlignVCenter);
    layout->addStretch(0);
}

void IgnoreCCEditorWidget::_setWidgetValuesFromData()
{
    ccCombo->setCurrentIndex(transform->getByte1());
}

void IgnoreCCEditorWidget::_makeConnections()
{
    connect(ccCombo, &QComboBox::activated, this, &IgnoreCCEditorWidget::_ccNumActivatedSLOT);
}

void IgnoreCCEditorWidget::_ccNumActivatedSLOT(int index)
{
    if (transform) {
        transform->setByte1(BYTE(index & 0xFF));
    }
}
