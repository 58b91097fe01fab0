/*
 * Keeps a setup's ordered list of inputs, which one is active, its file path and its modified
 * flag, and writes all of it to and reads it from XML. An input that is added starts receiving
 * unless routing is held; removal and teardown stop it first, and a held setup starts its inputs
 * only in _releaseRouting. The input list, each input's owningSetup and the active input change
 * under the routing lock, and signals are emitted only after the lock is released, so
 * setActiveRoute can also run on a receive thread. Bulk port edits run inside one TurnOffBurst, as
 * _stopRouting does. An input becoming modified marks the setup modified, and clearing the setup's
 * flag clears every input's flag.
 */
#include "model/MIDIRoutingSetup.h"

#include "midi/AppPrefs.h"
#include "midi/EditRequestManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/ProgressReporter.h"
#include "midi/RoutingLock.h"
#include "midi/TurnOffBurst.h"
#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/ModelMetaTypes.h"
#include "model/SetupCapacity.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"

#include <algorithm>

namespace {
const QString ActiveRouteNameAttr = QStringLiteral("activeRouteName");
const QString RoutesTag = QStringLiteral("MIDIRoutes");
const QString RouteTag = QStringLiteral("MIDIRoute");
} // namespace

MIDIRoutingSetup::MIDIRoutingSetup(QString name, QObject* parent)
    : BaseMIDIObject(std::move(name), parent)
{
    registerModelMetaTypes();
}

MIDIRoutingSetup::~MIDIRoutingSetup()
{
    // The inputs die after this body, as children; stop them first so no
    // pass reaches an input whose setup is half gone.
    _stopRouting();
}

void MIDIRoutingSetup::_stopRouting()
{
    // A release still waiting for a turn-off to leave never comes.
    routingHeld = false;
    // Every input's notes end in one burst: a port that many patches use
    // gets a Note Off for each of them within what it takes at once.
    TurnOffBurst burst;
    // Each input is detached under the routing lock before it stops receiving, so a message
    // handled under that lock finds owningSetup either still set or already null.
    for (MIDIRoute* route : std::as_const(midiRoutes)) {
        {
            RoutingLock::Locker lock;
            route->owningSetup = nullptr;
        }
        route->_stopReceiving();
    }
}

void MIDIRoutingSetup::_releaseRouting()
{
    // Does nothing unless the setup was held and not yet released, so a second call, or a call on
    // a setup that was never held, starts no input twice.
    if (!routingHeld)
        return;
    // The inputs send the initializers they kept as they start: after the
    // old setup's turn-off, which a port that both use carries first, in
    // order, over as many cycles as it takes.
    routingHeld = false;
    // routingHeld is already false here, so any input added after this point starts itself in
    // addMIDIRoute and none is left stopped.
    for (MIDIRoute* route : std::as_const(midiRoutes))
        route->_startReceiving();
}

QString MIDIRoutingSetup::getObjTypeName()
{
    return QStringLiteral("MIDIRoutingSetup");
}

QDomElement MIDIRoutingSetup::toDomElement(QDomDocument& doc, ProgressReporter* reporter)
{
    // Writes the base fields, then the active input's name when there is one, then each input in
    // list order under one MIDIRoutes element. The reporter gets one step per input, so a setup
    // with no inputs gets zero steps.
    QDomElement elem = BaseMIDIObject::toDomElement(doc);
    if (MIDIRoute* route = getActiveRoute())
        elem.setAttribute(ActiveRouteNameAttr, route->getName());
    QDomElement routesElem = doc.createElement(RoutesTag);
    elem.appendChild(routesElem);
    reporter->setNumProgressSteps(int(midiRoutes.size()));
    for (int i = 0; i < midiRoutes.size(); ++i) {
        routesElem.appendChild(midiRoutes.at(i)->toDomElement(doc));
        reporter->setCurrentProgressStep(i + 1);
    }
    return elem;
}

void MIDIRoutingSetup::initFromDomElement(const QDomElement& elem, ProgressReporter* reporter)
{
    BaseMIDIObject::initFromDomElement(elem);
    const QList<QDomElement> routeElems = childElementsIn(elem, RoutesTag, RouteTag);
    reporter->setNumProgressSteps(int(routeElems.size()));
    // Each element becomes a child added through addMIDIRoute, which starts it unless routing is
    // held and makes the first one active.
    for (int i = 0; i < routeElems.size(); ++i) {
        addMIDIRoute(new MIDIRoute(routeElems.at(i), this));
        reporter->setCurrentProgressStep(i + 1);
    }
    // The saved name replaces the first-input default only when it matches an input. A missing or
    // unmatched name leaves the first input active.
    const QString activeName = readStringAttribute(elem, ActiveRouteNameAttr);
    if (MIDIRoute* route = getMIDIRouteNamed(activeName))
        setActiveRoute(route);
}

