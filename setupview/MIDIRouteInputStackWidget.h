#pragma once

#include "setupview/ReorderWidget.h"

class MIDIRoute;
class MIDIRouteInputWidget;
class MIDIRoutingSetup;

// The left pane of the setup view: one MIDIRouteInputWidget per input of a
// setup, in the setup's order. It mirrors the setup's added, removed and
// moved-to signals, and a finished drag only asks the setup to move the
// input; the setup's moved-to signal then moves the item. The setup view
// follows widgetAdded and draggingToPoint to scroll. GUI thread only.
class MIDIRouteInputStackWidget : public ReorderWidget
{
    Q_OBJECT

public:
    MIDIRouteInputStackWidget(MIDIRoutingSetup* setup, QWidget* parent);

    MIDIRoutingSetup* getMIDIRoutingSetup() const { return setup; }
    // The item showing the input; null when none does.
    MIDIRouteInputWidget* getWidgetForRoute(MIDIRoute* route) const;
    bool hasWidgetForRoute(MIDIRoute* route) const { return getWidgetForRoute(route); }

private slots:
    void _reorderReqSLOT(QWidget* widget, int index);
    void _routeAddedSLOT(MIDIRoute* route);
    void _routeRemovedSLOT(MIDIRoute* route);
    void _routeMovedToSLOT(MIDIRoute* route, int index);
    void _showAllInnardsSLOT(bool show);

private:
    void _initFromData();
    void _makeConnections();
    void _addInputWidForRoute(MIDIRoute* route);
    void _removeInputWidForRoute(MIDIRoute* route);

    MIDIRoutingSetup* setup = nullptr;
};
