/*
 * Builds a vertical list of MIDIOutputWidget items, one per output of a MIDIRoute, and keeps it
 * matching the route. The constructor fills the list from the route's current outputs. It then
 * connects the route's added, removed and moved-to signals to slots that add, delete or move the
 * matching item. In ReorderByRequest mode a finished drag only raises reorderRequested, which asks
 * the route to move the output; the item moves when the route reports it. Each item's patch-drag,
 * new-patch-item and show-all-innards signals are connected as it is added.
 */
#include "setupview/MIDIOutputStackWidget.h"

#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "setupview/MIDIOutputWidget.h"

MIDIOutputStackWidget::MIDIOutputStackWidget(MIDIRoute* route, QWidget* parent)
    : ReorderWidget(Qt::Vertical, 0, 100000, parent), route(route)
{
    setReorderMode(ReorderByRequest);
    setContentsMargins(5, 5, 5, 5);
    setSpacing(1);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    _initFromData();
    _makeConnections();
}

void MIDIOutputStackWidget::_initFromData()
{
    clear();
    for (int i = 0; i < route->getNumMIDIOutputs(); ++i) {
        _addWidForOutput(route->getMIDIOutputAtIndex(i));
    }
}

void MIDIOutputStackWidget::_makeConnections()
{
    connect(this, &ReorderWidget::reorderRequested, this, &MIDIOutputStackWidget::_reorderReqSLOT);
    connect(route, &MIDIRoute::midiOutputAdded, this, &MIDIOutputStackWidget::_outputAddedSLOT);
    connect(route, &MIDIRoute::midiOutputRemoved, this, &MIDIOutputStackWidget::_outputRemovedSLOT);
    connect(route, &MIDIRoute::midiOutputMovedTo, this, &MIDIOutputStackWidget::_outputMovedToSLOT);
}

MIDIOutputWidget* MIDIOutputStackWidget::getWidgetForOutput(MIDIOutput* output) const
{
    return findWidget(&MIDIOutputWidget::getMIDIOutput, output);
}

void MIDIOutputStackWidget::_addWidForOutput(MIDIOutput* output)
{
    // Null and already shown outputs are skipped, so a repeated added signal never shows one
    // output twice.
    if (!output || hasWidgetForOutput(output)) {
        return;
    }
    auto* item = new MIDIOutputWidget(output, this);
    connect(item, &MIDIOutputWidget::patchDraggedTo, this,
            [this, item](const QPoint& dragPos) { _patchDraggedToSLOT(item, dragPos); });
    connect(item, &MIDIOutputWidget::patchWidgetAdded, this,
            &MIDIOutputStackWidget::_patchWidgetAddedSLOT);
    connect(item, &MIDIOutputWidget::showAllInnardsRequested, this,
            &MIDIOutputStackWidget::_showAllInnardsSLOT);
    addWidget(item);
}

void MIDIOutputStackWidget::_removeWidForOutput(MIDIOutput* output)
{
    if (MIDIOutputWidget* item = getWidgetForOutput(output)) {
        removeWidget(item, true);
        // Deleted from the event loop rather than at once, so code still running inside the item
        // when the route reports the removal does not return into a deleted object.
        item->deleteLater();
    }
}

void MIDIOutputStackWidget::_reorderReqSLOT(QWidget* widget, int index)
{
    auto* item = qobject_cast<MIDIOutputWidget*>(widget);
    // route is null once the route is deleted, and the request is then dropped.
    if (!item || !route) {
        return;
    }
    if (MIDIOutput* output = item->getMIDIOutput()) {
        route->moveMIDIOutputToIndex(output, index);
    }
}

void MIDIOutputStackWidget::_outputAddedSLOT(MIDIOutput* output)
{
    _addWidForOutput(output);
}

void MIDIOutputStackWidget::_outputRemovedSLOT(MIDIOutput* output)
{
    _removeWidForOutput(output);
}

void MIDIOutputStackWidget::_outputMovedToSLOT(MIDIOutput* output, int index)
{
    if (MIDIOutputWidget* item = getWidgetForOutput(output)) {
        moveWidgetToIndex(item, index);
    }
}

void MIDIOutputStackWidget::_showAllInnardsSLOT(bool show)
{
    // A shift-click on one item's toggler opens or closes the innards of every item in the list.
    forEachWidget<MIDIOutputWidget>([show](MIDIOutputWidget* item) { item->showInnards(show); });
}

void MIDIOutputStackWidget::_patchDraggedToSLOT(MIDIOutputWidget* item, const QPoint& dragPos)
{
    // The point comes in the item's coordinates and is mapped to this list's, so listeners need no
    // knowledge of the items.
    emit draggingToPoint(item->mapTo(this, dragPos));
}

void MIDIOutputStackWidget::_patchWidgetAddedSLOT(QWidget* widget)
{
    emit patchWidgetAdded(widget);
}
