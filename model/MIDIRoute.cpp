#include "model/MIDIRoute.h"

#include "midi/EditRequestManager.h"
#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "midi/TurnOffBurst.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRouteInputMessageHandler.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ModelMetaTypes.h"
#include "model/PortSubstitution.h"
#include "model/SetupCapacity.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"

#include <algorithm>

namespace {

const QString NameAttr = QStringLiteral("name");
const QString PortNameAttr = QStringLiteral("midiPortName");
const QString ChannelAttr = QStringLiteral("midiChannelIndex");
const QString MethodAttr = QStringLiteral("outputActivationMethod");
const QString SpecificityAttr = QStringLiteral("outputActivationSpecificity");
const QString ColorLabelAttr = QStringLiteral("colorLabelIndex");
const QString OutputsTag = QStringLiteral("MIDIOutputs");
const QString OutputTag = QStringLiteral("MIDIOutput");

QString _channelText(BYTE channel)
{
    return channel == AnyMIDIChannel ? QStringLiteral("any channel")
                                     : QStringLiteral("channel %1").arg(int(channel) + 1);
}

} // namespace

BYTE valueNumberAfter(BYTE value)
{
    return value < 127 ? BYTE(value + 1) : BYTE(0);
}

MIDIRoute::MIDIRoute(QString portName, BYTE channel, QString name, QObject* parent)
    : BaseMIDIObject(std::move(name), parent)
{
    _init(channel);
    setMIDIInputPortName(portName);
}

MIDIRoute::MIDIRoute(const QDomElement& element, QObject* parent)
    : BaseMIDIObject(QString(), parent)
{
    _init(0);
    {
        // An input read from a file starts receiving when its setup takes
        // it in, not while it is being read: a setup read to replace the
        // current one must not route beside it (the setup may hold its
        // inputs until then).
        RoutingLock::Locker lock;
        receiving = false;
    }
    initFromDomElement(element);
}

void MIDIRoute::_init(BYTE initialChannel)
{
    registerModelMetaTypes();
    portManager = MIDIPortIOManager::GetInstance();
    portDirectory = MIDIPortInfo::GetInstance();
    injectionMessage.reserve(3);
    inputHandler = new MIDIRouteInputMessageHandler(this);
    // Stored as every field a pass reads, though no pass reaches the input
    // before its handler is registered.
    RoutingLock::Locker lock;
    channel = initialChannel;
    _setActivationMessageTypeFromActivationMethod();
    receiving = true; // registered as soon as it has a port
}

MIDIRoute::~MIDIRoute()
{
    // Before the outputs go (they are destroyed after this body): once the
    // port manager has dropped the handler, no pass can reach them.
    _stopReceiving();
    delete inputHandler;
}

QString MIDIRoute::getObjTypeName()
{
    return QStringLiteral("MIDIRoute");
}

QDomElement MIDIRoute::toDomElement(QDomDocument& doc)
{
    QDomElement elem = BaseMIDIObject::toDomElement(doc);
    elem.setAttribute(PortNameAttr, inputPortName);
    elem.setAttribute(ChannelAttr, int(channel));
    elem.setAttribute(MethodAttr, activationMethod);
    elem.setAttribute(SpecificityAttr, activationSpecificity);
    elem.setAttribute(ColorLabelAttr, colorLabelIndex);
    QDomElement outputsElem = doc.createElement(OutputsTag);
    for (MIDIOutput* output : std::as_const(outputs))
        outputsElem.appendChild(output->toDomElement(doc));
    elem.appendChild(outputsElem);
    return elem;
}

