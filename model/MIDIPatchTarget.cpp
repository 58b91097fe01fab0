#include "model/MIDIPatchTarget.h"

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "midi/ShownName.h"
#include "midi/StatusManager.h"
#include "midi/TurnOffBurst.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/ModelMetaTypes.h"
#include "model/PortSubstitution.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupCapacity.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

const QString MutedAttr = QStringLiteral("muted");
const QString PortNameAttr = QStringLiteral("midiOutputPortName");
const QString ChannelAttr = QStringLiteral("midiChannelIndex");
const QString DelayTypeAttr = QStringLiteral("messageDelayType");
const QString DelayAttr = QStringLiteral("messageDelay");
const QString ColorLabelAttr = QStringLiteral("colorLabelIndex");
const QString NameAttr = QStringLiteral("name");
const QString InitializersTag = QStringLiteral("MIDIPatchInitializers");
const QString InitializerTag = QStringLiteral("MIDIPatchInitializer");
const QString TransformsTag = QStringLiteral("MIDIDataTransforms");
const QString TransformTag = QStringLiteral("MIDIDataTransform");
const QString InvalidInitializerText = QStringLiteral("Invalid initializer: ");
const QString InvalidTransformText = QStringLiteral("Invalid transform: ");

// Room for the patch's copy and what a chain of transforms adds to it, so
// the pass list does not grow on the receive path.
constexpr size_t ReservedMessageListSize = 32;

bool _isChannelMessage(const midiMessage_t& message)
{
    return !message.empty() && message[0] >= 0x80 && message[0] < 0xF0;
}

QString _channelText(BYTE channel)
{
    return channel == AnyMIDIChannel ? QStringLiteral("each message's own channel")
                                     : QStringLiteral("channel %1").arg(int(channel) + 1);
}

// A legacy pair of attributes: acts when the flag is present and not 0 and
// the value is present.
std::optional<quint8> _legacyValue(const QDomElement& elem, const QString& flagAttr,
                                   const QString& valueAttr)
{
    if (readOptionalIntAttribute(elem, flagAttr).value_or(0) == 0)
        return std::nullopt;
    return readOptionalByteAttribute(elem, valueAttr);
}

// Older files kept up to three initializers of a patch as its attributes: a
// program change, a keyswitch (a Note On and a Note Off) and a volume.
enum class LegacyInitializerKind
{
    ProgramChange,
    NoteOn,
    NoteOff,
    Volume
};

struct LegacyInitializer
{
    LegacyInitializerKind kind;
    quint8 value;
};

// What the element's attributes make, in list order; they come before the
// initializers of the container.
QList<LegacyInitializer> _legacyInitializersIn(const QDomElement& elem)
{
    QList<LegacyInitializer> made;
    if (const std::optional<quint8> program = _legacyValue(
            elem, QStringLiteral("needsInitProgramChange"), QStringLiteral("initProgramChange")))
        made.append({LegacyInitializerKind::ProgramChange, *program});
    if (const std::optional<quint8> note = _legacyValue(elem, QStringLiteral("needsInitKeyswitch"),
                                                        QStringLiteral("initKeyswitch"))) {
        made.append({LegacyInitializerKind::NoteOn, *note});
        made.append({LegacyInitializerKind::NoteOff, *note});
    }
    if (const std::optional<quint8> volume =
            _legacyValue(elem, QStringLiteral("needsInitVolume"), QStringLiteral("initVolume")))
        made.append({LegacyInitializerKind::Volume, *volume});
    return made;
}

MIDIPatchInitializer* _createLegacyInitializer(const LegacyInitializer& legacy, QObject* parent)
{
    switch (legacy.kind) {
    case LegacyInitializerKind::ProgramChange:
        return createPCInitializer(legacy.value, parent);
    case LegacyInitializerKind::NoteOn:
        return createNoteOnInitializer(legacy.value, 127, parent);
    case LegacyInitializerKind::NoteOff:
        return createNoteOffInitializer(legacy.value, parent);
    case LegacyInitializerKind::Volume:
        break;
    }
    return createVolumeInitializer(legacy.value, parent);
}

} // namespace

MIDIPatchTarget::MIDIPatchTarget(QString portName, BYTE channel, QString name, QObject* parent)
    : BaseMIDIObject(std::move(name), parent)
{
    _init(channel);
    setMIDIOutputPortName(portName);
    _connectDelayedMessageHandling();
}

