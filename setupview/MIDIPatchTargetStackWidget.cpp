/*
 * Keeps one patch item per patch of an output. The items are built from the output's list when the
 * widget is made, and from then on they follow the output's added, removed and moved signals. A
 * finished drag becomes reorderRequested, and the slot for it hands the move to the output; the
 * output's moved signal then moves the item. Whenever the item list changes or an item opens or
 * closes, the fixed height is worked out again and heightChanged is emitted.
 */
#include "setupview/MIDIPatchTargetStackWidget.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "setupview/MIDIPatchTargetWidget.h"

MIDIPatchTargetStackWidget::MIDIPatchTargetStackWidget(MIDIOutput* output, QWidget* parent)
    : ReorderWidget(Qt::Vertical, 0, 0, parent), output(output)
{
    setReorderMode(ReorderByRequest);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(1);
    // The items are built before the connections exist, so nothing here reacts to these first
    // adds; that is why the height is set by hand two steps later.
    _initFromData();
    _makeConnections();
    _setHeightBasedOnContents();
}

void MIDIPatchTargetStackWidget::_initFromData()
{
    // Drops any items already present before refilling from the output.
    clear();
    for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i) {
        _addPatchTargetWidForMPT(output->getMIDIPatchTargetAtIndex(i));
    }
}

void MIDIPatchTargetStackWidget::_makeConnections()
{
    connect(this, &ReorderWidget::reorderRequested, this,
            &MIDIPatchTargetStackWidget::_reorderReqSLOT);
    connect(this, &ReorderWidget::widgetListChanged, this,
            &MIDIPatchTargetStackWidget::_widgetListChangedSLOT);
    connect(output, &MIDIOutput::midiPatchTargetAdded, this,
            &MIDIPatchTargetStackWidget::_mptAddedSLOT);
    connect(output, &MIDIOutput::midiPatchTargetRemoved, this,
            &MIDIPatchTargetStackWidget::_mptRemovedSLOT);
    connect(output, &MIDIOutput::midiPatchTargetMovedTo, this,
            &MIDIPatchTargetStackWidget::_mptMovedToSLOT);
}

int MIDIPatchTargetStackWidget::getHeightBasedOnContents() const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    // Worked example with zero margins and spacing 1: two closed items give 33 + 33 + 1 = 67; one
    // open and one closed give 111 + 33 + 1 = 145.
    int height = top + bottom;
    const int count = getNumWidgets();
    for (int i = 0; i < count; ++i) {
        if (isDropIndicatorAtIndex(i)) {
            height += getDropIndicatorThickness();
        } else if (auto* item = qobject_cast<MIDIPatchTargetWidget*>(getWidgetAtIndex(i))) {
            // The model's flag, so a list built before its items have laid
            // themselves out still gets its final height.
            height +=
                item->getMIDIPatchTarget()->isShowingInnards() ? OpenItemHeight : ClosedItemHeight;
        }
    }
    // A drop indicator counts as a widget here, so it takes a gap as well; with 0 or 1 widgets
    // there is no gap.
    if (count > 1) {
        height += (count - 1) * getSpacing();
    }
    return height;
}

MIDIPatchTargetWidget*
MIDIPatchTargetStackWidget::getWidgetForPatchTarget(MIDIPatchTarget* patch) const
{
    return findWidget(&MIDIPatchTargetWidget::getMIDIPatchTarget, patch);
}

void MIDIPatchTargetStackWidget::_addPatchTargetWidForMPT(MIDIPatchTarget* patch)
{
    // A null patch, or one already shown, is ignored. An added signal for a patch that is already
    // on show therefore never yields a second item.
    if (!patch || hasWidgetForPatchTarget(patch)) {
        return;
    }
    auto* item = new MIDIPatchTargetWidget(patch, this);
    connect(item, &MIDIPatchTargetWidget::showAllInnardsRequested, this,
            &MIDIPatchTargetStackWidget::_showAllInnardsReqSLOT);
    connect(item, &MIDIPatchTargetWidget::heightChanged, this,
            &MIDIPatchTargetStackWidget::_mptWidHeightChangedSLOT);
    addWidget(item);
}

void MIDIPatchTargetStackWidget::_setHeightBasedOnContents()
{
    setFixedHeight(getHeightBasedOnContents());
    // Emitted even when the height did not change, so the output item can always size itself
    // again.
    emit heightChanged();
}

void MIDIPatchTargetStackWidget::_reorderReqSLOT(QWidget* widget, int index)
{
    auto* item = qobject_cast<MIDIPatchTargetWidget*>(widget);
    if (item) {
        // Only the model is moved here; the item moves when the output's moved signal reaches
        // _mptMovedToSLOT.
        output->moveMIDIPatchTargetToIndex(item->getMIDIPatchTarget(), index);
    }
}

void MIDIPatchTargetStackWidget::_widgetListChangedSLOT()
{
    _setHeightBasedOnContents();
}

void MIDIPatchTargetStackWidget::_mptAddedSLOT(MIDIPatchTarget* patch)
{
    _addPatchTargetWidForMPT(patch);
}

void MIDIPatchTargetStackWidget::_mptRemovedSLOT(MIDIPatchTarget* patch)
{
    if (MIDIPatchTargetWidget* item = getWidgetForPatchTarget(patch)) {
        removeWidget(item, true);
        // Deleted later rather than at once, so an item whose own handler led to the removal is
        // not destroyed while that handler is still running.
        item->deleteLater();
    }
}

void MIDIPatchTargetStackWidget::_mptMovedToSLOT(MIDIPatchTarget* patch, int index)
{
    if (MIDIPatchTargetWidget* item = getWidgetForPatchTarget(patch)) {
        moveWidgetToIndex(item, index);
    }
}

void MIDIPatchTargetStackWidget::_showAllInnardsReqSLOT(bool open)
{
    // Each item's showInnards writes its patch's flag and emits heightChanged, so the list height
    // is worked out again once per item.
    forEachWidget<MIDIPatchTargetWidget>(
        [open](MIDIPatchTargetWidget* item) { item->showInnards(open); });
}

void MIDIPatchTargetStackWidget::_mptWidHeightChangedSLOT()
{
    _setHeightBasedOnContents();
}