void MIDIRoute::initFromDomElement(const QDomElement& elem)
{
    BaseMIDIObject::initFromDomElement(elem);
    setMIDIInputPortName(readStringAttribute(elem, PortNameAttr));

    // A channel outside 0..15 and 127 would make the input deaf at best;
    // such a file was edited by hand or damaged.
    if (const std::optional<BYTE> storedChannel = _readChannelIndexAttribute(
            elem, ChannelAttr, QStringLiteral("Input"), _channelText(channel)))
        setMIDIChannel(*storedChannel);

    if (const std::optional<int> label = readOptionalIntAttribute(elem, ColorLabelAttr))
        setColorLabel(*label);
    if (const std::optional<int> method = readOptionalIntAttribute(elem, MethodAttr))
        setOutputActivationMethod(*method);
    if (const std::optional<int> specificity = readOptionalIntAttribute(elem, SpecificityAttr))
        setOutputActivationSpecificity(*specificity);

    const QList<QDomElement> outputElems = childElementsIn(elem, OutputsTag, OutputTag);
    for (int i = 0; i < outputElems.size(); ++i)
        addMIDIOutput(new MIDIOutput(outputElems.at(i), this, i));
}

void MIDIRoute::chargeElement(const QDomElement& elem, SetupReadBudget& budget)
{
    budget.chargeInput(elem);
    budget.chargeName(elem, NameAttr);
    budget.chargeName(elem, PortNameAttr);
    const QList<QDomElement> outputElems = childElementsIn(elem, OutputsTag, OutputTag);
    budget.chargeList(SetupReadBudget::Outputs, elem, 0, outputElems);
    for (const QDomElement& outputElem : outputElems) {
        if (budget.isRefused())
            return;
        MIDIOutput::chargeElement(outputElem, budget);
    }
}

bool MIDIRoute::isActivationMethodKeyswitch() const
{
    return activationMethod == ActivationMethodKeyswitch;
}

bool MIDIRoute::isActivationMethodProgramChange() const
{
    return activationMethod == ActivationMethodProgramChange;
}

bool MIDIRoute::isActivationMethodController() const
{
    return activationMethod >= ActivationMethodController && activationMethod <= 121;
}

BYTE MIDIRoute::getActivationControllerNumber() const
{
    // The method comes from the file as any int: unsigned arithmetic wraps
    // where a signed difference could overflow.
    return BYTE(unsigned(activationMethod) - unsigned(ActivationMethodController));
}

bool MIDIRoute::isOutputActivationValueSpecific() const
{
    return activationSpecificity == OutputActivationValueSpecific;
}

bool MIDIRoute::isOutputActivationValueRange() const
{
    return activationSpecificity == OutputActivationValueRange;
}

bool MIDIRoute::isActive() const
{
    RoutingLock::Locker lock;
    return active;
}

MIDIOutput* MIDIRoute::getActiveMIDIOutput() const
{
    RoutingLock::Locker lock;
    return activeOutput;
}

MIDIRoutingSetup* MIDIRoute::getParentRoutingSetup() const
{
    return qobject_cast<MIDIRoutingSetup*>(parent());
}

BYTE MIDIRoute::getLastCCValue(BYTE ccNum) const
{
    return ccNum > 127 ? BYTE(0) : lastCCValues[ccNum].load(std::memory_order_relaxed);
}

pitchBendValue_t MIDIRoute::getLastPitchBendValue() const
{
    return lastPitchBendValue.load(std::memory_order_relaxed);
}

QString MIDIRoute::getTextualDescriptionOfOutput(MIDIOutput* output) const
{
    if (!outputs.contains(output))
        return QStringLiteral("ERROR - output not owned by this input.");
    const int main = output->getMainActivationValue();
    const int range = output->getActivationRangeValue();
    const bool isRange = activationSpecificity == OutputActivationValueRange;
    QString value;
    if (activationMethod == ActivationMethodProgramChange) {
        value = isRange ? QStringLiteral("%1-%2").arg(main + 1).arg(range + 1)
                        : QString::number(main + 1);
    } else if (activationMethod == ActivationMethodKeyswitch) {
        value = QString::fromLatin1(getMIDINoteName(BYTE(main)));
        if (isRange)
            value += QStringLiteral(" to ") + QString::fromLatin1(getMIDINoteName(BYTE(range)));
    } else {
        value = isRange ? QStringLiteral("%1-%2").arg(main).arg(range) : QString::number(main);
    }
    return output->getName() + QStringLiteral(": ") + value;
}

