#include "model/MIDIOutput.h"

#include "midi/EditRequestManager.h"
#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIPortInfo.h"
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "midi/TurnOffBurst.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/ModelMetaTypes.h"
#include "model/SetupCapacity.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"

#include <algorithm>

namespace {

const QString IsActiveAttr = QStringLiteral("isActive");
const QString ShowingInnardsAttr = QStringLiteral("showingInnards");
const QString MainValueAttr = QStringLiteral("mainActivationValue");
const QString RangeValueAttr = QStringLiteral("activationRangeValue");
const QString ColorLabelAttr = QStringLiteral("colorLabelIndex");
const QString SwitchTypeAttr = QStringLiteral("activeSwitchType");
const QString KeyswitchAttr = QStringLiteral("activeKeyswitch");
const QString ProgramChangeAttr = QStringLiteral("activeProgramChange");
const QString PatchesTag = QStringLiteral("MIDIPatchTargets");
const QString PatchTag = QStringLiteral("MIDIPatchTarget");

// Sets patchListBusy for the scope; the routing lock is held around it.
class PatchListBusyScope
{
public:
    explicit PatchListBusyScope(RoutedValue<bool>& flag) : flag(flag) { flag = true; }
    ~PatchListBusyScope() { flag = false; }

private:
    RoutedValue<bool>& flag;
};

} // namespace

BYTE channelAfter(BYTE channel)
{
    return channel < 15 ? BYTE(channel + 1) : BYTE(0);
}

void populatePatchTargetsElement(MIDIOutput* output, QDomDocument& doc, QDomElement& parent)
{
    for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i)
        parent.appendChild(output->getMIDIPatchTargetAtIndex(i)->toDomElement(doc));
}

MIDIOutput::MIDIOutput(QString name, QObject* parent) : BaseMIDIObject(std::move(name), parent)
{
    registerModelMetaTypes();
}

MIDIOutput::MIDIOutput(const QDomElement& element, QObject* parent, int loadIndex)
    : BaseMIDIObject(QString(), parent), loadIndex(loadIndex)
{
    registerModelMetaTypes();
    initFromDomElement(element);
}

MIDIOutput::~MIDIOutput()
{
    // An output read from a payload that marks it active becomes its input's
    // active output before anyone adds it to the input's list; if it is
    // deleted unadded, the input must not route to it any more. (While the
    // input itself is being destroyed, the cast finds no input.)
    if (MIDIRoute* route = getParentMIDIRoute()) {
        RoutingLock::Locker lock;
        if (route->activeOutput == this)
            route->activeOutput = nullptr;
    }
}

QString MIDIOutput::getObjTypeName()
{
    return QStringLiteral("MIDIOutput");
}

QDomElement MIDIOutput::toDomElement(QDomDocument& doc)
{
    QDomElement elem = BaseMIDIObject::toDomElement(doc);
    elem.setAttribute(IsActiveAttr, isActive() ? 1 : 0);
    elem.setAttribute(ShowingInnardsAttr, isShowingInnards() ? 1 : 0);
    elem.setAttribute(MainValueAttr, int(mainActivationValue));
    elem.setAttribute(RangeValueAttr, int(activationRangeValue));
    elem.setAttribute(ColorLabelAttr, colorLabelIndex);
    QDomElement patchesElem = doc.createElement(PatchesTag);
    populatePatchTargetsElement(this, doc, patchesElem);
    elem.appendChild(patchesElem);
    return elem;
}

void MIDIOutput::initFromDomElement(const QDomElement& elem)
{
    BaseMIDIObject::initFromDomElement(elem);
    // Before the patches exist: an output marked active takes over its input
    // at once, without sending initializers.
    setActive(readFlagAttribute(elem, IsActiveAttr, false));
    if (const std::optional<int> label = readOptionalIntAttribute(elem, ColorLabelAttr))
        setColorLabel(*label);

    const std::optional<quint8> main = readOptionalByteAttribute(elem, MainValueAttr);
    const std::optional<quint8> range = readOptionalByteAttribute(elem, RangeValueAttr);
    if (main) {
        // Without a stored range, setting the value raises the range to it.
        setMainActivationValue(*main);
        if (range)
            setActivationRangeValue(*range);
    } else {
        // Older files: one value and the kind of message that switches, 0 a
        // keyswitch and anything else a program change.
        const std::optional<int> switchType = readOptionalIntAttribute(elem, SwitchTypeAttr);
        const bool programChange = switchType.value_or(0) != 0;
        setMainActivationValue(programChange ? readByteAttribute(elem, ProgramChangeAttr, 0)
                                             : readByteAttribute(elem, KeyswitchAttr, 0));
        if (switchType && loadIndex == 0) {
            if (MIDIRoute* route = getParentMIDIRoute())
                route->setOutputActivationMethod(programChange
                                                     ? MIDIRoute::ActivationMethodProgramChange
                                                     : MIDIRoute::ActivationMethodKeyswitch);
        }
    }

    for (const QDomElement& patchElem : childElementsIn(elem, PatchesTag, PatchTag))
        addMIDIPatchTarget(new MIDIPatchTarget(patchElem, this));
}

