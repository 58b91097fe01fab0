#ifndef PLEXWYN_MIDI_JACKMIDICLIENT_H
#define PLEXWYN_MIDI_JACKMIDICLIENT_H

#include "midi/MIDIPortClient.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// One JACK client of the program's own with one MIDI port, for a port opened
// under JACK (and for the test rig's stand-in keyboards).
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
//    jack2 deactivates a client by cancelling its process thread;
//  - every open and close goes through JackServerLink: once the server has
//    gone, the client is never handed to libjack again (libjack frees it at
//    the next open), and what its threads may still reach is never freed.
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

    // What an output queues before JACK takes it: a turn-off of every note on
    // every channel with its repeats is about 20 KB; a stream from a receive
    // thread is a few bytes a message.
    static constexpr std::size_t DefaultQueueBytes = std::size_t(1) << 18;

    // Makes the client (JACK adds a number to a name that is taken) with its
    // port, and activates it, unconnected: an input delivers nothing until it
    // has a receiver, an output keeps what it is sent until it is connected
    // or told to send. Null with the reason in failure when JACK refuses.
    // Takes a few round trips to the server (tens of milliseconds, more while
    // other clients change the graph). queueBytes: an output's queue, a power
    // of two.
    static std::unique_ptr<JackMIDIClient> open(const QString& clientName, Direction direction,
                                                const QString& portName, QString& failure,
                                                std::size_t queueBytes = DefaultQueueBytes);

    // Input: from now on every message that arrives goes to the receiver;
    // with systemMessages also system exclusive, MIDI time code, timing
    // clock and active sensing, which the program never routes.
    void setReceiver(Receiver receiver, void* context, bool systemMessages = false);
    // Connects with a port of another client (an output, ours to it; an
    // input, it to ours), and an output starts sending: what it was sent
    // meanwhile leaves first, once that connection carries it. False, with
    // the reason, when the connection failed; an output then sends all the
    // same, to no one. Once per client.
    bool connectWith(const QString& otherPortName, QString& failure);
    // Output: starts sending without a connection of its own making (a port
    // that others connect to).
    void startSending();

    ~JackMIDIClient() override;
    JackMIDIClient(const JackMIDIClient&) = delete;
    JackMIDIClient& operator=(const JackMIDIClient&) = delete;

    // True while the server runs the client and, once connectWith was
    // called, while JACK keeps that connection.
    bool isOpen() const override;
    // False once the server this client was opened on has gone.
    bool serverRuns() const;
    QString fullPortName() const { return portFullName; }
    // The port connectWith was asked for. GUI thread.
    QString connectedWith() const { return otherPort; }

    bool send(const midiMessage_t& message) override;
    bool send(const BYTE* bytes, std::size_t size);
    // How many messages send() has accepted so far.
    std::uint64_t sentCount() const;
    // True once every message of the first `sent` has been written into the
    // port's buffer and a whole cycle has run after the one that carried it,
    // so every client connected has read it.
    bool hasPassedOn(std::uint64_t sent) const;

    // From now on the process callback does nothing (an output's buffer is
    // left empty); returns once a call under way has ended.
    void park();
    // Parks and ends the client. Nothing arrives or leaves after it.
    void close();

    // Messages refused: the queue was full, or no JACK cycle could carry
    // the message (longer than the port's buffer takes). Not what is sent
    // after the server has gone.
    int refusedCount() const;
    // The same over every client of the process.
    static int refusedInProcess();

private:
    struct Shared;
    explicit JackMIDIClient(Shared* shared);

    // What the client's JACK threads use: left allocated when the server's
    // loss may leave libjack holding it.
    Shared* shared;
    std::atomic<bool> closed{false};
    // The client was not closed, its server having gone.
    bool leftToLibjack = false;
    QString portFullName;
    QString otherPort;
};

#endif // PLEXWYN_MIDI_JACKMIDICLIENT_H