QString MIDIRoute::getTextualDescriptionOfOutputs() const
{
    QString text;
    if (activationMethod == ActivationMethodProgramChange)
        text = QStringLiteral("Program Changes:\n");
    else if (activationMethod == ActivationMethodKeyswitch)
        text = QStringLiteral("Keyswitches:\n");
    else
        text = QStringLiteral("CC%1 Output Activations:\n")
                   .arg(qint64(activationMethod) - ActivationMethodController);
    for (MIDIOutput* output : outputs)
        text += QLatin1Char('\n') + getTextualDescriptionOfOutput(output);
    return text;
}

// Port and registration ---------------------------------------------------

bool MIDIRoute::setMIDIInputPortName(QString portName)
{
    return _setPortAndChannel(portName, std::nullopt);
}

bool MIDIRoute::setMIDIInputPortNameAndChannel(QString portName, BYTE newChannel)
{
    return _setPortAndChannel(portName, newChannel);
}

bool MIDIRoute::_setPortAndChannel(const QString& portName, std::optional<BYTE> newChannel)
{
    const bool present = portDirectory->hasInputPortNamed(portName);
    // The current, present port asked for again: nothing to do for it.
    const bool portToSet = !(portName == inputPortName && present);
    const QString oldPortName = inputPortName;
    QString newPortName = oldPortName;
    if (portToSet)
        newPortName =
            present ? portName : findSubstituteForMissingPort(MIDIInputPortType, portName);
    const bool moves = newPortName != oldPortName && receiving;
    // Between leaving the old port and joining the new one the input hears
    // nothing, so a channel set in that gap takes effect with the port: no
    // message passes with the new port and the old channel, or the reverse.
    if (moves)
        portManager->removeRequiredInputPortNamed(oldPortName, inputHandler);
    bool channelChanges = false;
    {
        RoutingLock::Locker lock;
        if (newChannel && *newChannel != channel) {
            channel = *newChannel;
            channelChanges = true;
        }
        // The releases of the keys held now would come from the old port, or
        // may no longer pass the filter.
        if (moves || channelChanges)
            _leaveHeldNotes();
    }
    if (moves)
        portManager->addRequiredInputPortNamed(newPortName, inputHandler);
    inputPortName = newPortName; // the engine never reads the name
    if (portToSet)
        emit midiPortNameChangedTo(inputPortName);
    if (channelChanges)
        emit midiChannelChangedTo(*newChannel);
    if (portToSet || channelChanges)
        setModified(true);
    return present;
}

void MIDIRoute::_startReceiving()
{
    if (receiving)
        return;
    {
        RoutingLock::Locker lock;
        receiving = true;
        // Before anything is heard: what a switch on the port activates
        // must not overtake them.
        for (const QPointer<MIDIPatchTarget>& patch : keptActivationSteps) {
            MIDIOutput* output = patch ? patch->getParentMIDIOutput() : nullptr;
            if (output && outputs.contains(output))
                patch->performNeededActivationSteps();
        }
        keptActivationSteps.clear();
    }
    portManager->addRequiredInputPortNamed(inputPortName, inputHandler);
}

void MIDIRoute::_stopReceiving()
{
    bool wasReceiving = false;
    {
        // One step: from here on a pass that still reaches the handler (the
        // port manager drops it only below, outside the lock) finds the
        // input not receiving and does nothing, so no switch comes due
        // meanwhile, and the notes end as the keys go unheard.
        RoutingLock::Locker lock;
        wasReceiving = receiving;
        receiving = false;
        // A start after this runs only the steps that come due after it.
        keptActivationSteps.clear();
        if (wasReceiving)
            _leaveHeldNotes();
    }
    if (wasReceiving)
        portManager->removeRequiredInputPortNamed(inputPortName, inputHandler);
}

void MIDIRoute::_keepActivationStepsOf(MIDIPatchTarget* patch)
{
    // GUI thread: a port's pass in an input that does not receive stops
    // before it switches anything; only an injected one gets here.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread() && !receiving);
    Q_ASSERT(TurnOffBurst::isOnBurstThread());
    // Once, where it came due last: an output activated again after others
    // sends its initializers after theirs, as it would have live, and each
    // only once.
    keptActivationSteps.erase(std::remove(keptActivationSteps.begin(), keptActivationSteps.end(),
                                          QPointer<MIDIPatchTarget>(patch)),
                              keptActivationSteps.end());
    keptActivationSteps.emplace_back(patch);
}

