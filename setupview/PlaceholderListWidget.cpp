/*
 * Builds one raised label per input, or per output of one input, keyed in a hash by its object.
 * The constructor lists the current objects, then the model's added, removed and moved-to signals
 * add, drop and move rows. A finished drag becomes the model's move, whose moved-to signal then
 * moves the row. Which constructor ran decides whether setup or route is set, and that choice
 * steers row height and the move call.
 */
#include "setupview/PlaceholderListWidget.h"

#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "widgets/ApplicationLook.h"

#include <QLabel>

namespace {

// Each row stores its object as a void pointer under this property, which is read back when a drag
// ends.
const char* const ObjectProperty = "plexwynPlaceholderObject";

void showActive(QLabel* row, bool active)
{
    row->setPalette(active ? getActivatedPalette() : getDefaultPalette());
}

} // namespace

PlaceholderListWidget::PlaceholderListWidget(MIDIRoutingSetup* setup, QWidget* parent)
    : ReorderWidget(Qt::Vertical, 0, 1, parent), setup(setup)
{
    _setUpList();
    // Rows for the existing inputs are made, with their current active state, before the signals
    // are connected.
    for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
        MIDIRoute* r = setup->getMIDIRouteAtIndex(i);
        _addRowFor(r, r->isActive());
    }
    connect(setup, &MIDIRoutingSetup::midiRouteAdded, this,
            [this](MIDIRoute* r) { _addRowFor(r, r->isActive()); });
    connect(setup, &MIDIRoutingSetup::midiRouteRemoved, this,
            [this](MIDIRoute* r) { _removeRowFor(r); });
    connect(setup, &MIDIRoutingSetup::midiRouteMovedTo, this,
            [this](MIDIRoute* r, int index) { _moveRowFor(r, index); });
}

PlaceholderListWidget::PlaceholderListWidget(MIDIRoute* route, QWidget* parent)
    : ReorderWidget(Qt::Vertical, 0, 100000, parent), route(route)
{
    _setUpList();
    for (int i = 0; i < route->getNumMIDIOutputs(); ++i) {
        MIDIOutput* o = route->getMIDIOutputAtIndex(i);
        _addRowFor(o, o->isActive());
    }
    connect(route, &MIDIRoute::midiOutputAdded, this,
            [this](MIDIOutput* o) { _addRowFor(o, o->isActive()); });
    connect(route, &MIDIRoute::midiOutputRemoved, this,
            [this](MIDIOutput* o) { _removeRowFor(o); });
    connect(route, &MIDIRoute::midiOutputMovedTo, this,
            [this](MIDIOutput* o, int index) { _moveRowFor(o, index); });
}

void PlaceholderListWidget::_setUpList()
{
    setReorderMode(ReorderByRequest);
    setContentsMargins(5, 5, 5, 5);
    setSpacing(1);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    connect(this, &ReorderWidget::reorderRequested, this,
            &PlaceholderListWidget::_reorderRequestedSLOT);
}

QWidget* PlaceholderListWidget::getWidgetForRoute(MIDIRoute* r) const
{
    return _rowFor(r);
}

QWidget* PlaceholderListWidget::getWidgetForOutput(MIDIOutput* o) const
{
    return _rowFor(o);
}

void PlaceholderListWidget::_addRowFor(BaseMIDIObject* object, bool active)
{
    // A second add for the same object is ignored, keeping one row per object in both the hash and
    // the list.
    if (_rowFor(object)) {
        return;
    }
    auto* row = new QLabel(object->getName(), this);
    row->setProperty(ObjectProperty, QVariant::fromValue(static_cast<void*>(object)));
    row->setFrameStyle(QFrame::Panel | QFrame::Raised);
    row->setMargin(6);
    row->setFont(getBigFont());
    // Not the list's Dark role, which a child would take over.
    row->setBackgroundRole(QPalette::Window);
    row->setAutoFillBackground(true);
    // Input rows take 85, the input item's open height; output rows take 111.
    row->setFixedHeight(route ? 111 : 85);
    row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showActive(row, active);
    // With the row as receiver, the rename connection goes away when the row is deleted.
    connect(object, &BaseMIDIObject::nameChangedTo, row, &QLabel::setText);
    // The engine flips the flags on a receive thread.
    if (auto* r = qobject_cast<MIDIRoute*>(object)) {
        // Each queued call applies the flag the signal carried, on the GUI thread.
        connect(
            r, &MIDIRoute::activeChangedTo, row, [row](bool a) { showActive(row, a); },
            Qt::QueuedConnection);
    } else if (auto* o = qobject_cast<MIDIOutput*>(object)) {
        connect(
            o, &MIDIOutput::activeChangedTo, row, [row](bool a) { showActive(row, a); },
            Qt::QueuedConnection);
    }
    rows.insert(object, row);
    addWidget(row);
}

void PlaceholderListWidget::_removeRowFor(BaseMIDIObject* object)
{
    // take drops the hash entry first, so an unknown or already removed object does nothing.
    QWidget* row = rows.take(object);
    if (!row) {
        return;
    }
    removeWidget(row, true);
    row->deleteLater();
}

void PlaceholderListWidget::_moveRowFor(BaseMIDIObject* object, int index)
{
    if (QWidget* row = _rowFor(object)) {
        moveWidgetToIndex(row, index);
    }
}

void PlaceholderListWidget::_reorderRequestedSLOT(QWidget* row, int index)
{
    // The hash check rejects anything that is not a current row, such as a row whose object left
    // during the drag.
    auto* object = static_cast<BaseMIDIObject*>(row->property(ObjectProperty).value<void*>());
    if (!rows.contains(object)) {
        return;
    }
    // Only the input-list constructor sets setup, so each cast matches the list's kind.
    if (setup) {
        setup->moveMIDIRouteToIndex(static_cast<MIDIRoute*>(object), index);
    } else {
        route->moveMIDIOutputToIndex(static_cast<MIDIOutput*>(object), index);
    }
}