MIDIPatchTarget::MIDIPatchTarget(const QDomElement& element, QObject* parent)
    : BaseMIDIObject(QString(), parent)
{
    _init(0);
    initFromDomElement(element);
    _connectDelayedMessageHandling();
}

void MIDIPatchTarget::_connectDelayedMessageHandling()
{
    // Emitted on a receive thread, this is queued to the GUI thread, where the
    // patch lives; emitted there (injected messages) the slot runs at once.
    connect(this, &MIDIPatchTarget::_doDelayedMessageHandling, this,
            &MIDIPatchTarget::_doDelayedMessageTimerSLOT, Qt::AutoConnection);
}

void MIDIPatchTarget::_init(BYTE initialChannel)
{
    registerModelMetaTypes();
    {
        // Stored as every field a pass reads, though no pass reaches the
        // patch before it joins an output.
        RoutingLock::Locker lock;
        channel = initialChannel;
    }
    portManager = MIDIPortIOManager::GetInstance();
    portDirectory = MIDIPortInfo::GetInstance();
    workMessage.reserve(3);
    sendBuffer.reserve(3);
    turnOffMessage.reserve(3);
    messageList.reserve(ReservedMessageListSize);
    usingPort = true; // registered as soon as it has a port
}

MIDIPatchTarget::~MIDIPatchTarget()
{
    _stopUsingPort();
}

QString MIDIPatchTarget::getObjTypeName()
{
    return QStringLiteral("MIDIPatchTarget");
}

QDomElement MIDIPatchTarget::toDomElement(QDomDocument& doc)
{
    QDomElement elem = BaseMIDIObject::toDomElement(doc);
    elem.setAttribute(MutedAttr, muted ? 1 : 0);
    elem.setAttribute(PortNameAttr, outputPortName);
    elem.setAttribute(ChannelAttr, int(channel));
    elem.setAttribute(DelayTypeAttr, messageDelayType);
    elem.setAttribute(DelayAttr, messageDelay);
    elem.setAttribute(ColorLabelAttr, colorLabelIndex);
    QDomElement initializersElem = doc.createElement(InitializersTag);
    for (MIDIPatchInitializer* mpi : std::as_const(initializers))
        initializersElem.appendChild(mpi->toDomElement(doc));
    elem.appendChild(initializersElem);
    QDomElement transformsElem = doc.createElement(TransformsTag);
    for (MIDIDataTransform* mdt : std::as_const(transforms))
        transformsElem.appendChild(mdt->toDomElement(doc));
    elem.appendChild(transformsElem);
    return elem;
}

void MIDIPatchTarget::initFromDomElement(const QDomElement& elem)
{
    BaseMIDIObject::initFromDomElement(elem);
    setMIDIOutputPortName(readStringAttribute(elem, PortNameAttr));

    // The channel goes into every status byte the patch sends: a value
    // outside 0..15 and 127 comes from a damaged or hand-edited file.
    if (const std::optional<BYTE> storedChannel = _readChannelIndexAttribute(
            elem, ChannelAttr, QStringLiteral("Patch"), _channelText(channel)))
        setMIDIChannel(*storedChannel);

    if (const std::optional<int> label = readOptionalIntAttribute(elem, ColorLabelAttr))
        setColorLabel(*label);
    setMuted(readIntAttribute(elem, MutedAttr, 0) != 0);
    setMessageDelayType(readIntAttribute(elem, DelayTypeAttr, 0));

    const int storedDelay = readIntAttribute(elem, DelayAttr, 0);
    const int delay = std::clamp(storedDelay, 0, MaxMessageDelayInMillisecs);
    if (delay != storedDelay) {
        ReadMessageCollector::postWarning(
            QStringLiteral("Patch \"%1\" has a message delay of %2 ms, outside "
                           "0 to %3 ms.\n\nUsing %4 ms instead.")
                .arg(shownName(getName()), QString::number(storedDelay),
                     QString::number(MaxMessageDelayInMillisecs), QString::number(delay)));
    }
    setMessageDelayInMillisecs(delay);

    for (const LegacyInitializer& legacy : _legacyInitializersIn(elem))
        addMIDIPatchInitializer(_createLegacyInitializer(legacy, this));

    _readChildrenFromElement(elem, InitializersTag, InitializerTag,
                             &createMIDIPatchInitializerOfType, InvalidInitializerText,
                             &MIDIPatchTarget::addMIDIPatchInitializer);
    _readChildrenFromElement(elem, TransformsTag, TransformTag, &createMIDIDataTransformOfType,
                             InvalidTransformText, &MIDIPatchTarget::addMIDIDataTransform);
}