void MIDIOutput::chargeElement(const QDomElement& elem, SetupReadBudget& budget)
{
    budget.chargeOutputOrPatch(elem);
    budget.chargeName(elem, QStringLiteral("name"));
    const QList<QDomElement> patchElems = childElementsIn(elem, PatchesTag, PatchTag);
    budget.chargeList(SetupReadBudget::Patches, elem, 0, patchElems);
    for (const QDomElement& patchElem : patchElems) {
        if (budget.isRefused())
            return;
        MIDIPatchTarget::chargeElement(patchElem, budget);
    }
}

// Queries ---------------------------------------------------------------------

bool MIDIOutput::isActive() const
{
    RoutingLock::Locker lock;
    return active;
}

MIDIRoute* MIDIOutput::getParentMIDIRoute() const
{
    return qobject_cast<MIDIRoute*>(parent());
}

std::vector<BYTE> MIDIOutput::getNotesSounding() const
{
    RoutingLock::Locker lock;
    return notesSounding.notes();
}

bool MIDIOutput::isNoteSounding(BYTE note) const
{
    RoutingLock::Locker lock;
    return notesSounding.isSounding(note);
}

bool MIDIOutput::isNoteSounding(BYTE channel, BYTE note) const
{
    RoutingLock::Locker lock;
    return notesSounding.isSounding(channel, note);
}

bool MIDIOutput::hasNotesSounding() const
{
    RoutingLock::Locker lock;
    return !notesSounding.isEmpty();
}

BYTE MIDIOutput::getVelocityOfNoteSounding(BYTE note) const
{
    if (note > 127)
        return 0;
    RoutingLock::Locker lock;
    return notesSounding.velocityOf(note);
}

BYTE MIDIOutput::getVelocityOfNoteSounding(BYTE channel, BYTE note) const
{
    if (channel > 15 || note > 127)
        return 0;
    RoutingLock::Locker lock;
    return notesSounding.velocityOf(channel, note);
}

bool MIDIOutput::isPedalDown(BYTE channel, BYTE controller) const
{
    RoutingLock::Locker lock;
    return std::any_of(patches.cbegin(), patches.cend(), [=](MIDIPatchTarget* patch) {
        return patch->pedals.holdsPressedBy(channel, controller);
    });
}

std::vector<OutputSoundingNotes::Note> MIDIOutput::getSoundingNotes() const
{
    RoutingLock::Locker lock;
    return notesSounding.soundingNotes();
}

bool MIDIOutput::areAllPatchesMutedExcept(MIDIPatchTarget* patch) const
{
    if (!patches.contains(patch) || patch->isMuted())
        return false;
    return std::all_of(patches.cbegin(), patches.cend(),
                       [patch](MIDIPatchTarget* p) { return p == patch || p->isMuted(); });
}

// Value setters -------------------------------------------------------------

void MIDIOutput::setMainActivationValue(BYTE value)
{
    bool raiseRange = false;
    {
        RoutingLock::Locker lock;
        if (value == mainActivationValue)
            return;
        mainActivationValue = value;
        raiseRange = activationRangeValue < value;
    }
    if (raiseRange)
        setActivationRangeValue(value);
    emit mainActivationValueChangedTo(value);
    setModified(true);
}

void MIDIOutput::setActivationRangeValue(BYTE value)
{
    BYTE oldMain = 0;
    bool swap = false;
    {
        RoutingLock::Locker lock;
        if (value == activationRangeValue)
            return;
        activationRangeValue = value;
        oldMain = mainActivationValue;
        swap = activationRangeValue < mainActivationValue;
    }
    if (swap) {
        setMainActivationValue(value);
        setActivationRangeValue(oldMain);
    }
    emit activationRangeValueChangedTo(activationRangeValue);
    setModified(true);
}

