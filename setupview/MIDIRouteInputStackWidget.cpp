/*
 * Mirrors a routing setup's inputs as a vertical stack of MIDIRouteInputWidget items. The
 * constructor fills it from the setup's routes, and the setup's added, removed and moved-to
 * signals then keep it in step. A dropped item never moves itself: _reorderReqSLOT hands the new
 * index to the setup, and the item moves only when midiRouteMovedTo comes back. A shift-click
 * request from any item is passed on to all of them.
 */
#include "setupview/MIDIRouteInputStackWidget.h"

#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "setupview/MIDIRouteInputWidget.h"

MIDIRouteInputStackWidget::MIDIRouteInputStackWidget(MIDIRoutingSetup* setup, QWidget* parent)
    : ReorderWidget(Qt::Vertical, 0, 1, parent), setup(setup)
{
    setReorderMode(ReorderByRequest);
    setContentsMargins(5, 5, 5, 5);
    setSpacing(1);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    _initFromData();
    _makeConnections();
}

void MIDIRouteInputStackWidget::_initFromData()
{
    // Emptied first, so the stack holds only the setup's routes, in index order.
    clear();
    for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
        _addInputWidForRoute(setup->getMIDIRouteAtIndex(i));
    }
}

void MIDIRouteInputStackWidget::_makeConnections()
{
    connect(this, &ReorderWidget::reorderRequested, this,
            &MIDIRouteInputStackWidget::_reorderReqSLOT);
    connect(setup, &MIDIRoutingSetup::midiRouteAdded, this,
            &MIDIRouteInputStackWidget::_routeAddedSLOT);
    connect(setup, &MIDIRoutingSetup::midiRouteRemoved, this,
            &MIDIRouteInputStackWidget::_routeRemovedSLOT);
    connect(setup, &MIDIRoutingSetup::midiRouteMovedTo, this,
            &MIDIRouteInputStackWidget::_routeMovedToSLOT);
}

MIDIRouteInputWidget* MIDIRouteInputStackWidget::getWidgetForRoute(MIDIRoute* route) const
{
    return findWidget(&MIDIRouteInputWidget::getMIDIRoute, route);
}

void MIDIRouteInputStackWidget::_addInputWidForRoute(MIDIRoute* route)
{
    // Null routes, and routes that already have an item, are skipped, so a repeated added notice
    // yields no second item.
    if (!route || hasWidgetForRoute(route)) {
        return;
    }
    auto* item = new MIDIRouteInputWidget(route, this);
    connect(item, &MIDIRouteInputWidget::showAllInnardsRequested, this,
            &MIDIRouteInputStackWidget::_showAllInnardsSLOT);
    addWidget(item);
}

void MIDIRouteInputStackWidget::_removeInputWidForRoute(MIDIRoute* route)
{
    if (MIDIRouteInputWidget* item = getWidgetForRoute(route)) {
        // Deleted later, not at once, because the removal can start in the item's own slot, which
        // must return before the item goes.
        removeWidget(item, true);
        item->deleteLater();
    }
}

void MIDIRouteInputStackWidget::_reorderReqSLOT(QWidget* widget, int index)
{
    if (auto* item = qobject_cast<MIDIRouteInputWidget*>(widget)) {
        if (MIDIRoute* route = item->getMIDIRoute()) {
            // The item moves only when the setup's moved-to signal reaches _routeMovedToSLOT.
            setup->moveMIDIRouteToIndex(route, index);
        }
    }
}

void MIDIRouteInputStackWidget::_routeAddedSLOT(MIDIRoute* route)
{
    _addInputWidForRoute(route);
}

void MIDIRouteInputStackWidget::_routeRemovedSLOT(MIDIRoute* route)
{
    _removeInputWidForRoute(route);
}

void MIDIRouteInputStackWidget::_routeMovedToSLOT(MIDIRoute* route, int index)
{
    if (MIDIRouteInputWidget* item = getWidgetForRoute(route)) {
        moveWidgetToIndex(item, index);
    }
}

void MIDIRouteInputStackWidget::_showAllInnardsSLOT(bool show)
{
    // Each item's showInnards also records the state in its route.
    forEachWidget<MIDIRouteInputWidget>(
        [show](MIDIRouteInputWidget* item) { item->showInnards(show); });
}
