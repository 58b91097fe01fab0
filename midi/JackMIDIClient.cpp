#include "midi/JackMIDIClient.h"

#include "midi/JackServerLink.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Each queued message: its length, then its bytes.
using QueuedLength = std::uint16_t;
constexpr std::size_t IncomingReserve = 1024;
// About two seconds at the longest periods in common use.
constexpr std::uint64_t MaxCyclesAwaitingConnection = 50;
// How long park() waits for a callback under way once the server has gone:
// libjack may have cancelled that thread inside it.
constexpr auto ParkAfterServerLoss = std::chrono::milliseconds(100);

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

QString _serverGoneText()
{
    return QStringLiteral("The JACK server this port was opened on has stopped.");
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

// Everything the client's JACK threads touch. The callbacks get a pointer to
// it, never to the JackMIDIClient.
struct JackMIDIClient::Shared
{
    Shared(Direction direction, std::size_t queueBytes)
        : direction(direction), queueBytes(queueBytes), queueMask(queueBytes - 1)
    {
        incoming.reserve(IncomingReserve);
    }

    static int process(jack_nframes_t frames, void* self);
    static void connectionChanged(jack_port_id_t a, jack_port_id_t b, int connect, void* self);
    void receive(jack_nframes_t frames);
    void passOn(jack_nframes_t frames);
    // The queue's bytes from `at` on (a running count, wrapped here).
    void copyIntoQueue(std::size_t at, const void* from, std::size_t count);
    void copyOutOfQueue(std::size_t at, void* to, std::size_t count) const;
    void countRefused();
    bool serverRuns() const { return !JackServerLink::GetInstance()->hasEnded(lifetime); }

    const Direction direction;
    const std::size_t queueBytes;
    const std::size_t queueMask;
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    int lifetime = 0;
    // Written before `receiving` is set, then only read.
    Receiver receiver = nullptr;
    void* receiverContext = nullptr;
    bool systemMessages = false;
    // Output: a ring of messages, each its length and its bytes; send()
    // writes and the callback reads, each side moving its own count of
    // bytes on once its bytes are in place.
    std::unique_ptr<char[]> queue;
    std::atomic<std::size_t> queueWritten{0};
    std::atomic<std::size_t> queueRead{0};

    // The port connectWith asked for: its handle, and its name for the
    // process callback, written before awaitingConnection is set.
    std::atomic<jack_port_t*> otherHandle{nullptr};
    std::unique_ptr<char[]> otherName;
    // Kept by JACK's notices of connections made and undone.
    std::atomic<bool> connected{false};
    std::atomic<bool> receiving{false}; // input: the receiver is set
    std::atomic<bool> releasing{false}; // output: the callback empties the queue
    // Output: the connection asked for is not yet live in the cycles (the
    // server makes it so a cycle or more after jack_connect returns), since
    // the cycle awaitingSince.
    std::atomic<bool> awaitingConnection{false};
    std::atomic<std::uint64_t> awaitingSince{0};
    std::atomic<bool> parked{false};
    std::atomic<bool> inCallback{false};
    std::atomic<int> refused{0};
    std::atomic<std::uint64_t> cycles{0};
    std::atomic<std::uint64_t> accepted{0}; // messages queued by send()
    std::atomic<std::uint64_t> passedOn{0};
    // The longest event an empty port buffer takes; 0 until the first cycle.
    std::atomic<std::size_t> largestEvent{0};
    // The process callback's own.
    std::uint64_t taken = 0;
    std::uint64_t takenBeforeLastCycle = 0;
    jack_time_t lastArrival = 0;
    bool anyArrived = false;
    midiMessage_t incoming;
};

JackMIDIClient::JackMIDIClient(Shared* shared) : shared(shared) {}

std::unique_ptr<JackMIDIClient> JackMIDIClient::open(const QString& clientName, Direction direction,
                                                     const QString& portName, QString& failure,
                                                     std::size_t queueBytes)
{
    Q_ASSERT(queueBytes >= 64 && (queueBytes & (queueBytes - 1)) == 0);
    const bool output = direction == Direction::Output;
    std::unique_ptr<JackMIDIClient> made(new JackMIDIClient(new Shared(direction, queueBytes)));
    Shared& s = *made->shared;
    JackServerLink* link = JackServerLink::GetInstance();
    jack_status_t status = jack_status_t(0);
    s.client = link->openClient(clientName.toUtf8(), JackNullOption, nullptr, &status, &s.lifetime);
    if (!s.client) {
        failure = _reasonFor(status);
        return nullptr;
    }
    if (output)
        s.queue = std::make_unique<char[]>(queueBytes);
    s.otherName = std::make_unique<char[]>(size_t(jack_port_name_size()));
    bool activated = false;
    const bool ran = link->withClient(s.lifetime, [&] {
        // Before activation: a port registered while the client is active
        // races libjack's notification thread, as unregistering one does.
        s.port = jack_port_register(s.client, portName.toUtf8().constData(),
                                    JACK_DEFAULT_MIDI_TYPE,
                                    output ? JackPortIsOutput : JackPortIsInput, 0);
        if (!s.port)
            return;
        made->portFullName = QString::fromUtf8(jack_port_name(s.port));
        jack_set_process_callback(s.client, &Shared::process, &s);
        jack_set_port_connect_callback(s.client, &Shared::connectionChanged, &s);
        link->watchForShutdown(s.client, s.lifetime);
        activated = jack_activate(s.client) == 0;
    });
    if (!ran)
        failure = _serverGoneText();
    else if (!s.port)
        failure = QStringLiteral("JACK could not make the port.");
    else if (!activated)
        failure = QStringLiteral("JACK did not start the client.");
    else
        return made;
    return nullptr;
}

void JackMIDIClient::setReceiver(Receiver newReceiver, void* context, bool withSystemMessages)
{
    shared->receiver = newReceiver;
    shared->receiverContext = context;
    shared->systemMessages = withSystemMessages;
    shared->receiving.store(newReceiver != nullptr, std::memory_order_release);
}

bool JackMIDIClient::connectWith(const QString& otherPortName, QString& failure)
{
    Shared& s = *shared;
    otherPort = otherPortName;
    const QByteArray ours = portFullName.toUtf8();
    const QByteArray theirs = otherPortName.toUtf8();
    const bool output = s.direction == Direction::Output;
    bool made = false;
    bool portExists = false;
    const bool ran = JackServerLink::GetInstance()->withClient(s.lifetime, [&] {
        // Known before the connection, so JACK's notice of it is recognised.
        jack_port_t* other = jack_port_by_name(s.client, theirs.constData());
        portExists = other != nullptr;
        s.otherHandle.store(other, std::memory_order_release);
        const int result = output ? jack_connect(s.client, ours.constData(), theirs.constData())
                                  : jack_connect(s.client, theirs.constData(), ours.constData());
        made = result == 0 || result == EEXIST;
    });
    if (made)
        s.connected.store(true, std::memory_order_release);
    // What was sent meanwhile, and what is sent next, waits until this
    // connection carries it: written into the port before, it reaches no one.
    if (output && made) {
        const std::size_t room = size_t(jack_port_name_size()) - 1;
        std::memset(s.otherName.get(), 0, room + 1);
        std::memcpy(s.otherName.get(), theirs.constData(), std::min(room, size_t(theirs.size())));
        s.awaitingSince.store(s.cycles.load(std::memory_order_acquire), std::memory_order_relaxed);
        s.awaitingConnection.store(true, std::memory_order_release);
    }
    if (!ran) {
        failure = _serverGoneText();
    } else if (!made) {
        failure = portExists ? QStringLiteral("JACK did not connect the port.")
                             : QLatin1String(PortNotAvailableText);
    }
    // Unconnected, what is sent is lost as on a closed port rather than
    // kept where it can only fill the queue.
    startSending();
    return made;
}

void JackMIDIClient::startSending()
{
    shared->releasing.store(true, std::memory_order_release);
}

JackMIDIClient::~JackMIDIClient()
{
    close();
    if (!leftToLibjack)
        delete shared;
}

bool JackMIDIClient::isOpen() const
{
    return shared->client && !closed.load(std::memory_order_acquire) && shared->serverRuns() &&
           (otherPort.isEmpty() || shared->connected.load(std::memory_order_acquire));
}

bool JackMIDIClient::serverRuns() const
{
    return shared->serverRuns();
}

bool JackMIDIClient::send(const midiMessage_t& message)
{
    return send(message.data(), message.size());
}

bool JackMIDIClient::send(const BYTE* bytes, std::size_t size)
{
    // The sending thread. No allocation, no lock: the queue is a single
    // producer, single consumer ring.
    Shared& s = *shared;
    if (s.direction != Direction::Output || size == 0 || !s.client ||
        closed.load(std::memory_order_relaxed))
        return false;
    // Gone with its server: the musician has been told; nothing to count.
    if (!s.serverRuns())
        return false;
    const std::size_t needed = sizeof(QueuedLength) + size;
    const std::size_t written = s.queueWritten.load(std::memory_order_relaxed);
    const std::size_t room =
        s.queueBytes - (written - s.queueRead.load(std::memory_order_acquire));
    const std::size_t largest = s.largestEvent.load(std::memory_order_relaxed);
    // A message no cycle can carry would block everything behind it.
    if (size > std::numeric_limits<QueuedLength>::max() || (largest > 0 && size > largest) ||
        room < needed) {
        s.countRefused();
        return false;
    }
    const QueuedLength length = QueuedLength(size);
    s.copyIntoQueue(written, &length, sizeof length);
    s.copyIntoQueue(written + sizeof length, bytes, size);
    // Length and bytes become the callback's together.
    s.queueWritten.store(written + needed, std::memory_order_release);
    s.accepted.fetch_add(1, std::memory_order_release);
    return true;
}

void JackMIDIClient::Shared::countRefused()
{
    refused.fetch_add(1, std::memory_order_relaxed);
    refusedOverAll.fetch_add(1, std::memory_order_relaxed);
}

void JackMIDIClient::Shared::copyIntoQueue(std::size_t at, const void* from, std::size_t count)
{
    const std::size_t start = at & queueMask;
    const std::size_t first = std::min(count, queueBytes - start);
    std::memcpy(queue.get() + start, from, first);
    std::memcpy(queue.get(), static_cast<const char*>(from) + first, count - first);
}

void JackMIDIClient::Shared::copyOutOfQueue(std::size_t at, void* to, std::size_t count) const
{
    const std::size_t start = at & queueMask;
    const std::size_t first = std::min(count, queueBytes - start);
    std::memcpy(to, queue.get() + start, first);
    std::memcpy(static_cast<char*>(to) + first, queue.get(), count - first);
}

std::uint64_t JackMIDIClient::sentCount() const
{
    return shared->accepted.load(std::memory_order_acquire);
}

bool JackMIDIClient::hasPassedOn(std::uint64_t sent) const
{
    return shared->passedOn.load(std::memory_order_acquire) >= sent;
}

void JackMIDIClient::park()
{
    // With inCallback, the callback's store and load, a Dekker pair: either
    // the callback sees parked, or this sees it inside and waits.
    Shared& s = *shared;
    s.parked.store(true, std::memory_order_seq_cst);
    const auto since = std::chrono::steady_clock::now();
    while (s.inCallback.load(std::memory_order_seq_cst)) {
        // A thread libjack cancelled inside the callback never leaves it.
        if (!s.serverRuns() && std::chrono::steady_clock::now() - since > ParkAfterServerLoss)
            return;
        std::this_thread::yield();
    }
}

void JackMIDIClient::close()
{
    Shared& s = *shared;
    if (closed.exchange(true))
        return;
    if (!s.client)
        return;
    park();
    const bool inCallback = s.inCallback.load(std::memory_order_seq_cst);
    // Never jack_port_unregister: jack_client_close deactivates the client
    // and stops its notification thread before the server drops the port.
    const bool ended = !JackServerLink::GetInstance()->withClient(
        s.lifetime, [&] { jack_client_close(s.client); });
    s.connected.store(false, std::memory_order_release);
    if (ended) {
        // libjack still holds the client, with its threads (it frees it when
        // the process next opens one): they keep what they point at. Only the
        // queue goes, when no callback can be inside.
        if (!inCallback)
            s.queue.reset();
        leftToLibjack = true;
    }
}

int JackMIDIClient::refusedCount() const
{
    return shared->refused.load(std::memory_order_relaxed);
}

int JackMIDIClient::refusedInProcess()
{
    return refusedOverAll.load(std::memory_order_relaxed);
}

int JackMIDIClient::Shared::process(jack_nframes_t frames, void* self)
{
    // This client's JACK process thread. jack2 may cancel this thread at any
    // point once the client is being closed: park() first makes it touch
    // nothing but these flags and the port's own buffer.
    auto* s = static_cast<Shared*>(self);
    s->inCallback.store(true, std::memory_order_seq_cst);
    if (s->parked.load(std::memory_order_seq_cst)) {
        if (s->direction == Direction::Output)
            jack_midi_clear_buffer(jack_port_get_buffer(s->port, frames));
    } else if (s->direction == Direction::Output) {
        s->passOn(frames);
    } else {
        s->receive(frames);
    }
    s->inCallback.store(false, std::memory_order_seq_cst);
    return 0;
}

void JackMIDIClient::Shared::connectionChanged(jack_port_id_t a, jack_port_id_t b, int connect,
                                               void* self)
{
    // This client's JACK notification thread.
    auto* s = static_cast<Shared*>(self);
    jack_port_t* other = s->otherHandle.load(std::memory_order_acquire);
    if (!other)
        return;
    jack_port_t* first = jack_port_by_id(s->client, a);
    jack_port_t* second = jack_port_by_id(s->client, b);
    if ((first == s->port && second == other) || (first == other && second == s->port))
        s->connected.store(connect != 0, std::memory_order_release);
}

void JackMIDIClient::Shared::passOn(jack_nframes_t frames)
{
    // What was in the buffer before the last cycle began has been read by
    // every client connected: that cycle has run to its end since.
    passedOn.store(takenBeforeLastCycle, std::memory_order_release);
    takenBeforeLastCycle = taken;
    void* buffer = jack_port_get_buffer(port, frames);
    jack_midi_clear_buffer(buffer);
    if (largestEvent.load(std::memory_order_relaxed) == 0)
        largestEvent.store(jack_midi_max_event_size(buffer), std::memory_order_relaxed);
    const std::uint64_t cycle = cycles.load(std::memory_order_relaxed);
    if (awaitingConnection.load(std::memory_order_acquire)) {
        // The graph of this cycle (libjack reads it without waiting on the
        // process thread), for the port asked for, not any port. Given up
        // after a while: a port that went away.
        if (jack_port_connected_to(port, otherName.get()) ||
            cycle - awaitingSince.load(std::memory_order_relaxed) > MaxCyclesAwaitingConnection)
            awaitingConnection.store(false, std::memory_order_release);
    }
    if (releasing.load(std::memory_order_acquire) &&
        !awaitingConnection.load(std::memory_order_relaxed)) {
        std::size_t read = queueRead.load(std::memory_order_relaxed);
        const std::size_t written = queueWritten.load(std::memory_order_acquire);
        while (read < written) {
            QueuedLength length = 0;
            copyOutOfQueue(read, &length, sizeof length);
            if (jack_midi_max_event_size(buffer) < length) {
                // A full buffer keeps the rest for the next cycle; what even
                // an empty one cannot take is dropped, not left in the way.
                if (jack_midi_get_event_count(buffer) > 0)
                    break;
                countRefused();
            } else {
                jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, length);
                if (!event)
                    break;
                copyOutOfQueue(read + sizeof length, event, length);
            }
            read += sizeof length + length;
            ++taken;
        }
        queueRead.store(read, std::memory_order_release);
    }
    cycles.store(cycle + 1, std::memory_order_release);
}

void JackMIDIClient::Shared::receive(jack_nframes_t frames)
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
