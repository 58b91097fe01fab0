#include "editors/CCMappingWidget.h"

#include "editors/EditorControls.h"
#include "editors/TransformEditors.h"
#include "model/MIDIDataTransform.h"
#include "widgets/LabeledValueMappingWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CCMappingWidget::CCMappingWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void CCMappingWidget::_buildUI()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    headerLayout = new QHBoxLayout;
    layout->addLayout(headerLayout, 0);
    remapLabel = new QLabel(QStringLiteral("Remap Values For"), this);
    headerLayout->addWidget(remapLabel, 0, Qt::AlignVCenter);
    layout->addSpacing(10);
    ccCombo = new QComboBox(this);
    addControllerChoicesTo(ccCombo);
    headerLayout->addWidget(ccCombo, 0, Qt::AlignVCenter);
    headerLayout->addStretch(0);
    mappingWidget =
        new LabeledValueMappingWidget(0, 127, this, QStringLiteral("In"), QStringLiteral("Out"));
    layout->addWidget(mappingWidget, 0);
}

void CCMappingWidget::_setWidgetValuesFromData()
{
    ccCombo->setCurrentIndex(transform->getByte1());
    for (int index = 0; index < 128; ++index) {
        mappingWidget->setValueAt(index, transform->getMapValueAt(BYTE(index)));
    }
}

void CCMappingWidget::_makeConnections()
{
    connect(transform, &MIDIDataTransform::mapValueChangedTo, this,
            &CCMappingWidget::_mdtValueChangedSLOT);
    // Raised during a pass: the highlight trails the stream, never runs in it.
    connect(transform, &MIDIDataTransform::lastValueReceived, this,
            &CCMappingWidget::_lastValueReceivedSLOT, Qt::QueuedConnection);
    connect(ccCombo, &QComboBox::activated, this, &CCMappingWidget::_ccSelActivatedSLOT);
    connect(mappingWidget, &LabeledValueMappingWidget::valueChanged, this,
            &CCMappingWidget::_valueChangedSLOT);
    connect(mappingWidget, &LabeledValueMappingWidget::contextMenuRequestedAtGlobalPos, this,
            &CCMappingWidget::_contextMenuReqSlot);
}

void CCMappingWidget::_ccSelActivatedSLOT(int newCCNum)
{
    if (transform) {
        transform->setByte1(BYTE(newCCNum & 0xFF));
    }
}

void CCMappingWidget::_valueChangedSLOT(int index, int newValue)
{
    if (transform) {
        transform->setMapValueAt(BYTE(index & 0xFF), BYTE(newValue & 0xFF));
    }
}

void CCMappingWidget::_mdtValueChangedSLOT(BYTE in, BYTE out)
{
    mappingWidget->setValueAt(in, out);
}

void CCMappingWidget::_lastValueReceivedSLOT(unsigned char val)
{
    mappingWidget->highlightValue(val);
}

void CCMappingWidget::_contextMenuReqSlot(const QPoint& globalPos)
{
    if (transform) {
        doContextMenuForTransformAtGlobalPos(transform, globalPos, this);
    }
}
