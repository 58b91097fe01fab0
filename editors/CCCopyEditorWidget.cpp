/*
 * Edits the two controller numbers of a copy transform through a pair of controller combos whose
 * indexes are the stored bytes. The constructor builds the row, loads byte1 and byte2 into the
 * combos, then connects them. Each user choice goes through its slot straight to the transform,
 * and the slot checks the transform pointer first.
 */
#include "editors/CCCopyEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

CCCopyEditorWidget::CCCopyEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void CCCopyEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretches at both ends, with zero margins, keep the row centred.
    layout->addStretch(0);
    firstLabel = new QLabel(QStringLiteral("Copy"), this);
    layout->addWidget(firstLabel, 0, Qt::AlignVCenter);
    inputCombo = new QComboBox(this);
    layout->addWidget(inputCombo, 0, Qt::AlignVCenter);
    toLabel = new QLabel(QStringLiteral("To"), this);
    layout->addWidget(toLabel, 0, Qt::AlignVCenter);
    copyToCombo = new QComboBox(this);
    layout->addWidget(copyToCombo, 0, Qt::AlignVCenter);
    addControllerChoicesTo(inputCombo);
    addControllerChoicesTo(copyToCombo);
    layout->addStretch(0);
}

void CCCopyEditorWidget::_setWidgetValuesFromData()
{
    // The combo index is the controller number, so byte1 7 selects index 7.
    inputCombo->setCurrentIndex(transform->getByte1());
    copyToCombo->setCurrentIndex(transform->getByte2());
}

void CCCopyEditorWidget::_makeConnections()
{
    connect(inputCombo, &QComboBox::activated, this, &CCCopyEditorWidget::_inputCCNumActivatedSLOT);
    connect(copyToCombo, &QComboBox::activated, this,
            &CCCopyEditorWidget::_copyToCCNumActivatedSLOT);
}

void CCCopyEditorWidget::_inputCCNumActivatedSLOT(int index)
{
    if (transform) {
        transform->setByte1(BYTE(index & 0xFF));
    }
}

void CCCopyEditorWidget::_copyToCCNumActivatedSLOT(int index)
{
    if (transform) {
        transform->setByte2(BYTE(index & 0xFF));
    }
}
