/*
 * Edits two signed ints of a MIDIDataTransform: int2 holds octaves and int1 semitones, each typed
 * into its own entry. An entry is parsed as a base-10 integer when its editing finishes. A number
 * is written to the transform; anything else raises a modal error box and puts the stored value
 * back. The transform is held through a guarded pointer, and each write path checks it first.
 */
#include "editors/NoteTransposerEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIDataTransform.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

namespace {
// Bounds given to both entries, so each spans -127..127.
constexpr int kMaxTranspose = 127;
}

NoteTransposerEditorWidget::NoteTransposerEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
    // Focus and selection make the first keystrokes replace the octave count.
    octaveEntry->setFocus();
    octaveEntry->selectAll();
}

void NoteTransposerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(0);
    transposeLabel = new QLabel(QStringLiteral("Transpose Notes By"), this);
    layout->addWidget(transposeLabel, 0, Qt::AlignVCenter);
    octaveEntry = createEditorValueEntry(3, -kMaxTranspose, kMaxTranspose, this);
    layout->addWidget(octaveEntry, 0, Qt::AlignVCenter);
    octavesLabel = new QLabel(QStringLiteral("Octave(s) and"), this);
    layout->addWidget(octavesLabel, 0, Qt::AlignVCenter);
    semitoneEntry = createEditorValueEntry(3, -kMaxTranspose, kMaxTranspose, this);
    layout->addWidget(semitoneEntry, 0, Qt::AlignVCenter);
    semitonesLabel = new QLabel(QStringLiteral("Semitone(s)"), this);
    layout->addWidget(semitonesLabel, 0, Qt::AlignVCenter);
    layout->addStretch(0);
}

void NoteTransposerEditorWidget::_setWidgetValuesFromData()
{
    // The order is crossed: the first entry shows int2, the second shows int1.
    octaveEntry->setIntValue(transform->getInt2());
    semitoneEntry->setIntValue(transform->getInt1());
}

void NoteTransposerEditorWidget::_makeConnections()
{
    connect(octaveEntry, &ValueEntryLineEdit::editingFinished, this,
            &NoteTransposerEditorWidget::_octavesTransposeEditingFinishedSLOT);
    connect(semitoneEntry, &ValueEntryLineEdit::editingFinished, this,
            &NoteTransposerEditorWidget::_semitonesTransposeEditingFinishedSLOT);
}

void NoteTransposerEditorWidget::_octavesTransposeEditingFinishedSLOT()
{
    if (!transform) {
        return;
    }
    bool ok = false;
    // Base 10: "3" and "-2" parse, while "1.5", an empty entry or "x" fail and go to _refuseEntry.
    const int octaves = octaveEntry->text().toInt(&ok, 10);
    if (ok) {
        transform->setInt2(octaves);
    } else {
        _refuseEntry(octaveEntry,
                     QStringLiteral("Invalid octave transpose amount.  Please enter an integer "
                                    "value."));
    }
}

void NoteTransposerEditorWidget::_semitonesTransposeEditingFinishedSLOT()
{
    if (!transform) {
        return;
    }
    bool ok = false;
    const int semitones = semitoneEntry->text().toInt(&ok, 10);
    if (ok) {
        transform->setInt1(semitones);
    } else {
        _refuseEntry(semitoneEntry,
                     QStringLiteral("Invalid semitone transpose amount.  Please enter an "
                                    "integer value."));
    }
}

void NoteTransposerEditorWidget::_refuseEntry(ValueEntryLineEdit* entry, const QString& text)
{
    QMessageBox::critical(this, QStringLiteral("Value Error"), text, QMessageBox::Ok);
    // Read once the box is closed; the transform may have gone meanwhile.
    if (transform) {
        // The entry is compared with octaveEntry to pick which stored field to restore: int2 for
        // octaves, int1 otherwise.
        entry->setIntValue(entry == octaveEntry ? transform->getInt2() : transform->getInt1());
    }
    // Selected so the user can retype at once.
    entry->selectAll();
}