void MIDIPatchTarget::chargeElement(const QDomElement& elem, SetupReadBudget& budget)
{
    budget.chargeOutputOrPatch(elem);
    budget.chargeName(elem, NameAttr);
    budget.chargeName(elem, PortNameAttr);
    const qsizetype legacy = _legacyInitializersIn(elem).size();
    const QList<QDomElement> initializerElems =
        childElementsIn(elem, InitializersTag, InitializerTag);
    budget.chargeList(SetupReadBudget::Initializers, elem, legacy, initializerElems);
    budget.chargeObjects(elem, legacy);
    // An element of a kind that no registry entry carries makes nothing; it
    // is counted all the same, and its name is what the message shows.
    for (const QDomElement& initializerElem : initializerElems) {
        budget.chargeObjects(initializerElem);
        budget.chargeName(initializerElem, NameAttr);
    }
    const QList<QDomElement> transformElems = childElementsIn(elem, TransformsTag, TransformTag);
    budget.chargeList(SetupReadBudget::Transforms, elem, 0, transformElems);
    for (const QDomElement& transformElem : transformElems) {
        budget.chargeObjects(transformElem);
        budget.chargeName(transformElem, NameAttr);
    }
}

template <typename Item>
void MIDIPatchTarget::_readChildrenFromElement(const QDomElement& elem, const QString& containerTag,
                                               const QString& childTag,
                                               Item* (*create)(const QString&, QObject*),
                                               const QString& invalidText,
                                               void (MIDIPatchTarget::*add)(Item*))
{
    for (const QDomElement& childElem : childElementsIn(elem, containerTag, childTag)) {
        const QString typeName = readStringAttribute(childElem, NameAttr);
        Item* child = create(typeName, this);
        if (!child) {
            ReadMessageCollector::postError(invalidText + shownName(typeName));
            continue;
        }
        child->initFromDomElement(childElem);
        (this->*add)(child);
    }
}

template <typename Item>
void MIDIPatchTarget::_removeChild(QList<Item*>& list, Item* item, bool deleteIt,
                                   void (MIDIPatchTarget::*removed)(Item*))
{
    if (!list.contains(item))
        return;
    disconnect(item, nullptr, this, nullptr);
    {
        RoutingLock::Locker lock;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        list.removeOne(item);
    }
    emit(this->*removed)(item);
    item->setParent(nullptr);
    if (deleteIt)
        item->deleteLater();
    setModified(true);
}

template <typename Item>
Item* MIDIPatchTarget::_createNewChild(const QString& typeName,
                                       Item* (*create)(const QString&, QObject*),
                                       const QString& invalidText,
                                       void (MIDIPatchTarget::*add)(Item*))
{
    Item* item = create(typeName, this);
    if (!item) {
        postErrorMessage(invalidText + shownName(typeName));
        return nullptr;
    }
    (this->*add)(item);
    return item;
}

MIDIOutput* MIDIPatchTarget::getParentMIDIOutput() const
{
    return qobject_cast<MIDIOutput*>(parent());
}

MIDIPatchInitializer*
MIDIPatchTarget::getFirstMIDIPatchInitializerOfType(const QString& typeName) const
{
    const auto it =
        std::find_if(initializers.cbegin(), initializers.cend(),
                     [&typeName](MIDIPatchInitializer* mpi) { return mpi->getName() == typeName; });
    return it == initializers.cend() ? nullptr : *it;
}

// Setters ---------------------------------------------------------------------

void MIDIPatchTarget::setMuted(bool nowMuted)
{
    {
        RoutingLock::Locker lock;
        if (nowMuted == muted)
            return;
        muted = nowMuted;
        if (nowMuted)
            _turnOffAnySoundingNotes();
    }
    emit mutedChangedTo(nowMuted);
    setModified(true);
}

void MIDIPatchTarget::muteToggle()
{
    setMuted(!isMuted());
}

bool MIDIPatchTarget::setMIDIOutputPortName(QString portName)
{
    return _setPortAndChannel(portName, std::nullopt);
}

