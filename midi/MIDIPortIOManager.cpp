#include "midi/MIDIPortIOManager.h"

#include "midi/JackMIDIClient.h"
#include "midi/JackServerLink.h"
#include "midi/MIDIInputMessageHandler.h"
#include "midi/MIDIPortInfo.h"
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "midi/RtMidiPortClient.h"
#include "midi/ShownName.h"
#include "midi/StatusManager.h"
#include "midi/TurnOffBurst.h"

#include <algorithm>
#include <memory>

namespace {

QString _openErrorText(const char* kind, const QString& name, const QString& reason)
{
    return QStringLiteral("Unable to open %1 port '").arg(QLatin1String(kind)) + shownName(name) +
           QStringLiteral("'\n\n") + reason;
}

QString _jackServerStoppedText()
{
    return QStringLiteral(
        "The JACK server has stopped, so no MIDI passes through Plexwyn any more.\n\n"
        "Your setup stays open: save it if you changed it. Once the JACK server and your "
        "MIDI programs run again, quit Plexwyn and start it again to play through them.");
}

// Never called with a lock held or I/O suspended: listeners may open a modal
// box, and MIDI (note-offs included) must keep flowing meanwhile.
void _postErrors(const QStringList& errors)
{
    for (const QString& error : errors)
        postErrorMessage(error);
}

} // namespace

MIDIPortIOManager* MIDIPortIOManager::GetInstance()
{
    static MIDIPortIOManager* instance = new MIDIPortIOManager;
    return instance;
}

MIDIPortIOManager::MIDIPortIOManager()
    : QObject(nullptr), portInfo(MIDIPortInfo::GetInstance()),
      numInputPorts(portInfo->getNumInputPorts()), numOutputPorts(portInfo->getNumOutputPorts()),
      inputPorts(size_t(numInputPorts), nullptr),
      inputPortIndexSlots(std::make_unique<int[]>(size_t(numInputPorts))),
      outputPorts(std::make_unique<MIDIPortClient*[]>(size_t(numOutputPorts))),
      queuedTurnOffs(numOutputPorts)
{
    turnOffMessage.reserve(3);
    for (int i = 0; i < numInputPorts; ++i)
        inputPortIndexSlots[i] = i;
    if (_usesJack()) {
        // The notice comes from a libjack thread, or from the keeper's.
        connect(JackServerLink::GetInstance(), &JackServerLink::serverLost, this,
                &MIDIPortIOManager::_tellJackServerStopped, Qt::QueuedConnection);
    }
}

void MIDIPortIOManager::_tellJackServerStopped()
{
    // GUI thread. Every port open here is gone with the server, and none
    // opens again (_openJackClient): said once.
    if (jackServerStoppedTold)
        return;
    jackServerStoppedTold = true;
    postWarningMessage(_jackServerStoppedText());
}

void MIDIPortIOManager::addRequiredInputPortNamed(const QString& portName,
                                                  MIDIInputMessageHandler* handler)
{
    if (portName.isEmpty())
        return;
    Q_ASSERT(!RoutingLock::isHeldByCurrentThread());
    QStringList errors;
    const int index = portInfo->getIndexOfInputPortNamed(portName);
    {
        RoutingLock::Locker lock;
        QList<MIDIInputMessageHandler*>& handlers = inputHandlersByPortIndex[index];
        if (!handlers.contains(handler))
            handlers.append(handler);
    }
    if (!openInputPorts.contains(portName))
        _openInputPort(portName, errors);
    _postErrors(errors);
}

void MIDIPortIOManager::removeRequiredInputPortNamed(const QString& portName,
                                                     MIDIInputMessageHandler* handler)
{
    if (portName.isEmpty())
        return;
    Q_ASSERT(!RoutingLock::isHeldByCurrentThread());
    const int index = portInfo->getIndexOfInputPortNamed(portName);
    bool lastHandlerGone = false;
    {
        RoutingLock::Locker lock;
        const auto it = inputHandlersByPortIndex.find(index);
        if (it == inputHandlersByPortIndex.end() || !it->contains(handler))
            return;
        it->removeAll(handler);
        if (it->isEmpty()) {
            inputHandlersByPortIndex.erase(it);
            lastHandlerGone = true;
        }
    }
    // After the table change, outside the lock: no delivery reaches the
    // handler any more, and the receive thread can finish while we wait.
    if (lastHandlerGone && openInputPorts.contains(portName))
        _closeInputPort(portName);
}

void MIDIPortIOManager::addRequiredOutputPortNamed(const QString& portName, MIDIPatchTarget* patch)
{
    if (portName.isEmpty())
        return;
    Q_ASSERT(!RoutingLock::isHeldByCurrentThread());
    QStringList errors;
    if (!openOutputPorts.contains(portName))
        _openOutputPort(portName, errors);
    QList<MIDIPatchTarget*>& patches = outputRequirements[portName];
    if (!patches.contains(patch))
        patches.append(patch);
    _postErrors(errors);
}