void MIDIOutput::setColorLabel(int newColorLabelIndex)
{
    _setColorLabel(this, colorLabelIndex, newColorLabelIndex);
}

void MIDIOutput::clearColorLabel()
{
    _clearColorLabel(this, colorLabelIndex);
}

bool MIDIOutput::_storeActive(bool nowActive)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (nowActive == active)
        return false;
    active = nowActive;
    return true;
}

void MIDIOutput::setActive(bool nowActive)
{
    // Any thread: the GUI thread for the user's choice, or inside an engine
    // pass for a switching message. The whole switch (flags, initializers,
    // the input's active output) is one step under the lock, so two threads
    // switching the same input cannot leave two outputs marked active.
    MIDIRoute* route = nullptr;
    bool routeChanged = false;
    MIDIRoute::DeactivatedOutputs deactivated;
    {
        RoutingLock::Locker lock;
        if (!_storeActive(nowActive))
            return;
        if (nowActive) {
            route = getParentMIDIRoute();
            for (qsizetype i = 0; i < patches.size(); ++i) {
                // An input that does not route yet (read into a setup that
                // is to replace the current one) keeps its initializers
                // until it does: after the old setup has ended its notes.
                MIDIPatchTarget* patch = patches.at(i);
                if (route && !route->receiving)
                    route->_keepActivationStepsOf(patch);
                else
                    patch->performNeededActivationSteps();
            }
            if (route)
                routeChanged = route->_storeActiveMIDIOutput(this, deactivated);
        }
    }
    if (routeChanged)
        route->_emitActiveMIDIOutputChange(this, deactivated);
    emit activeChangedTo(nowActive);
}

// The engine ------------------------------------------------------------------

void MIDIOutput::handleMIDIMessage(double timeStamp, midiMessage_t* message)
{
    // A receive thread, or the GUI thread for injected messages; routing
    // lock held, so a patch list change on another thread has either not
    // begun or is complete. Only a pass on the thread that is changing the
    // list can find it busy, and even then a note-off is never lost.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    // A controller may be the release of a pedal that the chain makes of it.
    if (patchListBusy && !isNoteOffMessage(message) && !isControlChangeMessage(message))
        return;
    for (qsizetype i = 0; i < patches.size(); ++i)
        patches.at(i)->handleMIDIMessage(timeStamp, message);
    _trackNotes(message);
    // For the activity light, which looks once per event-loop turn.
    activityCount.fetch_add(1, std::memory_order_relaxed);
    LiveDisplayNotifier::requestNotice();
    if (isListenedTo<&MIDIOutput::receivedMIDIMessage>())
        emit receivedMIDIMessage();
}

void MIDIOutput::_trackNotes(midiMessage_t* message)
{
    // As the message arrived, before any transform: the input routes a
    // release by what its channel and note started here.
    if (isNoteOnMessage(message))
        notesSounding.noteOn(getMIDIChannelIndex(message), getNote(message), getVelocity(message));
    else if (isNoteOffMessage(message))
        notesSounding.noteOff(getMIDIChannelIndex(message), getNote(message));
}

bool MIDIOutput::_followsPedal(BYTE channel, BYTE controller) const
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    return std::any_of(patches.cbegin(), patches.cend(), [=](MIDIPatchTarget* patch) {
        return patch->_followsPedal(channel, controller);
    });
}

void MIDIOutput::_followPedal(double timeStamp, midiMessage_t* message)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    const BYTE channel = getMIDIChannelIndex(message);
    const BYTE controller = (*message)[1];
    for (qsizetype i = 0; i < patches.size(); ++i) {
        MIDIPatchTarget* patch = patches.at(i);
        if (patch->_followsPedal(channel, controller))
            patch->_followPedal(timeStamp, message);
    }
}

void MIDIOutput::_letGoOfUnjudgedPedals()
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    for (MIDIPatchTarget* patch : std::as_const(patches))
        patch->_letGoOfUnjudgedPedals();
}

void MIDIOutput::_leaveHeldNotes()
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    TurnOffBurst burst;
    for (MIDIPatchTarget* patch : std::as_const(patches))
        patch->_leaveRouting();
    notesSounding.clear();
}

// Patch list ------------------------------------------------------------------