void MIDIRoutingSetup::chargeElement(const QDomElement& elem, SetupReadBudget& budget)
{
    // The budget is charged in this order: the setup's names, then the input count against the
    // Inputs limit, then each input's contents.
    budget.chargeName(elem, QStringLiteral("name"));
    budget.chargeName(elem, ActiveRouteNameAttr);
    const QList<QDomElement> routeElems = childElementsIn(elem, RoutesTag, RouteTag);
    budget.chargeList(SetupReadBudget::Inputs, elem, 0, routeElems);
    for (const QDomElement& routeElem : routeElems) {
        // Stops at the first input after a refusal, because a refused budget means the file is not
        // read at all.
        if (budget.isRefused())
            return;
        MIDIRoute::chargeElement(routeElem, budget);
    }
}

MIDIRoute* MIDIRoutingSetup::getMIDIRouteNamed(const QString& name) const
{
    // Scans in list order, so with duplicate names the earliest input wins. A name that matches no
    // input gives null.
    const auto it = std::find_if(midiRoutes.cbegin(), midiRoutes.cend(),
                                 [&name](MIDIRoute* route) { return route->getName() == name; });
    return it == midiRoutes.cend() ? nullptr : *it;
}

bool MIDIRoutingSetup::hasMIDIRouteNamed(const QString& name) const
{
    return getMIDIRouteNamed(name) != nullptr;
}

MIDIRoute* MIDIRoutingSetup::getActiveRoute() const
{
    // activeRoute is read under the lock because setActiveRoute may write it from a receive
    // thread.
    RoutingLock::Locker lock;
    return activeRoute;
}

void MIDIRoutingSetup::setFilePath(QString newFilePath)
{
    // filePathChangedTo is emitted only on a real change, so the manager's relay fires once per
    // new path.
    if (newFilePath == filePath)
        return;
    filePath = newFilePath;
    emit filePathChangedTo(newFilePath);
}

// Input list --------------------------------------------------------------------

void MIDIRoutingSetup::addMIDIRoute(MIDIRoute* route)
{
    // When _adoptChild declines the input, nothing below runs: it is not started, announced, made
    // active or counted as a change. The lambda passed in points the input's owningSetup at this
    // setup.
    if (!_adoptChild(midiRoutes, route, &MIDIRoutingSetup::_midiRouteModifiedChangedToSLOT,
                     [this, route] { route->owningSetup = this; }))
        return;
    // An input taken out of a setup stopped receiving; it starts again here
    // (a held setup starts its inputs when it becomes current).
    if (!routingHeld)
        route->_startReceiving();
    emit midiRouteAdded(route);
    // The first input of an empty setup becomes active. Later additions leave the active input as
    // it is.
    if (midiRoutes.size() == 1)
        setActiveRoute(route);
    setModified(true);
}

void MIDIRoutingSetup::removeMIDIRoute(MIDIRoute* route, bool deleteIt)
{
    // An input that belongs to another setup, or to no setup, is ignored.
    if (!midiRoutes.contains(route))
        return;
    // Unregistered at once: a removed input never routes again, even while
    // it waits for its deferred deletion or lives on with its caller.
    route->_stopReceiving();
    // After this disconnect, later edits to the removed input no longer mark this setup modified.
    disconnect(route, &BaseMIDIObject::modifiedChangedTo, this,
               &MIDIRoutingSetup::_midiRouteModifiedChangedToSLOT);
    {
        RoutingLock::Locker lock;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        // Removing the input from the list and clearing its owningSetup happen in one locked step,
        // so a pass on a receive thread sees both changes or neither.
        midiRoutes.removeOne(route);
        route->owningSetup = nullptr;
    }
    route->setActive(false);
    // The first remaining input becomes active even when the removed input was not the active one.
    // With no inputs left, there is no active input.
    setActiveRoute(midiRoutes.isEmpty() ? nullptr : midiRoutes.first());
    emit midiRouteRemoved(route);
    // The parent is cleared so that, with deleteIt false, the caller owns the input. With deleteIt
    // true, deleteLater frees it once the event loop runs.
    route->setParent(nullptr);
    if (deleteIt)
        route->deleteLater();
    setModified(true);
}

void MIDIRoutingSetup::removeMIDIRoutesFrom(MIDIRoute* route, bool deleteIt)
{
    // Every input that _removeOnwards picks goes through removeMIDIRoute, so each one is stopped,
    // unlinked and announced just as a single removal would be.
    _removeOnwards(midiRoutes, route, true,
                   [this, deleteIt](MIDIRoute* r) { removeMIDIRoute(r, deleteIt); });
}

