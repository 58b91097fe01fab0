#pragma once

#include "setupview/ReorderWidget.h"

#include <QHash>
#include <QPointer>

class BaseMIDIObject;
class MIDIOutput;
class MIDIRoute;
class MIDIRoutingSetup;

// Stands in for the input list and the output list of the setup view until
// their item widgets exist: one plain row per input (or per output of one
// input) showing its name, the active one in the activated palette. It mirrors
// the model's added, removed and moved-to signals and turns a finished drag
// into the model's move, so the view's scrolling and reordering work as with
// the real lists. It offers the lookups the view uses of those lists.
//
// GUI thread only; the active flags may change on a receive thread and reach
// the rows queued.
class PlaceholderListWidget : public ReorderWidget
{
    Q_OBJECT

public:
    // The inputs of a setup.
    PlaceholderListWidget(MIDIRoutingSetup* setup, QWidget* parent);
    // The outputs of an input.
    PlaceholderListWidget(MIDIRoute* route, QWidget* parent);

    MIDIRoutingSetup* getMIDIRoutingSetup() const { return setup; }
    MIDIRoute* getMIDIRoute() const { return route; }
    QWidget* getWidgetForRoute(MIDIRoute* route) const;
    bool hasWidgetForRoute(MIDIRoute* route) const { return getWidgetForRoute(route); }
    QWidget* getWidgetForOutput(MIDIOutput* output) const;
    bool hasWidgetForOutput(MIDIOutput* output) const { return getWidgetForOutput(output); }

signals:
    // Never emitted here: the real output list reports its patch items.
    void patchWidgetAdded(QWidget* widget);

private:
    void _setUpList();
    void _addRowFor(BaseMIDIObject* object, bool active);
    void _removeRowFor(BaseMIDIObject* object);
    void _moveRowFor(BaseMIDIObject* object, int index);
    void _reorderRequestedSLOT(QWidget* row, int index);
    QWidget* _rowFor(BaseMIDIObject* object) const { return rows.value(object); }

    MIDIRoutingSetup* setup = nullptr;
    MIDIRoute* route = nullptr;
    QHash<BaseMIDIObject*, QWidget*> rows;
};