void MIDIRoute::_leaveHeldNotes()
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    TurnOffBurst burst;
    for (MIDIOutput* output : std::as_const(outputs))
        output->_leaveHeldNotes();
    // The displays too: a key shown held now would stay so, its release
    // coming from a port or channel this input no longer hears.
    receivedNotes.releaseAll();
    LiveDisplayNotifier::requestNotice();
}

// Value setters -------------------------------------------------------------

void MIDIRoute::setMIDIChannel(BYTE newChannel)
{
    {
        RoutingLock::Locker lock;
        if (newChannel == channel)
            return;
        channel = newChannel;
        // The releases of the keys held now may no longer pass the filter.
        _leaveHeldNotes();
    }
    emit midiChannelChangedTo(newChannel);
    setModified(true);
}

void MIDIRoute::setOutputActivationMethod(int method)
{
    {
        RoutingLock::Locker lock;
        if (method == activationMethod)
            return;
        activationMethod = method;
        _setActivationMessageTypeFromActivationMethod();
    }
    emit outputActivationMethodChangedTo(method);
    setModified(true);
}

void MIDIRoute::setOutputActivationSpecificity(int specificity)
{
    {
        RoutingLock::Locker lock;
        if (specificity == activationSpecificity)
            return;
        activationSpecificity = specificity;
    }
    emit outputActivationSpecificityChangedTo(specificity);
    setModified(true);
}

void MIDIRoute::setColorLabel(int newColorLabelIndex)
{
    _setColorLabel(this, colorLabelIndex, newColorLabelIndex);
}

void MIDIRoute::clearColorLabel()
{
    _clearColorLabel(this, colorLabelIndex);
}

bool MIDIRoute::_storeActive(bool nowActive)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (nowActive == active)
        return false;
    active = nowActive;
    return true;
}

void MIDIRoute::setActive(bool nowActive)
{
    {
        RoutingLock::Locker lock;
        if (!_storeActive(nowActive))
            return;
    }
    emit activeChangedTo(nowActive);
}

bool MIDIRoute::_storeActiveMIDIOutput(MIDIOutput* output, DeactivatedOutputs& deactivated)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (output == activeOutput)
        return false;
    activeOutput = output;
    for (MIDIOutput* other : std::as_const(outputs)) {
        if (other != output && other->_storeActive(false)) {
            deactivated.append(other);
            // What the player's pedals pressed there they still let go of
            // (they follow); nothing would let go of the rest.
            other->_letGoOfUnjudgedPedals();
        }
    }
    return true;
}

void MIDIRoute::_emitActiveMIDIOutputChange(MIDIOutput* output,
                                            const DeactivatedOutputs& deactivated)
{
    emit activeMIDIOutputChangedTo(output);
    for (MIDIOutput* other : deactivated)
        emit other->activeChangedTo(false);
}

void MIDIRoute::setActiveMIDIOutput(MIDIOutput* output)
{
    DeactivatedOutputs deactivated;
    {
        RoutingLock::Locker lock;
        if (!_storeActiveMIDIOutput(output, deactivated))
            return;
    }
    _emitActiveMIDIOutputChange(output, deactivated);
}

// Output list ---------------------------------------------------------------

void MIDIRoute::addMIDIOutput(MIDIOutput* output)
{
    if (!_adoptChild(outputs, output, &MIDIRoute::_midiOutputModifiedChangedToSLOT))
        return;
    connect(output, &MIDIOutput::mainActivationValueChangedTo, this,
            &MIDIRoute::_midiOutputMainValueChangedToSLOT);
    connect(output, &MIDIOutput::activationRangeValueChangedTo, this,
            &MIDIRoute::_midiOutputValeRangeChangedToSLOT);
    connect(output, &BaseMIDIObject::nameChanged, this, &MIDIRoute::_midiOutputNameChangedSLOT);
    emit midiOutputAdded(output);
    if (outputs.size() == 1)
        output->setActive(true);
    setModified(true);
}