void MIDIRoutingSetup::moveMIDIRouteToIndex(MIDIRoute* route, int index)
{
    // A false result means nothing moved, so no signal is emitted and the setup is not marked
    // modified.
    if (!_moveWithinList(midiRoutes, route, index))
        return;
    emit midiRouteMovedTo(route, index);
    setModified(true);
}

MIDIRoute* MIDIRoutingSetup::duplicateMIDIRoute(MIDIRoute* route)
{
    const int sourceIndex = int(midiRoutes.indexOf(route));
    // A source outside this setup gives null without consulting SetupCapacity.
    if (sourceIndex < 0 || !SetupCapacity::allowsDuplicateOf(route))
        return nullptr;
    auto* copy = new MIDIRoute(route->getMIDIInputPortName(), route->getMIDIChannel(),
                               route->getName(), this);
    QDomDocument doc;
    // The copy starts with the source's port, channel and name, then takes all of the source's
    // saved content through an XML round trip before it is renamed.
    copy->initFromDomElement(route->toDomElement(doc));
    copy->setName(SetupCapacity::duplicateName(route->getName()));
    addMIDIRoute(copy);
    // Places the copy directly after its source: duplicating the input at index 2 puts the copy at
    // index 3. The copy also becomes active.
    moveMIDIRouteToIndex(copy, sourceIndex + 1);
    setActiveRoute(copy);
    EditRequestManager::GetInstance()->requestObjectNameEdit(copy);
    return copy;
}

MIDIRoute* MIDIRoutingSetup::createNewMIDIRoute(bool requestNameEdit)
{
    if (!SetupCapacity::allowsNewInput(this))
        return nullptr;
    QString portName;
    BYTE channel = 0;
    int method = 0;
    int specificity = 0;
    // A new input continues the last input's port and activation settings on the channel after the
    // last input's channel. In an empty setup, the first input gets the default input port,
    // channel 0 and the preference defaults.
    if (!midiRoutes.isEmpty()) {
        MIDIRoute* last = midiRoutes.last();
        portName = last->getMIDIInputPortName();
        channel = channelAfter(last->getMIDIChannel());
        method = last->getOutputActivationMethod();
        specificity = last->getOutputActivationSpecificity();
    } else {
        portName = MIDIPortInfo::GetInstance()->getDefaultInputPortName();
        method = getIntPrefValue(QLatin1String(PrefKeys::DefaultMIDIOutputActivationMethod),
                                 PrefDefaults::DefaultMIDIOutputActivationMethod);
        specificity =
            getIntPrefValue(QLatin1String(PrefKeys::DefaultMIDIOutputActivationSpecificity),
                            PrefDefaults::DefaultMIDIOutputActivationSpecificity);
    }
    auto* route = new MIDIRoute(portName, channel, QStringLiteral("(no name)"), this);
    route->setOutputActivationMethod(method);
    route->setOutputActivationSpecificity(specificity);
    // The placeholder name is replaced at once by the new position, for example Input4 when three
    // inputs exist. This name is not checked against existing names.
    route->setName(QStringLiteral("Input%1").arg(midiRoutes.size() + 1));
    // Each new input gets one output before it joins the setup.
    route->createNewMIDIOutput(false);
    addMIDIRoute(route);
    if (requestNameEdit)
        EditRequestManager::GetInstance()->requestObjectNameEdit(route);
    return route;
}

// Active input --------------------------------------------------------------------

void MIDIRoutingSetup::setActiveRoute(MIDIRoute* route)
{
    // The GUI thread, or a receive thread inside a pass (note 21). The whole
    // switch is stored in one step, so concurrent switches leave exactly one
    // input marked active; the signals follow outside the lock.
    MIDIRoute* previous = nullptr;
    bool previousChanged = false;
    bool routeChanged = false;
    {
        RoutingLock::Locker lock;
        // An input not in this setup is refused under the lock, and no signal is emitted. Null is
        // accepted and clears the active input.
        if (route && !midiRoutes.contains(route))
            return;
        previous = activeRoute;
        // activeChangedTo is emitted for an input only when _storeActive reports a change.
        // activeRouteChangedTo is emitted on every accepted call.
        if (previous)
            previousChanged = previous->_storeActive(false);
        activeRoute = route;
        if (route)
            routeChanged = route->_storeActive(true);
    }
    if (previousChanged)
        emit previous->activeChangedTo(false);
    if (routeChanged)
        emit route->activeChangedTo(true);
    emit activeRouteChangedTo(route);
}