void MIDIPortIOManager::removeRequiredOutputPortNamed(const QString& portName,
                                                      MIDIPatchTarget* patch)
{
    if (portName.isEmpty())
        return;
    Q_ASSERT(!RoutingLock::isHeldByCurrentThread());
    const auto it = outputRequirements.find(portName);
    if (it == outputRequirements.end() || !it->contains(patch))
        return;
    it->removeAll(patch);
    if (it->isEmpty()) {
        if (openOutputPorts.contains(portName))
            _closeOutputPort(portName);
        outputRequirements.erase(it);
    }
}

void MIDIPortIOManager::removeAllPortRequirements()
{
    Q_ASSERT(!RoutingLock::isHeldByCurrentThread());
    {
        RoutingLock::Locker lock;
        inputHandlersByPortIndex.clear();
    }
    const QStringList inputNames = openInputPorts.keys();
    for (const QString& name : inputNames)
        _closeInputPort(name);
    openInputPorts.clear();
    const QStringList outputNames = openOutputPorts.keys();
    for (const QString& name : outputNames)
        _closeOutputPort(name);
    openOutputPorts.clear();
    outputRequirements.clear();
    jackClients.finish(ExitCloseTimeoutMs);
}

int MIDIPortIOManager::portsClosing() const
{
    return jackClients.waiting();
}

bool MIDIPortIOManager::isInputPortOpen(const QString& portName) const
{
    const MIDIPortClient* client = openInputPorts.value(portName, nullptr);
    return client && client->isOpen();
}

bool MIDIPortIOManager::isOutputPortOpen(const QString& portName) const
{
    const MIDIPortClient* client = openOutputPorts.value(portName, nullptr);
    return client && client->isOpen();
}

void MIDIPortIOManager::deliverMessageToOutputPort(int outputPortIndex, midiMessage_t* message)
{
    // Any thread: receive threads for immediate sends, the GUI thread for
    // delayed, initializer and injected messages.
    if (suspended.load(std::memory_order_acquire))
        return;
    if (outputPortIndex < 0 || outputPortIndex >= numOutputPorts || message->empty())
        return;
    // A port's client takes one sender at a time (a JACK client's queue has
    // a single producer; RtMidi's send is not thread-safe): the routing lock
    // serialises sends. Every engine path holds it
    // already, so taking it again costs a thread-local increment there.
    RoutingLock::Locker sendLock;
    if (queuedTurnOffs.hasAny(outputPortIndex))
        _sendTurnOffsWaitingFor(outputPortIndex, message);
    _send(outputPortIndex, message);
}

void MIDIPortIOManager::_sendTurnOffsWaitingFor(int outputPortIndex, midiMessage_t* message)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (message->size() < 2)
        return;
    const BYTE channel = getMIDIChannelIndex(message);
    if (isNoteMessage(message)) {
        // Sent after this message, they would cut a note that has just
        // begun; a Note Off is one of them itself.
        int waiting = queuedTurnOffs.takeNoteOffs(outputPortIndex, channel, getNote(message));
        if (waiting > 0 && isNoteOffMessage(message))
            --waiting;
        while (waiting-- > 0)
            _sendNoteOffNow(outputPortIndex, channel, getNote(message));
    } else if (isControlChangeMessage(message) && message->size() >= 3) {
        // Sent after a pedal pressed again, the pedal-up would lift it; the
        // release of what the old press held still comes first.
        const BYTE controller = (*message)[1];
        if (queuedTurnOffs.takePedalUp(outputPortIndex, channel, controller) && (*message)[2] >= 64)
            _sendPedalUpNow(outputPortIndex, channel, controller);
    }
}

void MIDIPortIOManager::_send(int outputPortIndex, midiMessage_t* message)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (sendTap) {
        sendTap(outputPortIndex, *message, sendTapContext);
        return;
    }
    MIDIPortClient* client = outputPorts[outputPortIndex];
    if (!client)
        return;
    if (sendObserver)
        sendObserver(outputPortIndex, *message, sendObserverContext);
    // What the client refuses is lost like a send during suspension.
    client->send(*message);
}

void MIDIPortIOManager::_sendNoteOffNow(int outputPortIndex, BYTE channel, BYTE note)
{
    setNoteOffMessage(&turnOffMessage, note, 127);
    setMIDIChannelIndex(&turnOffMessage, channel);
    _send(outputPortIndex, &turnOffMessage);
}