void MIDIRoute::removeMIDIOutput(MIDIOutput* output, bool deleteIt)
{
    if (!outputs.contains(output) || outputs.size() == 1)
        return;
    disconnect(output, nullptr, this, nullptr);
    bool wasActive = false;
    {
        RoutingLock::Locker lock;
        wasActive = output->active;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        outputs.removeOne(output);
        // No release reaches it any more.
        output->_leaveHeldNotes();
        // Until the output at index 0 takes over, messages for the active
        // output are dropped rather than sent to one that is gone.
        if (activeOutput == output)
            activeOutput = nullptr;
    }
    emit midiOutputRemoved(output);
    {
        RoutingLock::Locker lock; // the engine reads an output's parent
        output->setParent(nullptr);
    }
    if (deleteIt)
        output->deleteLater();
    if (wasActive)
        outputs.first()->setActive(true);
    setModified(true);
}

void MIDIRoute::removeMIDIOutputsFrom(MIDIOutput* output, bool deleteIt)
{
    _removeOnwards(outputs, output, true,
                   [this, deleteIt](MIDIOutput* o) { removeMIDIOutput(o, deleteIt); });
}

void MIDIRoute::moveMIDIOutputToIndex(MIDIOutput* output, int newIndex)
{
    if (!_moveWithinList(outputs, output, newIndex))
        return;
    emit midiOutputMovedTo(output, newIndex);
    setModified(true);
}

MIDIOutput* MIDIRoute::duplicateMIDIOutput(MIDIOutput* source)
{
    const int sourceIndex = int(outputs.indexOf(source));
    if (sourceIndex < 0 || !SetupCapacity::allowsDuplicateOf(source))
        return nullptr;
    auto* copy = new MIDIOutput(source->getName(), this);
    QDomDocument doc;
    copy->initFromDomElement(source->toDomElement(doc));
    copy->setName(SetupCapacity::duplicateName(source->getName()));
    addMIDIOutput(copy);
    moveMIDIOutputToIndex(copy, sourceIndex + 1);
    EditRequestManager::GetInstance()->requestObjectNameEdit(copy);
    return copy;
}

MIDIOutput* MIDIRoute::createNewMIDIOutput(bool requestNameEdit)
{
    if (!SetupCapacity::allowsNewOutput(this))
        return nullptr;
    const int count = int(outputs.size());
    MIDIOutput* lastOutput = outputs.isEmpty() ? nullptr : outputs.last();
    MIDIPatchTarget* lastPatch = nullptr;
    if (lastOutput && lastOutput->getNumMIDIPatchTargets() > 0)
        lastPatch = lastOutput->getMIDIPatchTargetAtIndex(lastOutput->getNumMIDIPatchTargets() - 1);

    auto* output = new MIDIOutput(QString(), this);
    MIDIPatchTarget* patch = output->createNewMIDIPatchTarget(
        false, lastPatch ? lastPatch->getMIDIOutputPortName() : QString());
    output->setName(QStringLiteral("Output%1").arg(count + 1));
    if (lastOutput) {
        const BYTE value = isOutputActivationValueSpecific()
                               ? lastOutput->getMainActivationValue()
                               : lastOutput->getActivationRangeValue();
        output->setMainActivationValue(valueNumberAfter(value));
        output->setActivationRangeValue(valueNumberAfter(value));
    }
    if (lastPatch) {
        patch->setMIDIOutputPortName(lastPatch->getMIDIOutputPortName());
        patch->setMIDIChannel(channelAfter(lastPatch->getMIDIChannel()));
    }
    addMIDIOutput(output);
    output->setActive(true);
    if (requestNameEdit)
        EditRequestManager::GetInstance()->requestObjectNameEdit(output);
    return output;
}

MIDIOutput* MIDIRoute::activateNextMIDIOutput()
{
    MIDIOutput* current = getActiveMIDIOutput();
    if (!current)
        return nullptr;
    const int index = int(outputs.indexOf(current));
    if (index < 0 || index + 1 >= outputs.size())
        return current;
    MIDIOutput* next = outputs.at(index + 1);
    next->setActive(true);
    return next;
}

