#ifndef PLEXWYN_TESTS_SUPPORT_TESTKEYBOARDPORT_H
#define PLEXWYN_TESTS_SUPPORT_TESTKEYBOARDPORT_H

// A stand-in MIDI controller on the private JACK server (JackTestServer): a
// JACK client with one output port, which the program lists as an *input*
// port named "<clientName>:out". Make it after the server started and before
// the port directory first lists the ports. It sends and closes as the
// program's own clients do (JackMIDIClient): what one cycle cannot take
// leaves in the next, and what its queue (256 KB) cannot hold is refused and
// counted (refusedByKeyboards), which a JACK scenario takes as JACK's doing,
// not the program's. Send from one thread at a time.

#include "midi/MIDITypes.h"

#include <QString>

#include <initializer_list>
#include <memory>

class JackMIDIClient;

class TestKeyboardPort
{
public:
    // The client name must be unique on the server.
    explicit TestKeyboardPort(const QString& clientName);
    ~TestKeyboardPort();

    // The name under which the program lists this port.
    QString portName() const { return name; }

    void send(const midiMessage_t& message);
    void send(std::initializer_list<BYTE> bytes);

    // Messages that the stand-in keyboards of this process could not hand
    // to JACK. Any thread.
    static int refusedByKeyboards();

private:
    QString name;
    std::unique_ptr<JackMIDIClient> output;
};

#endif // PLEXWYN_TESTS_SUPPORT_TESTKEYBOARDPORT_H