void MIDIPortIOManager::_sendPedalUpNow(int outputPortIndex, BYTE channel, BYTE controller)
{
    setControlChangeMessage(&turnOffMessage);
    setControlNumberAndValue(&turnOffMessage, controller, 0);
    setMIDIChannelIndex(&turnOffMessage, channel);
    _send(outputPortIndex, &turnOffMessage);
}

void MIDIPortIOManager::queueNoteOffs(int outputPortIndex, BYTE channel, BYTE note, int count)
{
    // GUI thread, inside a burst, routing lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread() && TurnOffBurst::isOpen());
    queuedTurnOffs.addNoteOffs(outputPortIndex, channel, note, count);
}

void MIDIPortIOManager::queuePedalUp(int outputPortIndex, BYTE channel, BYTE controller)
{
    // GUI thread, inside a burst, routing lock held.
    Q_ASSERT(RoutingLock::isHeldByCurrentThread() && TurnOffBurst::isOpen());
    queuedTurnOffs.addPedalUp(outputPortIndex, channel, controller);
}

void MIDIPortIOManager::sendQueuedTurnOffs()
{
    // GUI thread, as the bursts.
    RoutingLock::Locker lock;
    if (queuedTurnOffs.hasAny()) {
        for (int port = 0; port < numOutputPorts; ++port)
            _sendQueuedTurnOffsTo(port);
    }
    queuedTurnOffs.burstEnded();
}

void MIDIPortIOManager::_sendQueuedTurnOffsTo(int outputPortIndex)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    // Taken in any case: what cannot be sent now is lost like any send
    // during suspension, rather than sent late.
    const bool sending = !suspended.load(std::memory_order_acquire);
    queuedTurnOffs.takeAll(
        outputPortIndex,
        [this, outputPortIndex, sending](BYTE channel, BYTE note) {
            if (sending)
                _sendNoteOffNow(outputPortIndex, channel, note);
        },
        [this, outputPortIndex, sending](BYTE channel, BYTE controller) {
            if (sending)
                _sendPedalUpNow(outputPortIndex, channel, controller);
        });
}

void MIDIPortIOManager::suspendIO(bool suspend)
{
    suspended.store(suspend, std::memory_order_release);
}

bool MIDIPortIOManager::isIOSuspended() const
{
    return suspended.load(std::memory_order_acquire);
}

void MIDIPortIOManager::setSendTap(SendTap tap, void* context)
{
    sendTap = tap;
    sendTapContext = context;
}

void MIDIPortIOManager::setSendObserver(SendTap observer, void* context)
{
    sendObserver = observer;
    sendObserverContext = context;
}

void MIDIPortIOManager::simulateInputMessage(int inputPortIndex, double timeStamp,
                                             midiMessage_t* message)
{
    _deliverInputMessage(inputPortIndex, timeStamp, message);
}

void MIDIPortIOManager::_deliverInputMessage(int portIndex, double timeStamp,
                                             midiMessage_t* message)
{
    // Receive thread of the port.
    if (suspended.load(std::memory_order_acquire))
        return;
    RoutingLock::Locker lock;
    // Again under the lock: a table change may have begun while we waited.
    if (suspended.load(std::memory_order_acquire))
        return;
    const auto it = inputHandlersByPortIndex.constFind(portIndex);
    if (it == inputHandlersByPortIndex.cend())
        return;
    const QList<MIDIInputMessageHandler*>& handlers = it.value();
    const qsizetype count = handlers.size();
    for (qsizetype i = 0; i < count && i < handlers.size(); ++i)
        handlers.at(i)->handleMIDIInputMessage(timeStamp, message);
}

bool MIDIPortIOManager::_usesJack() const
{
    return portInfo->getMIDIApi() == RtMidi::UNIX_JACK;
}

std::unique_ptr<JackMIDIClient>
MIDIPortIOManager::_openJackClient(JackMIDIClient::Direction direction, const QString& name,
                                   int index, QString& failure)
{
    const bool input = direction == JackMIDIClient::Direction::Input;
    // Never on a server that came back: libjack would free the clients of
    // the one that went (which the tables still hold), and a setup would
    // play through some ports and not others. The musician restarts.
    if (JackServerLink::GetInstance()->serverWasLost()) {
        failure = QStringLiteral("The JACK server stopped while Plexwyn was running: quit "
                                 "Plexwyn and start it again once the server runs.");
        return nullptr;
    }
    jackClients.keepSpares(QLatin1String(MIDIPortClient::InputClientName),
                           QLatin1String(MIDIPortClient::InputPortName),
                           QLatin1String(MIDIPortClient::OutputClientName),
                           QLatin1String(MIDIPortClient::OutputPortName));
    std::unique_ptr<JackMIDIClient> client = jackClients.takeSpare(direction);
    if (!client) {
        client = JackMIDIClient::open(
            QLatin1String(input ? MIDIPortClient::InputClientName
                                : MIDIPortClient::OutputClientName),
            direction,
            QLatin1String(input ? MIDIPortClient::InputPortName : MIDIPortClient::OutputPortName),
            failure);
    }
    if (!client)
        return nullptr;
    if (input)
        client->setReceiver(&_midiInMessageCallbackFcn, &inputPortIndexSlots[index]);
    client->connectWith(name, failure);
    return client;
}

