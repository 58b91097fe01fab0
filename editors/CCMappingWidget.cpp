/*
 * Adds a controller choice above the value-map editor inherited from ValueMapEditorWidget, which
 * has already built its layout and holds the transform when this constructor runs. Only byte1 is
 * handled here, and the user's pick goes through a null-checked slot.
 */
#include "editors/CCMappingWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CCMappingWidget::CCMappingWidget(MIDIDataTransform* mdt, QWidget* parent)
    : ValueMapEditorWidget(mdt, parent)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void CCMappingWidget::_buildUI()
{
    // The header row goes above the graph, 10 pixels apart.
    headerLayout = new QHBoxLayout;
    // Index 0 puts the header first; the outer layout takes over the parentless headerLayout.
    layout->insertLayout(0, headerLayout, 0);
    layout->insertSpacing(1, 10);
    remapLabel = new QLabel(QStringLiteral("Remap Values For"), this);
    headerLayout->addWidget(remapLabel, 0, Qt::AlignVCenter);
    ccCombo = new QComboBox(this);
    addControllerChoicesTo(ccCombo);
    headerLayout->addWidget(ccCombo, 0, Qt::AlignVCenter);
    headerLayout->addStretch(0);
}

void CCMappingWidget::_setWidgetValuesFromData()
{
    ccCombo->setCurrentIndex(transform->getByte1());
}

void CCMappingWidget::_makeConnections()
{
    connect(ccCombo, &QComboBox::activated, this, &CCMappingWidget::_ccSelActivatedSLOT);
}

void CCMappingWidget::_ccSelActivatedSLOT(int newCCNum)
{
    if (transform) {
        transform->setByte1(BYTE(newCCNum & 0xFF));
    }
}