bool MIDIPatchTarget::setMIDIOutputPortNameAndChannel(QString portName, BYTE newChannel)
{
    return _setPortAndChannel(portName, newChannel);
}

bool MIDIPatchTarget::_setPortAndChannel(const QString& portName, std::optional<BYTE> newChannel)
{
    const bool present = portDirectory->hasOutputPortNamed(portName);
    // The current, present port asked for again: nothing to do for it.
    const bool portToSet = !(portName == outputPortName && present);
    const QString oldPortName = outputPortName;
    QString newPortName = oldPortName;
    if (portToSet)
        newPortName = present ? portName : _findSuitableReplacementOutputPortNameFor(portName);
    const bool portChanges = newPortName != oldPortName;
    // The new port opens before the old one may close, so the notes still
    // sounding on the old one can be turned off there in the same step that
    // sends everything after it to the new port, on the new channel: no
    // message leaves on a port and channel that were never chosen together.
    if (portChanges && usingPort)
        portManager->addRequiredOutputPortNamed(newPortName, this);
    bool channelChanges = false;
    {
        RoutingLock::Locker lock;
        if (portChanges)
            _turnOffHeldNotes(HeldNotes::PortChange);
        if (portToSet) {
            outputPortName = newPortName;
            outputPortIndex = portDirectory->getIndexOfOutputPortNamed(newPortName);
            pedals.setPort(outputPortIndex);
        }
        if (newChannel && *newChannel != channel) {
            channel = *newChannel;
            channelChanges = true;
            // It no longer sends where it held the pedals.
            _letGoOfPedals();
        }
    }
    if (portChanges && usingPort)
        portManager->removeRequiredOutputPortNamed(oldPortName, this);
    if (portToSet)
        emit midiPortNameChangedTo(newPortName);
    if (channelChanges)
        emit midiChannelChangedTo(*newChannel);
    if (portToSet || channelChanges)
        setModified(true);
    return present;
}

QString MIDIPatchTarget::_findSuitableReplacementOutputPortNameFor(const QString& missingPortName)
{
    return findSubstituteForMissingPort(MIDIOutputPortType, missingPortName);
}

void MIDIPatchTarget::_startUsingPort()
{
    if (usingPort)
        return;
    usingPort = true;
    portManager->addRequiredOutputPortNamed(outputPortName, this);
}

void MIDIPatchTarget::_stopUsingPort()
{
    if (!usingPort)
        return;
    usingPort = false;
    {
        // Out of its output (or going): nothing will end what it started.
        RoutingLock::Locker lock;
        _leaveRouting();
    }
    portManager->removeRequiredOutputPortNamed(outputPortName, this);
}

void MIDIPatchTarget::setMIDIChannel(BYTE newChannel)
{
    {
        RoutingLock::Locker lock;
        if (newChannel == channel)
            return;
        channel = newChannel;
        // It no longer sends where it held the pedals.
        _letGoOfPedals();
    }
    emit midiChannelChangedTo(newChannel);
    setModified(true);
}

void MIDIPatchTarget::setMessageDelayInMillisecs(int delay)
{
    delay = std::clamp(delay, 0, MaxMessageDelayInMillisecs);
    {
        RoutingLock::Locker lock;
        if (delay == messageDelay)
            return;
        messageDelay = delay;
    }
    emit messageDelayChangedTo(delay);
    setModified(true);
}

void MIDIPatchTarget::setMessageDelayType(int delayType)
{
    {
        RoutingLock::Locker lock;
        if (delayType == messageDelayType)
            return;
        messageDelayType = delayType;
    }
    emit messageDelayTypeChangedTo(delayType);
    setModified(true);
}

void MIDIPatchTarget::chooseNextMessageDelayType()
{
    setMessageDelayType(messageDelayType == ConstantDelay ? RandomDelay : ConstantDelay);
}

void MIDIPatchTarget::setColorLabel(int newColorLabelIndex)
{
    _setColorLabel(this, colorLabelIndex, newColorLabelIndex);
}

void MIDIPatchTarget::clearColorLabel()
{
    _clearColorLabel(this, colorLabelIndex);
}

// Initializer list --------------------------------------------------------------