void MIDIOutput::addMIDIPatchTarget(MIDIPatchTarget* patch)
{
    if (!patch || patches.contains(patch))
        return;
    {
        RoutingLock::Locker lock;
        PatchListBusyScope busy(patchListBusy);
        patch->setParent(this);
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        patches.append(patch);
    }
    // A patch that was taken out of an output stopped using its port.
    patch->_startUsingPort();
    connect(patch, &BaseMIDIObject::modifiedChangedTo, this,
            &MIDIOutput::_mptModifiedChangedToSLOT);
    emit midiPatchTargetAdded(patch);
    setModified(true);
}

void MIDIOutput::removeMIDIPatchTarget(MIDIPatchTarget* patch, bool deleteIt)
{
    if (!patches.contains(patch) || patches.size() == 1)
        return;
    disconnect(patch, &BaseMIDIObject::modifiedChangedTo, this,
               &MIDIOutput::_mptModifiedChangedToSLOT);
    {
        RoutingLock::Locker lock;
        PatchListBusyScope busy(patchListBusy);
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        patches.removeOne(patch);
    }
    // No message reaches it any more; its port is released now rather than
    // at its deferred deletion.
    patch->_stopUsingPort();
    emit midiPatchTargetRemoved(patch);
    patch->setParent(nullptr);
    if (deleteIt)
        patch->deleteLater();
    setModified(true);
}

void MIDIOutput::removeMIDIPatchTargetsFrom(MIDIPatchTarget* patch, bool deleteIt)
{
    _removeOnwards(patches, patch, true,
                   [this, deleteIt](MIDIPatchTarget* p) { removeMIDIPatchTarget(p, deleteIt); });
}

void MIDIOutput::moveMIDIPatchTargetToIndex(MIDIPatchTarget* patch, int newIndex)
{
    {
        RoutingLock::Locker lock;
        PatchListBusyScope busy(patchListBusy);
        if (!_moveWithinList(patches, patch, newIndex))
            return;
    }
    emit midiPatchTargetMovedTo(patch, newIndex);
    setModified(true);
}

void MIDIOutput::replaceMIDIPatchTarget(MIDIPatchTarget* oldPatch, MIDIPatchTarget* newPatch)
{
    const int index = int(patches.indexOf(oldPatch));
    if (index < 0 || !newPatch)
        return;
    // Adding first: the list is never down to one patch, so the removal is
    // never refused.
    addMIDIPatchTarget(newPatch);
    removeMIDIPatchTarget(oldPatch, true);
    moveMIDIPatchTargetToIndex(newPatch, index);
}

MIDIPatchTarget* MIDIOutput::addNewCloneOfMIDIPatchTarget(MIDIPatchTarget* source)
{
    if (!source || !SetupCapacity::allowsCloneOf(source, this))
        return nullptr;
    auto* clone = new MIDIPatchTarget(source->getMIDIOutputPortName(), source->getMIDIChannel(),
                                      source->getName(), this);
    QDomDocument doc;
    clone->initFromDomElement(source->toDomElement(doc));
    addMIDIPatchTarget(clone);
    return clone;
}

int MIDIOutput::copyAllPatchesFrom(MIDIOutput* source)
{
    if (!source)
        return 0;
    // The count is taken once, so copying an output into itself copies each
    // of its patches once.
    const int count = source->getNumMIDIPatchTargets();
    int copied = 0;
    // Stops at the first patch there is no room for, which says why.
    while (copied < count &&
           addNewCloneOfMIDIPatchTarget(source->getMIDIPatchTargetAtIndex(copied)))
        ++copied;
    return copied;
}

MIDIPatchTarget* MIDIOutput::duplicateMIDIPatchTarget(MIDIPatchTarget* source)
{
    const int sourceIndex = int(patches.indexOf(source));
    if (sourceIndex < 0 || !SetupCapacity::allowsDuplicateOf(source))
        return nullptr;
    auto* copy = new MIDIPatchTarget(source->getMIDIOutputPortName(), source->getMIDIChannel(),
                                     source->getName(), this);
    QDomDocument doc;
    copy->initFromDomElement(source->toDomElement(doc));
    copy->setName(SetupCapacity::duplicateName(source->getName()));
    addMIDIPatchTarget(copy);
    moveMIDIPatchTargetToIndex(copy, sourceIndex + 1);
    EditRequestManager::GetInstance()->requestObjectNameEdit(copy);
    return copy;
}

