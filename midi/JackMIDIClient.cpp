#include "midi/JackMIDIClient.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// What an output queues before JACK takes it: a turn-off of every note on
// every channel with its repeats is about 20 KB; a stream from a receive
// thread is a few bytes a message. A power of two.
constexpr std::size_t QueueBytes = std::size_t(1) << 18;
constexpr std::size_t QueueMask = QueueBytes - 1;
// Each queued message: its length, then its bytes.
using QueuedLength = std::uint16_t;
constexpr std::size_t IncomingReserve = 1024;
// About two seconds at the longest periods in common use.
constexpr int MaxCyclesAwaitingConnection = 50;

std::atomic<int> refusedOverAll{0};

QString _reasonFor(jack_status_t status)
{
    if (status & JackServerFailed)
        return QStringLiteral("The JACK server is not running.");
    if (status & JackShmFailure)
        return QStringLiteral("JACK could not share memory with its server.");
    if (status & JackVersionError)
        return QStringLiteral("The JACK server speaks another version of its protocol.");
    return QStringLiteral("The JACK server refused a new client.");
}

// RtMidi's input filter, which the program keeps: no system exclusive, MIDI
// time code, timing clock or active sensing. A JACK event holds a whole
// message; one that starts with a data byte continues a system exclusive.
bool _isFilteredOut(const jack_midi_data_t* bytes)
{
    switch (bytes[0]) {
    case 0xF0:
    case 0xF1:
    case 0xF8:
    case 0xFE:
        return true;
    default:
        return bytes[0] < 0x80;
    }
}

} // namespace

JackMIDIClient::JackMIDIClient(Direction direction) : direction(direction)
{
    incoming.reserve(IncomingReserve);
}

std::unique_ptr<JackMIDIClient> JackMIDIClient::open(const QString& clientName, Direction direction,
                                                     const QString& portName, QString& failure)
{
    std::unique_ptr<JackMIDIClient> made(new JackMIDIClient(direction));
    jack_status_t status = jack_status_t(0);
    made->client = jack_client_open(clientName.toUtf8().constData(), JackNoStartServer, &status);
    if (!made->client) {
        failure = _reasonFor(status);
        return nullptr;
    }
    const bool output = direction == Direction::Output;
    // Before activation: a port registered while the client is active races
    // libjack's notification thread, as unregistering one does.
    made->port =
        jack_port_register(made->client, portName.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE,
                           output ? JackPortIsOutput : JackPortIsInput, 0);
    if (!made->port) {
        failure = QStringLiteral("JACK could not make the port.");
        return nullptr;
    }
    if (output)
        made->queue = std::make_unique<char[]>(QueueBytes);
    made->portFullName = QString::fromUtf8(jack_port_name(made->port));
    jack_set_process_callback(made->client, &JackMIDIClient::_process, made.get());
    jack_on_info_shutdown(made->client, &JackMIDIClient::_serverGone, made.get());
    if (jack_activate(made->client) != 0) {
        failure = QStringLiteral("JACK did not start the client.");
        return nullptr;
    }
    return made;
}

void JackMIDIClient::setReceiver(Receiver newReceiver, void* context, bool withSystemMessages)
{
    receiver = newReceiver;
    receiverContext = context;
    systemMessages = withSystemMessages;
    receiving.store(newReceiver != nullptr, std::memory_order_release);
}

bool JackMIDIClient::connectWith(const QString& otherPortName, QString& failure)
{
    otherPort = otherPortName;
    const QByteArray ours = portFullName.toUtf8();
    const QByteArray theirs = otherPortName.toUtf8();
    const bool output = direction == Direction::Output;
    const int result = output ? jack_connect(client, ours.constData(), theirs.constData())
                              : jack_connect(client, theirs.constData(), ours.constData());
    const bool made = result == 0 || result == EEXIST;
    connected.store(made, std::memory_order_release);
    // What was sent meanwhile, and what is sent next, waits until the
    // connection carries it: written into the port before, it reaches no one.
    if (output && made)
        awaitingConnection.store(true, std::memory_order_release);
    if (!made) {
        failure = jack_port_by_name(client, theirs.constData())
                      ? QStringLiteral("JACK did not connect the port.")
                      : QLatin1String(PortNotAvailableText);
    }
    // Unconnected, what is sent is lost as on a closed port rather than
    // kept where it can only fill the queue.
    startSending();
    return made;
}

void JackMIDIClient::startSending()
{
    releasing.store(true, std::memory_order_release);
}

JackMIDIClient::~JackMIDIClient()
{
    close();
}

bool JackMIDIClient::isOpen() const
{
    return client && serverAlive.load(std::memory_order_acquire) &&
           (otherPort.isEmpty() || connected.load(std::memory_order_acquire));
}

bool JackMIDIClient::send(const midiMessage_t& message)
{
    return send(message.data(), message.size());
}

