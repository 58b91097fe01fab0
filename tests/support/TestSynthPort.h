#ifndef PLEXWYN_TESTS_SUPPORT_TESTSYNTHPORT_H
#define PLEXWYN_TESTS_SUPPORT_TESTSYNTHPORT_H

// A stand-in instrument on the private JACK server (JackTestServer): a JACK
// client with one input port, which the program lists as an *output* port
// named "<clientName>:in". Records every message that arrives, in order,
// including system messages. Make it after the server started and before the
// port directory first lists the ports.
//
// It is written with libjack alone, not with the program's port clients
// (JackMIDIClient), so that a fault of theirs is never shared by the judge of
// what the program sent. It is closed as they are (its port registered before
// activation and never unregistered, its callback parked before the client
// closes, the server's loss minded through JackServerLink), which libjack
// survives whatever the graph is doing.
//
// Threads: messages are recorded on the port's JACK thread; every other member
// may be called from any thread. The wait functions keep the Qt event loop
// running while they wait.

#include "midi/MIDITypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

class TestSynthPort
{
public:
    // The client name must be unique on the server.
    explicit TestSynthPort(const QString& clientName);
    ~TestSynthPort();

    // The name under which the program lists this port.
    QString portName() const { return name; }

    std::vector<midiMessage_t> messages() const;
    midiMessage_t bytes() const; // every byte received, in order
    int messageCount() const;
    int byteCount() const;
    void clear();

    // True once at least that many have arrived; false at the deadline.
    bool waitForMessages(int count, int timeoutMs = 5000) const;
    bool waitForBytes(int count, int timeoutMs = 5000) const;

    // From now on each cycle reads its events only this long after the
    // cycle reached the synth: a slow instrument, so that whatever the
    // program takes for read before the cycle has run to its end shows.
    void setReadDelayMs(int ms) { readDelayMs.store(ms); }

private:
    static int _process(std::uint32_t frames, void* synth);

    QString name;
    mutable std::mutex mutex;
    std::vector<midiMessage_t> received;
    int receivedBytes = 0;
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    int lifetime = 0;
    std::atomic<int> readDelayMs{0};
    std::atomic<bool> parked{false};
    std::atomic<bool> inCallback{false};
};

#endif // PLEXWYN_TESTS_SUPPORT_TESTSYNTHPORT_H