void MIDIPatchTarget::addMIDIPatchInitializer(MIDIPatchInitializer* mpi)
{
    if (!_adoptChild(initializers, mpi, &MIDIPatchTarget::_mpiModifiedChangedToSLOT))
        return;
    connect(mpi, &MIDIPatchInitializer::messageDeliveryRequested, this,
            &MIDIPatchTarget::_mpiMessageDeliveryReqSLOT);
    emit midiPatchInitializerAdded(mpi);
    setModified(true);
}

void MIDIPatchTarget::removeMIDIPatchInitializer(MIDIPatchInitializer* mpi, bool deleteIt)
{
    _removeChild(initializers, mpi, deleteIt, &MIDIPatchTarget::midiPatchInitializerRemoved);
}

void MIDIPatchTarget::removeAllMIDIPatchInitializers(bool deleteThem)
{
    while (!initializers.isEmpty())
        removeMIDIPatchInitializer(initializers.first(), deleteThem);
}

void MIDIPatchTarget::removeMIDIPatchInitializersFrom(MIDIPatchInitializer* mpi, bool deleteThem)
{
    _removeOnwards(initializers, mpi, false, [this, deleteThem](MIDIPatchInitializer* each) {
        removeMIDIPatchInitializer(each, deleteThem);
    });
}

void MIDIPatchTarget::moveMIDIPatchInitializerToIndex(MIDIPatchInitializer* mpi, int newIndex)
{
    if (!_moveWithinList(initializers, mpi, newIndex))
        return;
    emit midiPatchInitializerMovedTo(mpi, newIndex);
    setModified(true);
}

MIDIPatchInitializer* MIDIPatchTarget::createNewMIDIPatchInitializer(const QString& typeName)
{
    if (!SetupCapacity::allowsNewInitializer(this))
        return nullptr;
    return _createNewChild(typeName, &createMIDIPatchInitializerOfType, InvalidInitializerText,
                           &MIDIPatchTarget::addMIDIPatchInitializer);
}

// Transform chain -----------------------------------------------------------------

void MIDIPatchTarget::addMIDIDataTransform(MIDIDataTransform* mdt)
{
    if (!_adoptChild(transforms, mdt, &MIDIPatchTarget::_mdtModifiedChangedToSLOT))
        return;
    emit midiDataTransformAdded(mdt);
    setModified(true);
}

void MIDIPatchTarget::removeMIDIDataTransform(MIDIDataTransform* mdt, bool deleteIt)
{
    _removeChild(transforms, mdt, deleteIt, &MIDIPatchTarget::midiDataTransformRemoved);
}

void MIDIPatchTarget::removeAllMIDIDataTransforms(bool deleteThem)
{
    while (!transforms.isEmpty())
        removeMIDIDataTransform(transforms.first(), deleteThem);
}

void MIDIPatchTarget::removeMIDIDataTransformsFrom(MIDIDataTransform* mdt, bool deleteThem)
{
    _removeOnwards(transforms, mdt, false, [this, deleteThem](MIDIDataTransform* each) {
        removeMIDIDataTransform(each, deleteThem);
    });
}

void MIDIPatchTarget::moveMIDIDataTransformToIndex(MIDIDataTransform* mdt, int newIndex)
{
    if (!_moveWithinList(transforms, mdt, newIndex))
        return;
    emit midiDataTransformMovedTo(mdt, newIndex);
    setModified(true);
}

MIDIDataTransform* MIDIPatchTarget::createNewMIDIDataTransform(const QString& typeName)
{
    if (!SetupCapacity::allowsNewTransform(this))
        return nullptr;
    return _createNewChild(typeName, &createMIDIDataTransformOfType, InvalidTransformText,
                           &MIDIPatchTarget::addMIDIDataTransform);
}

void MIDIPatchTarget::setBypassStateForTransforms(bool bypass, MIDIDataTransform* from)
{
    for (MIDIDataTransform* mdt : _listFrom(transforms, from))
        mdt->setBypassed(bypass);
}

// Modified flag ---------------------------------------------------------------------

void MIDIPatchTarget::setModified(bool modified)
{
    if (!modified) {
        for (MIDIDataTransform* mdt : std::as_const(transforms))
            mdt->setModified(false);
        for (MIDIPatchInitializer* mpi : std::as_const(initializers))
            mpi->setModified(false);
    }
    BaseMIDIObject::setModified(modified);
}

// The engine ------------------------------------------------------------------------

