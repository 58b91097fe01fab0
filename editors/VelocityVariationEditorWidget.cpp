/*
 * Builds a one-row editor for a velocity-variation transform's amount (byte1) and kind (byte2),
 * fills it from the transform, then wires it both ways. User edits go through the
 * VelocityVariation setters when the transform is one, and otherwise straight to the raw bytes.
 * The transform's byte-change signals then move the controls. The combo's activated signal fires
 * only on a user choice, so setting its index from a signal does not write back.
 */
#include "editors/VelocityVariationEditorWidget.h"

#include "editors/EditorControls.h"
#include "processing/TransformImplementations.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>

VelocityVariationEditorWidget::VelocityVariationEditorWidget(MIDIDataTransform* mdt,
                                                             QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    // Controls are built, then filled, then connected, so no slot is attached while the initial
    // values go in.
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void VelocityVariationEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    label = new QLabel(QStringLiteral("Vary Note Velocities By"), this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    amountEntry = createEditorValueEntry(3, 0, 127, this);
    layout->addWidget(amountEntry, 0, Qt::AlignVCenter);
    typeCombo = new NoWheelComboBox(this);
    // Item order is the byte2 encoding: Above 0, Below 1, Above & Below 2.
    typeCombo->addItem(QStringLiteral("Above"));
    typeCombo->addItem(QStringLiteral("Below"));
    typeCombo->addItem(QStringLiteral("Above & Below"));
    layout->addWidget(typeCombo, 0, Qt::AlignVCenter);
    trailingLabel = new QLabel(QStringLiteral("The Initial Velocities"), this);
    layout->addWidget(trailingLabel, 0, Qt::AlignVCenter);
}

void VelocityVariationEditorWidget::_setWidgetValuesFromData()
{
    amountEntry->setIntValue(transform->getByte1());
    typeCombo->setCurrentIndex(transform->getByte2());
}

void VelocityVariationEditorWidget::_makeConnections()
{
    connect(typeCombo, &QComboBox::activated, this,
            &VelocityVariationEditorWidget::_variationTypeActivatedSLOT);
    connect(amountEntry, &ValueEntryLineEdit::editingFinished, this,
            &VelocityVariationEditorWidget::_variationEditingFinishedSLOT);
    connect(transform, &MIDIDataTransform::byte1ValueChangedTo, this,
            &VelocityVariationEditorWidget::_byte1ChangedToSLOT);
    connect(transform, &MIDIDataTransform::byte2ValueChangedTo, this,
            &VelocityVariationEditorWidget::_byte2ChangedToSLOT);
}

void VelocityVariationEditorWidget::_variationTypeActivatedSLOT(int index)
{
    // The combo index is taken as the variation type unchanged, so picking "Above & Below" (index
    // 2) stores byte2 = 2.
    const auto type = VelocityVariation::VariationType(index);
    if (auto* variation = dynamic_cast<VelocityVariation*>(transform.data())) {
        variation->setVariationType(type);
    } else if (transform) {
        transform->setByte2(BYTE(type & 0xFF));
    }
}

void VelocityVariationEditorWidget::_variationEditingFinishedSLOT()
{
    if (!transform) {
        return;
    }
    const auto amount = BYTE(amountEntry->getIntValue() & 0xFF);
    if (auto* variation = dynamic_cast<VelocityVariation*>(transform.data())) {
        variation->setVariationAmount(amount);
    } else {
        transform->setByte1(amount);
    }
    // An unchanged value is not reported: show it as stored.
    amountEntry->setIntValue(transform->getByte1());
}

void VelocityVariationEditorWidget::_byte1ChangedToSLOT(BYTE newByte1)
{
    amountEntry->setIntValue(newByte1);
}

void VelocityVariationEditorWidget::_byte2ChangedToSLOT(BYTE newByte2)
{
    typeCombo->setCurrentIndex(newByte2);
}
