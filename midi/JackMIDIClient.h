#ifndef PLEXWYN_MIDI_JACKMIDICLIENT_H
#define PLEXWYN_MIDI_JACKMIDICLIENT_H

#include "midi/MIDIPortClient.h"

#include <QString>

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>

// One JACK client of the program's own with one MIDI port, for a port opened
// under JACK (and for the test rig's stand-in keyboards and synths).
//
// Why not RtMidi's JACK clients: the libjack of jack2 (1.9.21 on Debian 12)
// walks a client's list of ports in its notification thread (the latency
// recomputation that any graph change sets off) while jack_port_unregister
// changes that list, and RtMidi unregisters its port while the client is
// active, in closePort and in its destructor: with another client changing the
// graph meanwhile, the notification thread crashes. And RtMidi's closePort
// lets the port go while a message written during the cycle under way may
// still wait in its buffer, so a Note Off sent just before a port closes can
// be lost. Here:
//  - the port is registered before the client is activated and is never
//    unregistered: close() ends the whole client, and jack_client_close
//    deactivates it and stops its notification thread before the server
//    lets the port go;
//  - sends go into a queue that the process callback empties into the
//    port's buffer as far as the buffer has room, the rest in the next
//    cycles, so nothing is refused however large a burst, and order is kept;
//  - the callback counts what it handed to JACK and when, so the owner knows
//    when everything it sent has reached the ports it is connected to
//    (hasPassedOn) before it closes the client;
//  - park() makes the callback do nothing before the client closes, since
//    jack2 deactivates a client by cancelling its process thread.
//
// Threads: open, close, park and the destructor on any thread that is not one
// of this client's JACK threads and holds no lock the receiver takes (the
// routing lock, for the port manager's inputs). send: one sending thread at a
// time. The receiver: this client's JACK process thread. The rest: any
// thread.
class JackMIDIClient : public MIDIPortClient
{
public:
    enum class Direction
    {
        Input,
        Output
    };

    // Makes the client (JACK adds a number to a name that is taken) with its
    // port, and activates it, unconnected: an input delivers nothing until it
    // has a receiver, an output keeps what it is sent until it is connected
    // or told to send. Null with the reason in failure when JACK refuses.
    // Takes a few round trips to the server (tens of milliseconds, more while
    // other clients change the graph).
    static std::unique_ptr<JackMIDIClient> open(const QString& clientName, Direction direction,
                                                const QString& portName, QString& failure);

    // Input: from now on every message that arrives goes to the receiver;
    // with systemMessages also system exclusive, MIDI time code, timing
    // clock and active sensing, which the program never routes.
    void setReceiver(Receiver receiver, void* context, bool systemMessages = false);
    // Connects with a port of another client (an output, ours to it; an
    // input, it to ours), and an output starts sending: what it was sent
    // meanwhile leaves first. False, with the reason, when the connection
    // failed; an output then sends all the same, to no one.
    bool connectWith(const QString& otherPortName, QString& failure);
    // Output: starts sending without a connection of its own making (a port
    // that others connect to).
    void startSending();

    ~JackMIDIClient() override;
    JackMIDIClient(const JackMIDIClient&) = delete;
    JackMIDIClient& operator=(const JackMIDIClient&) = delete;

    bool isOpen() const override;
    QString fullPortName() const { return portFullName; }
    // The port connectWith was last asked for. GUI thread.
    QString connectedWith() const { return otherPort; }

    bool send(const midiMessage_t& message) override;
    bool send(const BYTE* bytes, std::size_t size);
    std::uint64_t sentCount() const override;
    // True once every message of the first `sent` has been written into the
    // port's buffer and a whole cycle has run after the one that carried it,
    // so every client connected has read it.
    bool hasPassedOn(std::uint64_t sent) const override;
    // Sleeps in short steps until hasPassedOn(sent), at most timeoutMs.
    bool waitUntilPassedOn(std::uint64_t sent, int timeoutMs) const;

    // From now on the process callback does nothing (an output's buffer is
    // left empty); returns once a call under way has ended.
    void park();
    // Parks and ends the client. Nothing arrives or leaves after it.
    void close();

    // Messages lost because the queue was full or the server had gone.
    int refusedCount() const { return refused.load(std::memory_order_relaxed); }
    // The same over every client of the process.
    static int refusedInProcess();
    std::uint64_t cyclesRun() const { return cycles.load(std::memory_order_acquire); }

private:
    explicit JackMIDIClient(Direction direction);

    static int _process(jack_nframes_t frames, void* self);
    static void _serverGone(jack_status_t code, const char* reason, void* self);
    void _receive(jack_nframes_t frames);
    void _passOn(jack_nframes_t frames);
    // The queue's bytes from `at` on (a running count, wrapped here).
    void _copyIntoQueue(std::size_t at, const void* from, std::size_t count);
    void _copyOutOfQueue(std::size_t at, void* to, std::size_t count) const;

    const Direction direction;
    QString portFullName;
    QString otherPort;
    // Written before `receiving` is set, then only read.
    Receiver receiver = nullptr;
    void* receiverContext = nullptr;
    bool systemMessages = false;
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    // Output: a ring of messages, each its length and its bytes; send()
    // writes and the callback reads, each side moving its own count of
    // bytes on once its bytes are in place.
    std::unique_ptr<char[]> queue;
    std::atomic<std::size_t> queueWritten{0};
    std::atomic<std::size_t> queueRead{0};

    std::atomic<bool> connected{false};
    std::atomic<bool> receiving{false}; // input: the receiver is set
    std::atomic<bool> releasing{false}; // output: the callback empties the queue
    // Output: the connection just made is not yet live in the cycles (the
    // server makes it so a cycle or more after jack_connect returns).
    std::atomic<bool> awaitingConnection{false};
    std::atomic<bool> parked{false};
    std::atomic<bool> inCallback{false};
    std::atomic<bool> serverAlive{true};
    std::atomic<int> refused{0};
    std::atomic<std::uint64_t> cycles{0};
    std::atomic<std::uint64_t> accepted{0}; // messages queued by send()
    std::atomic<std::uint64_t> passedOn{0};
    // The process callback's own.
    std::uint64_t taken = 0;
    int cyclesAwaitingConnection = 0;
    std::uint64_t takenBeforeLastCycle = 0;
    jack_time_t lastArrival = 0;
    bool anyArrived = false;
    midiMessage_t incoming;
};

#endif // PLEXWYN_MIDI_JACKMIDICLIENT_H