MIDIOutput* MIDIRoute::activatePreviousMIDIOutput()
{
    MIDIOutput* current = getActiveMIDIOutput();
    if (!current)
        return nullptr;
    const int index = int(outputs.indexOf(current));
    if (index <= 0)
        return current;
    MIDIOutput* previous = outputs.at(index - 1);
    previous->setActive(true);
    return previous;
}

// Bulk operations -----------------------------------------------------------

void MIDIRoute::showInnardsOfAllOutputs(bool show)
{
    for (MIDIOutput* output : std::as_const(outputs))
        output->showInnards(show);
}

void MIDIRoute::showInnardsOfActiveOutput(bool show)
{
    if (MIDIOutput* output = getActiveMIDIOutput())
        output->showInnards(show);
}

void MIDIRoute::clearColorLabelsForOutputs(MIDIOutput* from)
{
    for (MIDIOutput* output : _listFrom(outputs, from))
        output->clearColorLabel();
}

void MIDIRoute::setColorLabelsForOutputs(int newColorLabelIndex, MIDIOutput* from)
{
    for (MIDIOutput* output : _listFrom(outputs, from))
        output->setColorLabel(newColorLabelIndex);
}

void MIDIRoute::setAllMIDIOutputPortsTo(const QString& portName)
{
    TurnOffBurst burst;
    const QList<MIDIOutput*> all = outputs;
    for (MIDIOutput* output : all)
        output->setAllMIDIOutputPortsTo(portName);
}

void MIDIRoute::setOutputPortAndIncrementChannelFrom(MIDIOutput* output, MIDIPatchTarget* patch,
                                                     const QString& portName, int channel)
{
    const int index = int(outputs.indexOf(output));
    if (index < 0 || !output->hasMIDIPatchTarget(patch))
        return;
    TurnOffBurst burst;
    int nextChannel = output->setOutputPortAndIncrementChannelFrom(patch, portName, channel);
    const QList<MIDIOutput*> later = outputs.mid(index + 1);
    for (MIDIOutput* laterOutput : later) {
        if (laterOutput->getNumMIDIPatchTargets() == 0)
            continue;
        nextChannel = laterOutput->setOutputPortAndIncrementChannelFrom(
            laterOutput->getMIDIPatchTargetAtIndex(0), portName, nextChannel);
    }
}

int MIDIRoute::rerouteOutputPort(const QString& oldPortName, int oldChannel,
                                 const QString& newPortName, int newChannel)
{
    int changed = 0;
    TurnOffBurst burst;
    const QList<MIDIOutput*> all = outputs;
    for (MIDIOutput* output : all)
        changed += output->rerouteOutputPort(oldPortName, oldChannel, newPortName, newChannel);
    return changed;
}

// Modified flag and relays ----------------------------------------------------

void MIDIRoute::setModified(bool modified)
{
    if (!modified) {
        for (MIDIOutput* output : std::as_const(outputs))
            output->setModified(false);
    }
    BaseMIDIObject::setModified(modified);
}

void MIDIRoute::_midiOutputNameChangedSLOT()
{
    if (auto* output = qobject_cast<MIDIOutput*>(sender()))
        emit MIDIOutputNameChanged(output);
}

void MIDIRoute::_midiOutputMainValueChangedToSLOT(int)
{
    if (auto* output = qobject_cast<MIDIOutput*>(sender()))
        emit outputValueOrRangeChanged(output);
}

void MIDIRoute::_midiOutputValeRangeChangedToSLOT(int)
{
    if (auto* output = qobject_cast<MIDIOutput*>(sender()))
        emit outputValueOrRangeChanged(output);
}

// The engine ------------------------------------------------------------------

void MIDIRoute::_setActivationMessageTypeFromActivationMethod()
{
    if (activationMethod == ActivationMethodKeyswitch)
        activationMessageType = 0x90;
    else if (activationMethod == ActivationMethodProgramChange)
        activationMessageType = 0xC0;
    else if (isActivationMethodController())
        activationMessageType = 0xB0;
    else
        activationMessageType = 0;
}

