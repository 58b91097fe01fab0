/*
 * Edits a volume initializer's byte2 with a slider and a numeric entry kept in step. The slider
 * writes every change straight to the initializer. The entry writes only when editing finishes and
 * takeEntryValue yields a value. Either way, the initializer's byte2 signal redraws both controls
 * through showModelValue, so the two show the same value.
 */
#include "editors/VolumeInitializerEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIPatchInitializer.h"
#include "widgets/ByteValueSlider.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>

VolumeInitializerEditorWidget::VolumeInitializerEditorWidget(MIDIPatchInitializer* mpi,
                                                             QWidget* parent)
    : QWidget(parent), initializer(mpi)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void VolumeInitializerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    sendVolumeLabel = new QLabel(QStringLiteral("Send Volume"), this);
    layout->addWidget(sendVolumeLabel, 0, Qt::AlignVCenter);
    volumeSlider = createEditorByteSlider(this);
    layout->addWidget(volumeSlider, 0, Qt::AlignVCenter);
    volumeEntry = createEditorValueEntry(3, 0, 127, this);
    layout->addWidget(volumeEntry, 0, Qt::AlignVCenter);
}

void VolumeInitializerEditorWidget::_setWidgetValuesFromData()
{
    // Both controls start from the same byte; byte1 is never read or written here.
    volumeSlider->setByteValue(initializer->getByte2());
    volumeEntry->setIntValue(initializer->getByte2());
}

void VolumeInitializerEditorWidget::_makeConnections()
{
    connect(volumeSlider, &ByteValueSlider::byteValueChangedTo, initializer,
            &MIDIPatchInitializer::setByte2);
    connect(volumeEntry, &ValueEntryLineEdit::editingFinished, this,
            &VolumeInitializerEditorWidget::_volumeEditingFinishedSLOT);
    connect(initializer, &MIDIPatchInitializer::byte2ValueChangedTo, this,
            &VolumeInitializerEditorWidget::_byte2ChangedToSLOT);
}

void VolumeInitializerEditorWidget::_byte2ChangedToSLOT(BYTE newByte2)
{
    showModelValue(volumeSlider, volumeEntry, newByte2);
}

void VolumeInitializerEditorWidget::_volumeEditingFinishedSLOT()
{
    // The stored byte2 is passed along with the 0..127 range; when no value comes back, nothing is
    // stored.
    if (const auto value = takeEntryValue(volumeEntry, 0, 127, initializer->getByte2())) {
        initializer->setByte2(BYTE(*value));
    }
}
