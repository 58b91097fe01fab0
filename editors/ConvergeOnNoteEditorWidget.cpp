/*
 * Edits the single note (byte1) that a converge transform sends all notes to, using a note-name
 * combo whose index is the note number. The widget is built, loaded and connected in that order,
 * and a user choice writes byte1 back through a null-checked slot.
 */
#include "editors/ConvergeOnNoteEditorWidget.h"

#include "model/MIDIDataTransform.h"
#include "widgets/NoteNameCombo.h"

#include <QHBoxLayout>
#include <QLabel>

ConvergeOnNoteEditorWidget::ConvergeOnNoteEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void ConvergeOnNoteEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    label = new QLabel(QStringLiteral("Converge All Notes On"), this);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    noteCombo = new NoteNameCombo(this);
    layout->addWidget(noteCombo, 0, Qt::AlignVCenter);
    layout->addStretch(0);
}

void ConvergeOnNoteEditorWidget::_setWidgetValuesFromData()
{
    noteCombo->setCurrentIndex(transform->getByte1());
}

void ConvergeOnNoteEditorWidget::_makeConnections()
{
    connect(noteCombo, &QComboBox::activated, this,
            &ConvergeOnNoteEditorWidget::_noteActivatedSLOT);
}

void ConvergeOnNoteEditorWidget::_noteActivatedSLOT(int index)
{
    if (transform) {
        // Choosing index 60 stores byte 60, since the mask leaves 0..127 unchanged.
        transform->setByte1(BYTE(index & 0xFF));
    }
}
