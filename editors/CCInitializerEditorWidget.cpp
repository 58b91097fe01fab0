/*
 * Edits the controller and the value of a CC initializer. The controller combo writes byte1
 * directly. The slider writes byte2 through a direct connection to the initializer, and the entry
 * writes it when editing finishes. Both widgets are refreshed from the initializer's byte2 signal,
 * so a slider move reaches the entry by way of the model.
 */
#include "editors/CCInitializerEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIPatchInitializer.h"
#include "widgets/ByteValueSlider.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

CCInitializerEditorWidget::CCInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent)
    : QWidget(parent), initializer(mpi)
{
    _buildUI();
    // Values are filled before any connection exists, so the initial fill writes nothing back to
    // the initializer.
    _setWidgetValuesFromData();
    _makeConnections();
}

void CCInitializerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    sendLabel = new QLabel(QStringLiteral("Send"), this);
    layout->addWidget(sendLabel, 0, Qt::AlignVCenter);

    ccCombo = new QComboBox(this);
    addControllerChoicesTo(ccCombo);
    layout->addWidget(ccCombo, 0, Qt::AlignVCenter);

    withValueLabel = new QLabel(QStringLiteral("With Value"), this);
    layout->addWidget(withValueLabel, 0, Qt::AlignVCenter);

    valueSlider = createEditorByteSlider(this);
    layout->addWidget(valueSlider, 0, Qt::AlignVCenter);

    valueEntry = createEditorValueEntry(3, 0, 127, this);
    layout->addWidget(valueEntry, 0, Qt::AlignVCenter);
}

void CCInitializerEditorWidget::_setWidgetValuesFromData()
{
    ccCombo->setCurrentIndex(initializer->getByte1());
    valueSlider->setByteValue(initializer->getByte2());
    valueEntry->setIntValue(initializer->getByte2());
}

void CCInitializerEditorWidget::_makeConnections()
{
    connect(valueSlider, &ByteValueSlider::byteValueChangedTo, initializer,
            &MIDIPatchInitializer::setByte2);
    connect(ccCombo, &QComboBox::activated, this, &CCInitializerEditorWidget::_ccActivatedSLOT);
    connect(valueEntry, &ValueEntryLineEdit::editingFinished, this,
            &CCInitializerEditorWidget::_valueEditingFinishedSLOT);
    connect(initializer, &MIDIPatchInitializer::byte2ValueChangedTo, this,
            &CCInitializerEditorWidget::_byte2ChangedToSLOT);
}

void CCInitializerEditorWidget::_byte2ChangedToSLOT(BYTE newByte2)
{
    showModelValue(valueSlider, valueEntry, newByte2);
}

void CCInitializerEditorWidget::_ccActivatedSLOT(int index)
{
    // The index is the controller number, and masking keeps the low eight bits, so index 10 stores
    // byte 10.
    initializer->setByte1(BYTE(index & 0xFF));
}

void CCInitializerEditorWidget::_valueEditingFinishedSLOT()
{
    // takeEntryValue gets the 0..127 range and the current byte2. Byte2 is set only when it yields
    // a value, and the byte2 signal that follows then moves the slider.
    if (const auto value = takeEntryValue(valueEntry, 0, 127, initializer->getByte2())) {
        initializer->setByte2(BYTE(*value));
    }
}