void MIDIPatchTarget::handleMIDIMessage(double timeStamp, midiMessage_t* message)
{
    // A receive thread, or the GUI thread for injected messages; routing
    // lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (muted) {
        // Muting turned off what the patch had sent; the release of such a
        // key still goes through, as the player's own end of that note.
        if (!isNoteOffMessage(message) || !sentNotes.hasKey(PatchSoundingNotes::keyOf(*message)))
            return;
    }
    // Behind the messages still waiting, whatever the delay is now: a Note
    // Off never overtakes its Note On.
    if (messageDelay >= 1 || liveQueuedMessages > 0)
        _handleMIDIMessageLater(timeStamp, message, PatchPedals::Pass::Play);
    else
        _handleMIDIMessageNow(timeStamp, message);
}

bool MIDIPatchTarget::_followsPedal(BYTE pedalChannel, BYTE controller) const
{
    // A controller still waiting in the delay queue may press one by the
    // time the player's release gets there, behind it.
    return !muted &&
           (pedals.holdsPressedBy(pedalChannel, controller) || queuedPressingControllers > 0);
}

void MIDIPatchTarget::_followPedal(double timeStamp, midiMessage_t* message)
{
    // A receive thread, or the GUI thread for injected messages; routing
    // lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (muted)
        return;
    if (messageDelay >= 1 || liveQueuedMessages > 0)
        _handleMIDIMessageLater(timeStamp, message, PatchPedals::Pass::Follow);
    else
        _handleMIDIMessageNow(timeStamp, message, PatchPedals::Pass::Follow);
}

void MIDIPatchTarget::_handleMIDIMessageNow(double, midiMessage_t* message, PatchPedals::Pass how)
{
    // Routing lock held (and delayQueueMutex on the delayed path). Allocates
    // nothing for messages of up to 3 bytes.
    {
        QMutexLocker messageLock(&messageMutex);
        const PatchSoundingNotes::Key key = PatchSoundingNotes::keyOf(*message);
        const bool release = key != PatchSoundingNotes::NoKey && isNoteOffMessage(message);
        if (release)
            sentNotes.beginRelease(key);
        pedals.beginPass(*message, how);
        copyMIDIMessage(message, &workMessage);
        // System messages have no channel: rewriting their low four bits
        // would turn a Start into a SysEx start.
        if (channel != AnyMIDIChannel && _isChannelMessage(workMessage))
            setMIDIChannelIndex(&workMessage, channel);
        const bool hasPort = !outputPortName->isEmpty();
        if (transforms.isEmpty()) {
            if (hasPort)
                _sendAndTrack(&workMessage, key);
        } else {
            messageList.push_back(&workMessage);
            for (qsizetype i = 0; i < transforms.size(); ++i) {
                MIDIDataTransform* mdt = transforms.at(i);
                if (!mdt->isBypassed())
                    mdt->transformWhatYouCan(&messageList);
            }
            // Last first: what a transform adds leaves before what caused it.
            if (hasPort) {
                for (size_t j = messageList.size(); j-- > 0;)
                    _sendAndTrack(messageList[j], key);
            }
            messageList.clear();
        }
        // A key's release ends what its Note On started, also when the chain,
        // the channel or a transform's setting changed while it was held.
        PatchSoundingNotes::Note stillSounding;
        if (release && sentNotes.finishRelease(stillSounding))
            _sendNoteOff(stillSounding.port, stillSounding.channel, stillSounding.note);
        // And a hold pedal that the player's pedal pressed and the pass no
        // longer reaches (the chain changed) is let go.
        pedals.finishPass([this](BYTE pedalChannel, BYTE controller, BYTE value) {
            _sendPedalValue(pedalChannel, controller, value);
        });
    }
    if (isListenedTo<&MIDIPatchTarget::receivedMIDIMessage>())
        emit receivedMIDIMessage();
}

void MIDIPatchTarget::_sendAndTrack(midiMessage_t* message, PatchSoundingNotes::Key key)
{
    // Following the player's pedal where the output no longer plays, only
    // the lifts leave.
    if (pedals.isFollowing()) {
        pedals.follow(*message, [this](BYTE pedalChannel, BYTE controller, BYTE value) {
            _sendPedalValue(pedalChannel, controller, value);
        });
        return;
    }
    // Only notes change what sounds, and only hold pedals what is held. The
    // instrument holds the most of what its holders sent: a value below
    // another patch's there leaves nothing, and letting go tells it the new
    // most.
    if (isHoldPedalMessage(message)) {
        const int value = pedals.instrumentValueFor(*message);
        if (value < 0)
            return;
        if (value != (*message)[2]) {
            _sendPedalValue(getMIDIChannelIndex(message), (*message)[1], BYTE(value));
            return;
        }
    }
    portManager->deliverMessageToOutputPort(outputPortIndex, message);
    if (isNoteMessage(message))
        sentNotes.messageSent(outputPortIndex, *message, key);
}

