/*
 * Shows a vertical ReorderWidget with one framed label per patch of an output, kept in step with
 * the output's added, removed and moved-to signals. Each row carries its patch as a raw pointer in
 * a dynamic property, and patchOf and _rowFor use it to map between rows and patches. A drag only
 * asks the output for the move, and the output's moved-to signal then moves the row. The widget's
 * fixed height is worked out again from the patches' open flags whenever the row list or a row's
 * open state changes.
 */
#include "setupview/TemporaryPatchListWidget.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"

#include <QLabel>
#include <QPointer>

namespace {

const char* const PatchProperty = "plexwynTemporaryPatch";

// Gives null for a null row and for a widget without the property, such as the drop bar, because
// an invalid QVariant converts to a null void pointer.
MIDIPatchTarget* patchOf(QWidget* row)
{
    return row ? static_cast<MIDIPatchTarget*>(row->property(PatchProperty).value<void*>())
               : nullptr;
}

} // namespace

TemporaryPatchListWidget::TemporaryPatchListWidget(MIDIOutput* output, QWidget* parent)
    : ReorderWidget(Qt::Vertical, 0, 0, parent), output(output)
{
    // Dragging only emits reorderRequested, which the handler below passes to the output; the row
    // moves once the output signals midiPatchTargetMovedTo.
    setReorderMode(ReorderByRequest);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(1);
    for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i) {
        _addRowFor(output->getMIDIPatchTargetAtIndex(i));
    }
    connect(output, &MIDIOutput::midiPatchTargetAdded, this, &TemporaryPatchListWidget::_addRowFor);
    // The row is taken out of the list and unparented first, then deleted later, so any pending
    // events for it are handled before it goes.
    connect(output, &MIDIOutput::midiPatchTargetRemoved, this, [this](MIDIPatchTarget* patch) {
        if (QWidget* row = _rowFor(patch)) {
            removeWidget(row, true);
            row->deleteLater();
        }
    });
    connect(output, &MIDIOutput::midiPatchTargetMovedTo, this,
            [this](MIDIPatchTarget* patch, int index) {
                if (QWidget* row = _rowFor(patch)) {
                    moveWidgetToIndex(row, index);
                }
            });
    // A request for a widget that carries no patch is dropped.
    connect(this, &ReorderWidget::reorderRequested, this, [this](QWidget* row, int index) {
        if (MIDIPatchTarget* patch = patchOf(row)) {
            this->output->moveMIDIPatchTargetToIndex(patch, index);
        }
    });
    connect(this, &ReorderWidget::widgetListChanged, this,
            &TemporaryPatchListWidget::_setHeightBasedOnContents);
    _setHeightBasedOnContents();
}

void TemporaryPatchListWidget::_addRowFor(MIDIPatchTarget* patch)
{
    // The constructor loop and the added signal can both report the same patch, so a second row is
    // never made for it.
    if (_rowFor(patch)) {
        return;
    }
    auto* row = new QLabel(patch->getName(), this);
    row->setProperty(PatchProperty, QVariant::fromValue(static_cast<void*>(patch)));
    row->setFrameStyle(QFrame::Panel | QFrame::Raised);
    row->setMargin(6);
    row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->setBackgroundRole(QPalette::Window);
    row->setAutoFillBackground(true);
    // The heights 111 (open) and 33 (closed) must match the sums in getHeightBasedOnContents, or
    // the list's fixed height and its rows disagree.
    row->setFixedSize(441, patch->isShowingInnards() ? 111 : 33);
    connect(patch, &BaseMIDIObject::nameChangedTo, row, &QLabel::setText);
    // A row that opens or closes changes height without changing the widget list, so
    // widgetListChanged does not fire and the height is set again here.
    connect(patch, &BaseMIDIObject::showingInnardsChangedTo, row, [this, row](bool open) {
        row->setFixedHeight(open ? 111 : 33);
        _setHeightBasedOnContents();
    });
    addWidget(row);
}

QWidget* TemporaryPatchListWidget::_rowFor(MIDIPatchTarget* patch) const
{
    for (int i = 0; i < getNumWidgets(); ++i) {
        // The drop bar is listed during a drag and has no patch, so it is skipped.
        if (!isDropIndicatorAtIndex(i) && patchOf(getWidgetAtIndex(i)) == patch) {
            return getWidgetAtIndex(i);
        }
    }
    return nullptr;
}

// Example: zero margins, spacing 1, rows closed, open, closed gives 33 + 111 + 33 + 2 gaps = 179.
// During a drag the drop bar adds its thickness (7 by default) plus one more gap.
int TemporaryPatchListWidget::getHeightBasedOnContents() const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    int height = top + bottom;
    for (int i = 0; i < getNumWidgets(); ++i) {
        if (isDropIndicatorAtIndex(i)) {
            height += getDropIndicatorThickness();
        } else if (MIDIPatchTarget* patch = patchOf(getWidgetAtIndex(i))) {
            height += patch->isShowingInnards() ? 111 : 33;
        }
    }
    // There are n - 1 gaps between n widgets, and none at all for zero or one widget.
    if (getNumWidgets() > 1) {
        height += (getNumWidgets() - 1) * getSpacing();
    }
    return height;
}

void TemporaryPatchListWidget::_setHeightBasedOnContents()
{
    setFixedHeight(getHeightBasedOnContents());
    emit heightChanged();
}