void MIDIRoutingSetup::activateRouteBeforeCurrent()
{
    MIDIRoute* current = getActiveRoute();
    // With no active input, or only one input, there is nothing to step to. At index 0 the active
    // input stays put, with no wrap-around.
    if (!current || midiRoutes.size() == 1)
        return;
    const int index = int(midiRoutes.indexOf(current));
    if (index > 0)
        setActiveRoute(midiRoutes.at(index - 1));
}

void MIDIRoutingSetup::activateRouteAfterCurrent()
{
    MIDIRoute* current = getActiveRoute();
    if (!current || midiRoutes.size() == 1)
        return;
    const int index = int(midiRoutes.indexOf(current));
    // At the last index the active input stays put, with no wrap-around.
    if (index >= 0 && index + 1 < midiRoutes.size())
        setActiveRoute(midiRoutes.at(index + 1));
}

// Bulk operations -------------------------------------------------------------------

void MIDIRoutingSetup::setColorLabelsForRoutes(int colorLabelIndex, MIDIRoute* from)
{
    for (MIDIRoute* route : _listFrom(midiRoutes, from))
        route->setColorLabel(colorLabelIndex);
}

void MIDIRoutingSetup::clearColorLabelsForRoutes(MIDIRoute* from)
{
    for (MIDIRoute* route : _listFrom(midiRoutes, from))
        route->clearColorLabel();
}

void MIDIRoutingSetup::setAllInputPortsTo(const QString& portName)
{
    TurnOffBurst burst;
    // The loop runs over a copy of the list, so a change to midiRoutes during a port switch cannot
    // disturb it. The burst groups the turn-offs of all the inputs that switch.
    const QList<MIDIRoute*> all = midiRoutes;
    for (MIDIRoute* route : all)
        route->setMIDIInputPortName(portName);
}

void MIDIRoutingSetup::setInputPortAndIncrementChannelFrom(MIDIRoute* from, const QString& portName,
                                                           int channel)
{
    const int index = int(midiRoutes.indexOf(from));
    if (index < 0)
        return;
    // Channels count up from channel through channelAfter, one per input from `from` to the end.
    // For example, with `from` at index 1 of four inputs and channel 5, the inputs get 5,
    // channelAfter(5) and the channel after that.
    BYTE nextChannel = BYTE(channel);
    TurnOffBurst burst;
    const QList<MIDIRoute*> run = midiRoutes.mid(index);
    for (MIDIRoute* route : run) {
        route->setMIDIInputPortNameAndChannel(portName, nextChannel);
        nextChannel = channelAfter(nextChannel);
    }
}

void MIDIRoutingSetup::showInnardsOfAllRoutes(bool show)
{
    for (MIDIRoute* route : std::as_const(midiRoutes))
        route->showInnards(show);
}

void MIDIRoutingSetup::showInnardsOfActiveRoute(bool show)
{
    if (MIDIRoute* route = getActiveRoute())
        route->showInnards(show);
}

int MIDIRoutingSetup::rerouteInputPort(const QString& oldPortName, int oldChannel,
                                       const QString& newPortName, int newChannel)
{
    int changed = 0;
    TurnOffBurst burst;
    const QList<MIDIRoute*> all = midiRoutes; // the count is taken once
    for (MIDIRoute* route : all) {
        // An input matches on port name and, unless oldChannel is -1, also on channel. For
        // example, (A, -1, B, 3) moves every input on port A to port B, channel 3.
        if (route->getMIDIInputPortName() != oldPortName)
            continue;
        if (oldChannel != -1 && route->getMIDIChannel() != oldChannel)
            continue;
        if (newChannel != -1)
            route->setMIDIInputPortNameAndChannel(newPortName, BYTE(newChannel));
        else
            route->setMIDIInputPortName(newPortName);
        ++changed;
    }
    return changed;
}

int MIDIRoutingSetup::rerouteOutputPort(const QString& oldPortName, int oldChannel,
                                        const QString& newPortName, int newChannel)
{
    int changed = 0;
    TurnOffBurst burst;
    const QList<MIDIRoute*> all = midiRoutes;
    for (MIDIRoute* route : all)
        changed += route->rerouteOutputPort(oldPortName, oldChannel, newPortName, newChannel);
    return changed;
}

// Modified flag ---------------------------------------------------------------------

void MIDIRoutingSetup::setModified(bool modified)
{
    // Clearing the flag clears every input's flag first. Setting it leaves the inputs as they are.
    if (!modified) {
        for (MIDIRoute* route : std::as_const(midiRoutes))
            route->setModified(false);
    }
    BaseMIDIObject::setModified(modified);
}

// A child that became modified makes this one modified too.
void MIDIRoutingSetup::_midiRouteModifiedChangedToSLOT(bool modified)
{
    // An input that turns unmodified does not clear the setup, since other inputs or the setup
    // itself may still be modified.
    if (modified)
        setModified(true);
}