void MIDIPatchTarget::_sendNoteOff(int port, BYTE noteChannel, BYTE note)
{
    setNoteOffMessage(&turnOffMessage, note, 127);
    setMIDIChannelIndex(&turnOffMessage, noteChannel);
    portManager->deliverMessageToOutputPort(port, &turnOffMessage);
}

void MIDIPatchTarget::_sendPedalValue(BYTE pedalChannel, BYTE controller, BYTE value)
{
    setControlChangeMessage(&turnOffMessage);
    setControlNumberAndValue(&turnOffMessage, controller, value);
    setMIDIChannelIndex(&turnOffMessage, pedalChannel);
    portManager->deliverMessageToOutputPort(outputPortIndex, &turnOffMessage);
}

void MIDIPatchTarget::_handleMIDIMessageLater(double, midiMessage_t* message, PatchPedals::Pass how)
{
    // Routing lock held; a receive thread or the GUI thread. The signal
    // crosses to the GUI thread queued, or runs the slot at once there.
    QMutexLocker queueLock(&delayQueueMutex);
    delayQueue.push_back({*message, how});
    ++liveQueuedMessages;
    if (_mayPress(delayQueue.back()))
        ++queuedPressingControllers;
    emit _doDelayedMessageHandling();
}

void MIDIPatchTarget::_doDelayedMessageTimerSLOT()
{
    // GUI thread. The delay is read now, when the timer starts; a random
    // delay lowered below 1 ms meanwhile fires at once.
    int delay = messageDelay;
    if (messageDelayType == RandomDelay)
        delay = delay >= 1 ? (std::rand() % delay) + 1 : 0;
    // The patch owns its waiting timers: deleting the patch ends them at
    // once, rather than leaving them to fire later at nothing.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        _processMessageFromDelayedQueueSLOT();
    });
    timer->start(delay);
}

bool MIDIPatchTarget::_processMessageFromDelayedQueueSLOT()
{
    // GUI thread. Each timer sends the oldest waiting message, so messages
    // leave in arrival order whatever their timers. Emptied entries pass
    // their turn to the next message.
    RoutingLock::Locker lock;
    QMutexLocker queueLock(&delayQueueMutex);
    while (!delayQueue.empty() && delayQueue.front().message.empty())
        delayQueue.pop_front();
    if (delayQueue.empty())
        return false;
    WaitingMessage waiting = std::move(delayQueue.front());
    delayQueue.pop_front();
    --liveQueuedMessages;
    if (_mayPress(waiting))
        --queuedPressingControllers;
    _handleMIDIMessageNow(0, &waiting.message, waiting.how);
    return true;
}

bool MIDIPatchTarget::_mayPress(const WaitingMessage& waiting)
{
    const midiMessage_t& message = waiting.message;
    return waiting.how == PatchPedals::Pass::Play && message.size() >= 3 &&
           (message[0] & 0xF0) == 0xB0;
}

BYTE MIDIPatchTarget::_channelForOwnMessages() const
{
    return channel == AnyMIDIChannel ? BYTE(0) : channel.get();
}

void MIDIPatchTarget::_sendBufferOnPatchChannel()
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (_isChannelMessage(sendBuffer))
        setMIDIChannelIndex(&sendBuffer, _channelForOwnMessages());
    // An initializer's Note On sounds, and its pedal holds, like any other
    // until ended.
    _sendAndTrack(&sendBuffer, PatchSoundingNotes::NoKey);
}

void MIDIPatchTarget::performNeededActivationSteps()
{
    // Whichever thread activates the output; routing lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (initializers.isEmpty() || muted)
        return;
    const qsizetype count = initializers.size();
    for (qsizetype i = 0; i < count && i < initializers.size(); ++i) {
        initializers.at(i)->getInitializationMessageInto(&sendBuffer);
        _sendBufferOnPatchChannel();
    }
}

