/*
 * Edits two bytes of a MIDIDataTransform: byte1 is the velocity threshold, shown in an entry, and
 * byte2 is the direction, shown as the row of a Below/Above combo. User choices and finished edits
 * write through the guarded pointer. The transform's byte1 and byte2 signals update the widgets,
 * so changes from anywhere show here.
 */
#include "editors/VelocityFilterEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>

VelocityFilterEditorWidget::VelocityFilterEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void VelocityFilterEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    label = new QLabel(QStringLiteral("Ignore Notes With Velocities"), this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    aboveOrBelowCombo = new NoWheelComboBox(this);
    // Row order matters: index 0 "Below" and index 1 "Above" are stored directly as byte2.
    aboveOrBelowCombo->addItem(QStringLiteral("Below"));
    aboveOrBelowCombo->addItem(QStringLiteral("Above"));
    layout->addWidget(aboveOrBelowCombo, 0, Qt::AlignVCenter);
    velocityEntry = createEditorValueEntry(3, 0, 127, this);
    layout->addWidget(velocityEntry, 0, Qt::AlignVCenter);
}

void VelocityFilterEditorWidget::_setWidgetValuesFromData()
{
    aboveOrBelowCombo->setCurrentIndex(transform->getByte2());
    velocityEntry->setIntValue(transform->getByte1());
}

void VelocityFilterEditorWidget::_makeConnections()
{
    connect(aboveOrBelowCombo, &QComboBox::activated, this,
            &VelocityFilterEditorWidget::_aboveOrBelowActivatedSLOT);
    connect(velocityEntry, &ValueEntryLineEdit::editingFinished, this,
            &VelocityFilterEditorWidget::_velEditingFinishedSLOT);
    connect(transform, &MIDIDataTransform::byte1ValueChangedTo, this,
            &VelocityFilterEditorWidget::_byte1ChangedToSLOT);
    connect(transform, &MIDIDataTransform::byte2ValueChangedTo, this,
            &VelocityFilterEditorWidget::_byte2ChangedToSLOT);
}

void VelocityFilterEditorWidget::_aboveOrBelowActivatedSLOT(int index)
{
    if (transform) {
        // activated fires only on a user choice, so setCurrentIndex from the model never writes
        // back.
        transform->setByte2(BYTE(index & 0xFF));
    }
}

void VelocityFilterEditorWidget::_velEditingFinishedSLOT()
{
    if (transform) {
        // The entry's int is masked to one byte, and the write happens even when the value is
        // unchanged.
        transform->setByte1(BYTE(velocityEntry->getIntValue() & 0xFF));
        // An unchanged value is not reported: show it as stored ("007" as 7).
        velocityEntry->setIntValue(transform->getByte1());
    }
}

void VelocityFilterEditorWidget::_byte1ChangedToSLOT(BYTE newByte1)
{
    velocityEntry->setIntValue(newByte1);
}

void VelocityFilterEditorWidget::_byte2ChangedToSLOT(BYTE newByte2)
{
    aboveOrBelowCombo->setCurrentIndex(newByte2);
}