MIDIPatchTarget* MIDIOutput::createNewMIDIPatchTarget(bool requestNameEdit, const QString& portName)
{
    if (!SetupCapacity::allowsNewPatch(this))
        return nullptr;
    const int count = int(patches.size());
    MIDIPatchTarget* lastPatch = patches.isEmpty() ? nullptr : patches.last();
    // The port is settled before the patch is made, so it registers once.
    QString port = portName;
    if (port.isEmpty())
        port = lastPatch ? lastPatch->getMIDIOutputPortName()
                         : MIDIPortInfo::GetInstance()->getDefaultOutputPortName();
    auto* patch = new MIDIPatchTarget(port, 0, QString(), this);
    patch->setName(QStringLiteral("Patch%1").arg(count + 1));
    if (lastPatch)
        patch->setMIDIChannel(channelAfter(lastPatch->getMIDIChannel()));
    addMIDIPatchTarget(patch);
    if (requestNameEdit)
        EditRequestManager::GetInstance()->requestObjectNameEdit(patch);
    return patch;
}

// Bulk operations -------------------------------------------------------------

void MIDIOutput::setMuteStateOfAllPatchesTo(bool muted)
{
    TurnOffBurst burst;
    const QList<MIDIPatchTarget*> all = patches;
    for (MIDIPatchTarget* patch : all)
        patch->setMuted(muted);
}

void MIDIOutput::setMuteStateFromPatch(MIDIPatchTarget* patch, bool muted)
{
    const int index = int(patches.indexOf(patch));
    if (index < 0)
        return;
    TurnOffBurst burst;
    const QList<MIDIPatchTarget*> run = patches.mid(index);
    for (MIDIPatchTarget* p : run)
        p->setMuted(muted);
}

void MIDIOutput::muteAllPatchesExcept(MIDIPatchTarget* patch)
{
    if (!patches.contains(patch))
        return;
    TurnOffBurst burst;
    const QList<MIDIPatchTarget*> all = patches;
    for (MIDIPatchTarget* p : all)
        p->setMuted(p != patch);
}

void MIDIOutput::clearColorLabelsForPatches(MIDIPatchTarget* from)
{
    for (MIDIPatchTarget* patch : _listFrom(patches, from))
        patch->clearColorLabel();
}

void MIDIOutput::setColorLabelsForPatches(int newColorLabelIndex, MIDIPatchTarget* from)
{
    for (MIDIPatchTarget* patch : _listFrom(patches, from))
        patch->setColorLabel(newColorLabelIndex);
}

void MIDIOutput::setAllMIDIOutputPortsTo(const QString& portName)
{
    TurnOffBurst burst;
    const QList<MIDIPatchTarget*> all = patches;
    for (MIDIPatchTarget* patch : all)
        patch->setMIDIOutputPortName(portName);
}

int MIDIOutput::setOutputPortAndIncrementChannelFrom(MIDIPatchTarget* from, const QString& portName,
                                                     int channel)
{
    BYTE nextChannel = BYTE(channel);
    const int index = int(patches.indexOf(from));
    if (index < 0)
        return nextChannel;
    const QList<MIDIPatchTarget*> run = patches.mid(index);
    TurnOffBurst burst;
    for (MIDIPatchTarget* patch : run) {
        patch->setMIDIOutputPortNameAndChannel(portName, nextChannel);
        nextChannel = channelAfter(nextChannel);
    }
    return nextChannel;
}

int MIDIOutput::rerouteOutputPort(const QString& oldPortName, int oldChannel,
                                  const QString& newPortName, int newChannel)
{
    int changed = 0;
    TurnOffBurst burst;
    const QList<MIDIPatchTarget*> all = patches;
    for (MIDIPatchTarget* patch : all) {
        if (patch->getMIDIOutputPortName() != oldPortName)
            continue;
        if (oldChannel != -1 && patch->getMIDIChannel() != oldChannel)
            continue;
        if (newChannel != -1)
            patch->setMIDIOutputPortNameAndChannel(newPortName, BYTE(newChannel));
        else
            patch->setMIDIOutputPortName(newPortName);
        ++changed;
    }
    return changed;
}

// Modified flag -----------------------------------------------------------------

void MIDIOutput::setModified(bool modified)
{
    if (!modified) {
        for (MIDIPatchTarget* patch : std::as_const(patches))
            patch->setModified(false);
    }
    BaseMIDIObject::setModified(modified);
}

// A child that became modified makes this one modified too.
void MIDIOutput::_mptModifiedChangedToSLOT(bool modified)
{
    if (modified)
        setModified(true);
}