void MIDIPatchTarget::_mpiMessageDeliveryReqSLOT(midiMessage_t* message)
{
    // GUI thread, after an initializer's parameter was set. The message is
    // rebuilt under the lock rather than read through the pointer, which an
    // activation on another thread may be refilling.
    auto* mpi = qobject_cast<MIDIPatchInitializer*>(sender());
    RoutingLock::Locker lock;
    MIDIOutput* output = getParentMIDIOutput();
    if (!output || !output->active)
        return;
    if (mpi && initializers.contains(mpi))
        mpi->getInitializationMessageInto(&sendBuffer);
    else if (message)
        copyMIDIMessage(message, &sendBuffer);
    else
        return;
    _sendBufferOnPatchChannel();
}

void MIDIPatchTarget::_turnOffAnySoundingNotes()
{
    // GUI thread, routing lock held (from setMuted).
    _turnOffHeldNotes(HeldNotes::Mute);
}

void MIDIPatchTarget::_leaveRouting()
{
    _turnOffHeldNotes(HeldNotes::Forget);
    for (MIDIDataTransform* transform : std::as_const(transforms))
        transform->_patchLeftRouting();
}

void MIDIPatchTarget::_turnOffHeldNotes(HeldNotes why)
{
    // GUI thread, routing lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (why != HeldNotes::PortChange) {
        // A Note On still waiting would start a note that nothing ends, and
        // a pedal pressed by what still waits would hold what nothing lets
        // go (the chain decides what presses one, so they all press
        // nothing).
        QMutexLocker queueLock(&delayQueueMutex);
        for (WaitingMessage& waiting : delayQueue) {
            if (isNoteOnMessage(&waiting.message)) {
                waiting.message.clear();
                --liveQueuedMessages;
            } else if (waiting.how == PatchPedals::Pass::Play) {
                if (_mayPress(waiting))
                    --queuedPressingControllers;
                waiting.how = PatchPedals::Pass::PlayWithoutPressing;
            }
        }
    }
    // Queued rather than sent one by one: the burst (or the caller's wider
    // one) keeps what each port is sent at once within what it takes.
    TurnOffBurst burst;
    QMutexLocker messageLock(&messageMutex);
    sentNotes.turnOffAll(why == HeldNotes::Forget
                             ? PatchSoundingNotes::AfterTurningOff::Forget
                             : PatchSoundingNotes::AfterTurningOff::KeepReleases,
                         [this](int port, BYTE noteChannel, BYTE note, int count) {
                             portManager->queueNoteOffs(port, noteChannel, note, count);
                         });
    // Still the old port on a port change, which lets go of them before the
    // new one is set.
    _letGoOfPedals();
}

void MIDIPatchTarget::_letGoOfPedals()
{
    // GUI thread, routing lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (pedals.isEmpty())
        return;
    TurnOffBurst burst;
    pedals.letGoOfAll([this](BYTE pedalChannel, BYTE controller, BYTE value) {
        // Lifted after the port's Note Offs, as the notes end: a pedal left
        // down keeps every note released under it ringing. What another
        // patch still holds there goes at once.
        if (value == 0)
            portManager->queuePedalUp(outputPortIndex, pedalChannel, controller);
        else
            _sendPedalValue(pedalChannel, controller, value);
    });
}

void MIDIPatchTarget::_letGoOfUnjudgedPedals()
{
    // Whichever thread switches the output; routing lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    pedals.letGoOfUnjudged([this](BYTE pedalChannel, BYTE controller, BYTE value) {
        _sendPedalValue(pedalChannel, controller, value);
    });
}

bool MIDIPatchTarget::hasSentPedalsDown() const
{
    RoutingLock::Locker lock;
    return !pedals.isEmpty();
}

std::vector<PatchSoundingNotes::Note> MIDIPatchTarget::getSentNotesSounding() const
{
    RoutingLock::Locker lock;
    std::vector<PatchSoundingNotes::Note> sounding;
    for (const PatchSoundingNotes::Note& entry : sentNotes.entries()) {
        if (!entry.ended)
            sounding.push_back(entry);
    }
    return sounding;
}

// A child that became modified makes this one modified too.
void MIDIPatchTarget::_mdtModifiedChangedToSLOT(bool modified)
{
    if (modified)
        setModified(true);
}

// A child that became modified makes this one modified too.
void MIDIPatchTarget::_mpiModifiedChangedToSLOT(bool modified)
{
    if (modified)
        setModified(true);
}
