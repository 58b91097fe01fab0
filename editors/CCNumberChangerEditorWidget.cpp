/*
 * Edits a transform that turns one controller number into another, with one combo for the incoming
 * number (byte1) and one for the number it becomes (byte2). The constructor builds the row,
 * selects the stored bytes as combo indexes, then connects the combos. Each activation writes its
 * byte through a slot that first checks the transform still exists.
 */
#include "editors/CCNumberChangerEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

CCNumberChangerEditorWidget::CCNumberChangerEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void CCNumberChangerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    firstLabel = new QLabel(QStringLiteral("Change"), this);
    layout->addWidget(firstLabel, 0, Qt::AlignVCenter);
    inputCombo = new QComboBox(this);
    layout->addWidget(inputCombo, 0, Qt::AlignVCenter);
    toLabel = new QLabel(QStringLiteral("To"), this);
    layout->addWidget(toLabel, 0, Qt::AlignVCenter);
    outputCombo = new QComboBox(this);
    layout->addWidget(outputCombo, 0, Qt::AlignVCenter);
    addControllerChoicesTo(inputCombo);
    addControllerChoicesTo(outputCombo);
    layout->addStretch(0);
}

void CCNumberChangerEditorWidget::_setWidgetValuesFromData()
{
    // Indexes equal the stored numbers, so byte1 64 and byte2 65 select entries 64 and 65.
    inputCombo->setCurrentIndex(transform->getByte1());
    outputCombo->setCurrentIndex(transform->getByte2());
}

void CCNumberChangerEditorWidget::_makeConnections()
{
    connect(inputCombo, &QComboBox::activated, this,
            &CCNumberChangerEditorWidget::_inputCCNumActivatedSLOT);
    connect(outputCombo, &QComboBox::activated, this,
            &CCNumberChangerEditorWidget::_outputCCNumActivatedSLOT);
}

void CCNumberChangerEditorWidget::_inputCCNumActivatedSLOT(int index)
{
    if (transform) {
        // QComboBox::activated fires only on a user choice, so the setCurrentIndex calls above
        // never reach this write.
        transform->setByte1(BYTE(index & 0xFF));
    }
}

void CCNumberChangerEditorWidget::_outputCCNumActivatedSLOT(int index)
{
    if (transform) {
        transform->setByte2(BYTE(index & 0xFF));
    }
}
