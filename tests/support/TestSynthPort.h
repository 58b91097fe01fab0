#ifndef PLEXWYN_TESTS_SUPPORT_TESTSYNTHPORT_H
#define PLEXWYN_TESTS_SUPPORT_TESTSYNTHPORT_H

// A stand-in instrument on the private JACK server (JackTestServer): a JACK
// client with one input port, which the program lists as an *output* port
// named "<clientName>:in". Records every message that arrives, in order,
// including system messages. Make it after the server started and before the
// port directory first lists the ports. It closes as the program's own
// clients do (JackMIDIClient), which libjack survives whatever the graph is
// doing.
//
// Threads: messages are recorded on the port's JACK thread; every other member
// may be called from any thread. The wait functions keep the Qt event loop
// running while they wait.

#include "midi/MIDITypes.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class JackMIDIClient;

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

private:
    static void _record(double timeStamp, midiMessage_t* message, void* synth);

    QString name;
    mutable std::mutex mutex;
    std::vector<midiMessage_t> received;
    int receivedBytes = 0;
    std::unique_ptr<JackMIDIClient> input;
};

#endif // PLEXWYN_TESTS_SUPPORT_TESTSYNTHPORT_H
