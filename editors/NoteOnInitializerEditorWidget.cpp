/*
 * Edits byte1 (note) and byte2 (velocity) of a MIDIPatchInitializer. The note combo's row index is
 * the byte. Velocity has two controls: a slider that writes on every move and a text entry that
 * writes when editing ends. The model's byte2 signal refreshes both velocity controls, so a change
 * made through either one, or from elsewhere, shows in both.
 */
#include "editors/NoteOnInitializerEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIPatchInitializer.h"
#include "widgets/ByteValueSlider.h"
#include "widgets/NoteNameCombo.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>

NoteOnInitializerEditorWidget::NoteOnInitializerEditorWidget(MIDIPatchInitializer* mpi,
                                                             QWidget* parent)
    : QWidget(parent), initializer(mpi)
{
    _buildUI();
    _setWidgetValuesFromData();
    // Wiring comes after loading, so whatever the slider emits while it is being set cannot write
    // the loaded byte back.
    _makeConnections();
}

void NoteOnInitializerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    sendNoteLabel = new QLabel(QStringLiteral("Send Note"), this);
    layout->addWidget(sendNoteLabel, 0, Qt::AlignVCenter);
    noteCombo = new NoteNameCombo(this);
    layout->addWidget(noteCombo, 0, Qt::AlignVCenter);
    withVelocityLabel = new QLabel(QStringLiteral("With Velocity"), this);
    layout->addWidget(withVelocityLabel, 0, Qt::AlignVCenter);
    velocitySlider = createEditorByteSlider(this);
    layout->addWidget(velocitySlider, 0, Qt::AlignVCenter);
    velocityEntry = createEditorValueEntry(3, 0, 127, this);
    layout->addWidget(velocityEntry, 0, Qt::AlignVCenter);
}

void NoteOnInitializerEditorWidget::_setWidgetValuesFromData()
{
    noteCombo->setCurrentIndex(initializer->getByte1());
    velocitySlider->setByteValue(initializer->getByte2());
    velocityEntry->setIntValue(initializer->getByte2());
}

void NoteOnInitializerEditorWidget::_makeConnections()
{
    // Connected straight to the model setter: a drag writes each intermediate velocity.
    connect(velocitySlider, &ByteValueSlider::byteValueChangedTo, initializer,
            &MIDIPatchInitializer::setByte2);
    connect(noteCombo, &QComboBox::activated, this,
            &NoteOnInitializerEditorWidget::_noteActivatedSLOT);
    connect(velocityEntry, &ValueEntryLineEdit::editingFinished, this,
            &NoteOnInitializerEditorWidget::_velocityEditingFinishedSLOT);
    connect(initializer, &MIDIPatchInitializer::byte2ValueChangedTo, this,
            &NoteOnInitializerEditorWidget::_byte2ChangedToSLOT);
}

void NoteOnInitializerEditorWidget::_byte2ChangedToSLOT(BYTE newByte2)
{
    showModelValue(velocitySlider, velocityEntry, newByte2);
}

void NoteOnInitializerEditorWidget::_noteActivatedSLOT(int index)
{
    // activated fires only on a user choice; the row index is stored unchanged as the note byte.
    initializer->setByte1(BYTE(index & 0xFF));
}

void NoteOnInitializerEditorWidget::_velocityEditingFinishedSLOT()
{
    // takeEntryValue gets the range 0..127 and the stored velocity; setByte2 runs only when it
    // yields a value, so a rejected entry leaves byte2 alone.
    if (const auto value = takeEntryValue(velocityEntry, 0, 127, initializer->getByte2())) {
        initializer->setByte2(BYTE(*value));
    }
}