bool JackMIDIClient::send(const BYTE* bytes, std::size_t size)
{
    // The sending thread. No allocation, no lock: the queue is a single
    // producer, single consumer ring.
    if (direction != Direction::Output || size == 0)
        return false;
    const std::size_t needed = sizeof(QueuedLength) + size;
    const std::size_t written = queueWritten.load(std::memory_order_relaxed);
    const std::size_t room = QueueBytes - (written - queueRead.load(std::memory_order_acquire));
    if (!client || !serverAlive.load(std::memory_order_acquire) ||
        size > std::numeric_limits<QueuedLength>::max() || room < needed) {
        refused.fetch_add(1, std::memory_order_relaxed);
        refusedOverAll.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const QueuedLength length = QueuedLength(size);
    _copyIntoQueue(written, &length, sizeof length);
    _copyIntoQueue(written + sizeof length, bytes, size);
    // Length and bytes become the callback's together.
    queueWritten.store(written + needed, std::memory_order_release);
    accepted.fetch_add(1, std::memory_order_release);
    return true;
}

void JackMIDIClient::_copyIntoQueue(std::size_t at, const void* from, std::size_t count)
{
    const std::size_t start = at & QueueMask;
    const std::size_t first = std::min(count, QueueBytes - start);
    std::memcpy(queue.get() + start, from, first);
    std::memcpy(queue.get(), static_cast<const char*>(from) + first, count - first);
}

void JackMIDIClient::_copyOutOfQueue(std::size_t at, void* to, std::size_t count) const
{
    const std::size_t start = at & QueueMask;
    const std::size_t first = std::min(count, QueueBytes - start);
    std::memcpy(to, queue.get() + start, first);
    std::memcpy(static_cast<char*>(to) + first, queue.get(), count - first);
}

std::uint64_t JackMIDIClient::sentCount() const
{
    return accepted.load(std::memory_order_acquire);
}

bool JackMIDIClient::hasPassedOn(std::uint64_t sent) const
{
    return passedOn.load(std::memory_order_acquire) >= sent;
}

bool JackMIDIClient::waitUntilPassedOn(std::uint64_t sent, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!hasPassedOn(sent)) {
        if (!serverAlive.load(std::memory_order_acquire) ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void JackMIDIClient::park()
{
    // With inCallback, the callback's store and load, a Dekker pair: either
    // the callback sees parked, or this sees it inside and waits.
    parked.store(true, std::memory_order_seq_cst);
    while (inCallback.load(std::memory_order_seq_cst))
        std::this_thread::yield();
}

void JackMIDIClient::close()
{
    if (!client)
        return;
    park();
    // Never jack_port_unregister: jack_client_close deactivates the client
    // and stops its notification thread before the server drops the port.
    jack_client_close(client);
    client = nullptr;
    port = nullptr;
    connected.store(false, std::memory_order_release);
}

int JackMIDIClient::refusedInProcess()
{
    return refusedOverAll.load(std::memory_order_relaxed);
}

int JackMIDIClient::_process(jack_nframes_t frames, void* self)
{
    // This client's JACK process thread. jack2 may cancel this thread at any
    // point once the client is being closed: park() first makes it touch
    // nothing but these flags and the port's own buffer.
    auto* client = static_cast<JackMIDIClient*>(self);
    client->inCallback.store(true, std::memory_order_seq_cst);
    if (client->parked.load(std::memory_order_seq_cst)) {
        if (client->direction == Direction::Output)
            jack_midi_clear_buffer(jack_port_get_buffer(client->port, frames));
    } else if (client->direction == Direction::Output) {
        client->_passOn(frames);
    } else {
        client->_receive(frames);
    }
    client->inCallback.store(false, std::memory_order_seq_cst);
    return 0;
}

void JackMIDIClient::_passOn(jack_nframes_t frames)
{
    // What was in the buffer before the last cycle began has been read by
    // every client connected: that cycle has run to its end since.
    passedOn.store(takenBeforeLastCycle, std::memory_order_release);
    takenBeforeLastCycle = taken;
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    if (awaitingConnection.load(std::memory_order_acquire)) {
        // The graph of this cycle (libjack reads it without waiting on the
        // process thread). Given up after a while: a port that went away.
        if (jack_port_connected(port) > 0 ||
            ++cyclesAwaitingConnection > MaxCyclesAwaitingConnection)
            awaitingConnection.store(false, std::memory_order_release);
    }
    if (releasing.load(std::memory_order_acquire) &&
        !awaitingConnection.load(std::memory_order_relaxed)) {
        std::size_t read = queueRead.load(std::memory_order_relaxed);
        const std::size_t written = queueWritten.load(std::memory_order_acquire);
        while (read < written) {
            QueuedLength length = 0;
            _copyOutOfQueue(read, &length, sizeof length);
            // A full buffer keeps the rest for the next cycle.
            if (jack_midi_max_event_size(buffer) < length)
                break;
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, length);
            if (!event)
                break;
            _copyOutOfQueue(read + sizeof length, event, length);
            read += sizeof length + length;
            ++taken;
        }
        queueRead.store(read, std::memory_order_release);
    }
    cycles.fetch_add(1, std::memory_order_release);
}

void JackMIDIClient::_receive(jack_nframes_t frames)
{
    cycles.fetch_add(1, std::memory_order_release);
    if (!receiving.load(std::memory_order_acquire))
        return;
    void* buffer = jack_port_get_buffer(port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    const jack_nframes_t cycleStart = jack_last_frame_time(client);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        if (!systemMessages && _isFilteredOut(event.buffer))
            continue;
        const jack_time_t arrival = jack_frames_to_time(client, cycleStart + event.time);
        const double timeStamp =
            anyArrived && arrival > lastArrival ? double(arrival - lastArrival) * 1e-6 : 0.0;
        anyArrived = true;
        lastArrival = arrival;
        // Within the capacity reserved at open, no allocation.
        incoming.assign(event.buffer, event.buffer + event.size);
        receiver(timeStamp, &incoming, receiverContext);
    }
}

void JackMIDIClient::_serverGone(jack_status_t, const char*, void* self)
{
    // A libjack thread, after the server went away: the client's threads are
    // stopped; sends are refused from now on and waits end.
    static_cast<JackMIDIClient*>(self)->serverAlive.store(false, std::memory_order_release);
}