bool MIDIRoute::_canThisMessageCauseAnOutputActivationChange(midiMessage_t* message) const
{
    const BYTE type = getMIDIMessageType(message);
    if (activationMessageType == 0 || type != activationMessageType)
        return false;
    if (type == 0xB0 && isActivationMethodController())
        return getControlChangeNumber(message) == getActivationControllerNumber();
    return true;
}

void MIDIRoute::_handleMIDIInputMessage(double timeStamp, midiMessage_t* message)
{
    // A receive thread for port messages, the GUI thread for injected ones;
    // the routing lock is held either way. Nothing here allocates.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    // An input that stopped receiving may still be reached from its port
    // until the port manager has dropped its handler: it hears nothing of
    // it. What is injected (into the buffer of its own) still plays.
    if ((!receiving && message != &injectionMessage) || message->empty())
        return;

    // 1. Channel filter. System messages (0xF0..0xFF) carry no channel in
    // their low four bits: only inputs on any channel take them.
    const BYTE status = (*message)[0];
    if (channel != AnyMIDIChannel && (status >= 0xF0 || (status & 0x0F) != channel))
        return;

    // 2. Classify once, before anything is routed.
    const BYTE type = status & 0xF0;
    const bool noteOn = isNoteOnMessage(message);
    const bool noteOff = isNoteOffMessage(message);

    // 3. A Note On of note 21 selects this input; the note is still routed.
    // A detached input (taken out of its setup) selects nothing.
    if (noteOn && getNote(message) == 21 && owningSetup)
        owningSetup->setActiveRoute(this);

    // 4. Output switching: the first inactive output whose value or range
    // matches becomes active, and the message goes no further.
    bool consumed = false;
    if (_canThisMessageCauseAnOutputActivationChange(message)) {
        const BYTE value = getMIDIMessageValue(message);
        const bool valueSpecific = activationSpecificity == OutputActivationValueSpecific;
        for (qsizetype i = 0; i < outputs.size(); ++i) {
            MIDIOutput* output = outputs.at(i);
            if (output->active)
                continue;
            const bool matches = valueSpecific ? output->mainActivationValue == value
                                               : output->mainActivationValue <= value &&
                                                     value <= output->activationRangeValue;
            if (matches) {
                output->setActive(true);
                consumed = true;
                break;
            }
        }
    }

    // 5. Forwarding. A note-off goes to the active output, and to every
    // other output where that channel's note sounds, so a note released
    // after a switch ends where it began. Only there: an inactive output
    // that never had this channel's note would pass the release on to its
    // instrument and cut a note that another input holds there. A
    // controller follows the outputs where it pressed a hold pedal the same
    // way, or what it held there rings on after a switch.
    if (noteOff) {
        // A release sent as a Note On of velocity 0 can also switch outputs
        // (the key of an output pressed while that output was active, let
        // go after a switch away from it): consumed as the switch, it still
        // ends its note wherever that note sounds, or the note would stick.
        const BYTE releasedChannel = getMIDIChannelIndex(message);
        const BYTE note = getNote(message);
        for (qsizetype i = 0; i < outputs.size(); ++i) {
            MIDIOutput* output = outputs.at(i);
            if ((output->active && !consumed) ||
                output->notesSounding.isSounding(releasedChannel, note))
                output->handleMIDIMessage(timeStamp, message);
        }
    } else if (type == 0xB0 && message->size() >= 3) {
        _forwardControlChange(timeStamp, message, consumed);
    } else if (!consumed && activeOutput) {
        activeOutput->handleMIDIMessage(timeStamp, message);
    }

    // 6. Report what passed the filter, consumed or not: record it for the
    // displays, which one notice per event-loop turn sends to look, and
    // raise the received signals only for what something listens to (an
    // emission costs more than a pass, and a queued one allocates).
    activityCount.fetch_add(1, std::memory_order_relaxed);
    if (isListenedTo<&MIDIRoute::receivedMIDIInput>())
        emit receivedMIDIInput();
    if (noteOn) {
        receivedNotes.noteOn(getMIDIChannelIndex(message), getNote(message), getVelocity(message));
        if (isListenedTo<&MIDIRoute::receivedNoteOn>())
            emit receivedNoteOn(getNote(message), getVelocity(message));
    } else if (noteOff) {
        receivedNotes.noteOff(getMIDIChannelIndex(message), getNote(message));
        if (isListenedTo<&MIDIRoute::receivedNoteOff>())
            emit receivedNoteOff(getNote(message));
    } else if (type == 0xB0) {
        BYTE number = 0;
        BYTE value = 0;
        getControlNumberAndValue(message, number, value);
        lastCCValues[number & 0x7F].store(value, std::memory_order_relaxed);
        if (isListenedTo<&MIDIRoute::receivedControlMessage>())
            emit receivedControlMessage(number, value);
    } else if (type == 0xE0) {
        const auto bend = pitchBendValue_t(getPitchBendValue(message) & 0x3FFF);
        lastPitchBendValue.store(bend, std::memory_order_relaxed);
        if (isListenedTo<&MIDIRoute::receivedPitchBendMessage>())
            emit receivedPitchBendMessage(bend);
    }
    LiveDisplayNotifier::requestNotice();
}

