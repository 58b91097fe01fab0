/*
 * Edits byte1 of a MIDIPatchInitializer with a NoteNameCombo whose row index is the stored byte
 * itself. The constructor builds the row, shows the stored byte as the current row, and only then
 * wires the combo, so only choices the user makes reach the model.
 */
#include "editors/NoteOffInitializerEditorWidget.h"

#include "model/MIDIPatchInitializer.h"
#include "widgets/NoteNameCombo.h"

#include <QHBoxLayout>
#include <QLabel>

NoteOffInitializerEditorWidget::NoteOffInitializerEditorWidget(MIDIPatchInitializer* mpi,
                                                               QWidget* parent)
    : QWidget(parent), initializer(mpi)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void NoteOffInitializerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    turnOffNoteLabel = new QLabel(QStringLiteral("Turn Off Note"), this);
    layout->addWidget(turnOffNoteLabel, 0, Qt::AlignVCenter);
    noteCombo = new NoteNameCombo(this);
    layout->addWidget(noteCombo, 0, Qt::AlignVCenter);
}

void NoteOffInitializerEditorWidget::_setWidgetValuesFromData()
{
    noteCombo->setCurrentIndex(initializer->getByte1());
}

void NoteOffInitializerEditorWidget::_makeConnections()
{
    connect(noteCombo, &QComboBox::activated, this,
            &NoteOffInitializerEditorWidget::_noteActivatedSLOT);
}

void NoteOffInitializerEditorWidget::_noteActivatedSLOT(int index)
{
    // QComboBox emits activated only for user choices, never for setCurrentIndex, so the load
    // above writes nothing back; the index is masked to one byte before storage.
    initializer->setByte1(BYTE(index & 0xFF));
}