void MIDIPortIOManager::_openInputPort(const QString& name, QStringList& errors)
{
    const int index = portInfo->getIndexOfInputPortNamed(name);
    std::unique_ptr<MIDIPortClient> client;
    QString failure;
    // With a send tap there is no MIDI system behind the ports: input arrives
    // through simulateInputMessage only.
    if (sendTap) {
        // Counts as open, without a client.
    } else if (index < 0) {
        failure = QLatin1String(MIDIPortClient::PortNotAvailableText);
    } else if (_usesJack()) {
        client = _openJackClient(JackMIDIClient::Direction::Input, name, index, failure);
    } else {
        client = RtMidiPortClient::openInput(portInfo->getMIDIApi(), index, name,
                                             &_midiInMessageCallbackFcn,
                                             &inputPortIndexSlots[index], failure);
    }
    // A failed client stays recorded, so the port is not retried while it has
    // registrations.
    MIDIPortClient* opened = client.release();
    openInputPorts.insert(name, opened);
    if (index >= 0)
        inputPorts[size_t(index)] = opened;
    if (!failure.isEmpty())
        errors.append(_openErrorText("input", name, failure));
}

void MIDIPortIOManager::_closeInputPort(const QString& name)
{
    const int index = portInfo->getIndexOfInputPortNamed(name);
    std::unique_ptr<MIDIPortClient> client(openInputPorts.take(name));
    if (index >= 0)
        inputPorts[size_t(index)] = nullptr;
    if (auto* jackClient = dynamic_cast<JackMIDIClient*>(client.get())) {
        // Nothing is delivered from it once this returns; the client itself
        // closes away from the GUI thread.
        jackClient->park();
        client.release();
        jackClients.hand(std::unique_ptr<JackMIDIClient>(jackClient), 0, 0);
    }
    // An RtMidi client closes as it is deleted.
}

void MIDIPortIOManager::_openOutputPort(const QString& name, QStringList& errors)
{
    const int index = portInfo->getIndexOfOutputPortNamed(name);
    std::unique_ptr<MIDIPortClient> client;
    QString failure;
    // With a send tap, sends go to the tap.
    if (sendTap) {
        // Counts as open, without a client.
    } else if (index < 0) {
        failure = QLatin1String(MIDIPortClient::PortNotAvailableText);
    } else if (_usesJack()) {
        // Still passing on what it was sent before it closed: it goes on,
        // and what it is sent now follows that in order.
        client = jackClients.takeBack(name);
        if (!client)
            client = _openJackClient(JackMIDIClient::Direction::Output, name, index, failure);
    } else {
        client = RtMidiPortClient::openOutput(portInfo->getMIDIApi(), index, name, failure);
    }
    MIDIPortClient* opened = client.release();
    openOutputPorts.insert(name, opened);
    if (index >= 0) {
        // A routing pass sees the port either open or not for its whole length.
        RoutingLock::Locker lock;
        outputPorts[index] = opened;
    }
    if (!failure.isEmpty())
        errors.append(_openErrorText("output", name, failure));
}

void MIDIPortIOManager::_closeOutputPort(const QString& name)
{
    const int index = portInfo->getIndexOfOutputPortNamed(name);
    std::unique_ptr<MIDIPortClient> client(openOutputPorts.take(name));
    if (index >= 0) {
        // Waits for a send in progress; no send reaches the client after this.
        // What a turn-off queued for the port leaves before it closes.
        RoutingLock::Locker lock;
        _sendQueuedTurnOffsTo(index);
        outputPorts[index] = nullptr;
    }
    if (auto* jackClient = dynamic_cast<JackMIDIClient*>(client.get())) {
        // Closed once JACK has passed on all it was sent, the turn-off just
        // above included.
        const std::uint64_t sent = jackClient->sentCount();
        client.release();
        jackClients.hand(std::unique_ptr<JackMIDIClient>(jackClient), sent, PassOnTimeoutMs);
    }
}

void _midiInMessageCallbackFcn(double timeStamp, midiMessage_t* message, void* userData)
{
    // Receive thread of one input port (under JACK, inside that client's
    // process callback): nothing may unwind out of here.
    try {
        MIDIPortIOManager::GetInstance()->_deliverInputMessage(*static_cast<const int*>(userData),
                                                               timeStamp, message);
    } catch (...) {
    }
}