void MIDIRoute::_forwardControlChange(double timeStamp, midiMessage_t* message, bool consumed)
{
    // Routing lock held. The active output plays it, and first: a patch of
    // it that shares a pedal with a patch of another output (one port and
    // channel) holds the new value before the other lets go, so the
    // instrument is not lifted in between. Then it follows every other
    // output where it pressed a hold pedal (whatever pedal the chain made
    // of it), which lets go there once that output's chain lets it up.
    MIDIOutput* playing = consumed ? nullptr : activeOutput.get();
    if (playing)
        playing->handleMIDIMessage(timeStamp, message);
    const BYTE pedalChannel = getMIDIChannelIndex(message);
    const BYTE controller = (*message)[1];
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        MIDIOutput* output = outputs.at(i);
        if (output != playing && output->_followsPedal(pedalChannel, controller))
            output->_followPedal(timeStamp, message);
    }
}

void MIDIRoute::_setInjectionMessageMIDIChannel()
{
    // Only channel messages have a channel to set.
    if (injectionMessage.empty() || injectionMessage[0] < 0x80 || injectionMessage[0] >= 0xF0)
        return;
    setMIDIChannelIndex(&injectionMessage, isSpecificMIDIChannel() ? channel.get() : BYTE(0));
}

void MIDIRoute::_deliverInjectionMessage()
{
    // Routing lock held by the caller.
    _setInjectionMessageMIDIChannel();
    _handleMIDIInputMessage(0, &injectionMessage);
}

void MIDIRoute::injectNoteOnMessage(BYTE note, BYTE velocity)
{
    // GUI thread.
    RoutingLock::Locker lock;
    setNoteOnMessage(&injectionMessage, note, velocity);
    _deliverInjectionMessage();
}

void MIDIRoute::injectNoteOffMessage(BYTE note)
{
    RoutingLock::Locker lock;
    setNoteOffMessage(&injectionMessage, note, 127);
    _deliverInjectionMessage();
}

void MIDIRoute::injectControllerMessage(BYTE ccNum, BYTE ccVal)
{
    RoutingLock::Locker lock;
    setControlChangeMessage(&injectionMessage);
    setControlNumberAndValue(&injectionMessage, ccNum, ccVal);
    _deliverInjectionMessage();
}

void MIDIRoute::injectPitchBendMessage(pitchBendValue_t pbVal)
{
    RoutingLock::Locker lock;
    setPitchBendMessage(&injectionMessage);
    setPitchBendValue(&injectionMessage, pbVal);
    _deliverInjectionMessage();
}

void MIDIRoute::injectMessage(midiMessage_t* message)
{
    RoutingLock::Locker lock;
    copyMIDIMessage(message, &injectionMessage);
    _deliverInjectionMessage();
}

// A child that became modified makes this one modified too.
void MIDIRoute::_midiOutputModifiedChangedToSLOT(bool modified)
{
    if (modified)
        setModified(true);
}
