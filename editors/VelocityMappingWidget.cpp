#include "editors/VelocityMappingWidget.h"

#include "editors/TransformEditors.h"
#include "model/MIDIDataTransform.h"
#include "widgets/LabeledValueMappingWidget.h"

#include <QVBoxLayout>

VelocityMappingWidget::VelocityMappingWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void VelocityMappingWidget::_buildUI()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mappingWidget =
        new LabeledValueMappingWidget(0, 127, this, QStringLiteral("In"), QStringLiteral("Out"));
    layout->addWidget(mappingWidget, 0);
}

void VelocityMappingWidget::_setWidgetValuesFromData()
{
    for (int index = 0; index < 128; ++index) {
        mappingWidget->setValueAt(index, transform->getMapValueAt(BYTE(index)));
    }
}

void VelocityMappingWidget::_makeConnections()
{
    connect(transform, &MIDIDataTransform::mapValueChangedTo, this,
            &VelocityMappingWidget::_mdtValueChangedSLOT);
    // Raised during a pass: the highlight trails the stream, never runs in it.
    connect(transform, &MIDIDataTransform::lastValueReceived, this,
            &VelocityMappingWidget::_lastValueReceivedSLOT, Qt::QueuedConnection);
    connect(mappingWidget, &LabeledValueMappingWidget::valueChanged, this,
            &VelocityMappingWidget::_valueChangedSLOT);
    connect(mappingWidget, &LabeledValueMappingWidget::contextMenuRequestedAtGlobalPos, this,
            &VelocityMappingWidget::_contextMenuReqSlot);
}

void VelocityMappingWidget::_valueChangedSLOT(int index, int newValue)
{
    if (transform) {
        transform->setMapValueAt(BYTE(index & 0xFF), BYTE(newValue & 0xFF));
    }
}

void VelocityMappingWidget::_mdtValueChangedSLOT(BYTE in, BYTE out)
{
    mappingWidget->setValueAt(in, out);
}

void VelocityMappingWidget::_lastValueReceivedSLOT(unsigned char val)
{
    mappingWidget->highlightValue(val);
}

void VelocityMappingWidget::_contextMenuReqSlot(const QPoint& globalPos)
{
    if (transform) {
        doContextMenuForTransformAtGlobalPos(transform, globalPos, this);
    }
}
