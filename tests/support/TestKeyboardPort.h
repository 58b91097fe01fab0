#ifndef PLEXWYN_TESTS_SUPPORT_TESTKEYBOARDPORT_H
#define PLEXWYN_TESTS_SUPPORT_TESTKEYBOARDPORT_H

// A stand-in MIDI controller on the private JACK server (JackTestServer): a
// virtual output port made with RtMidi's JACK API, which the program lists as
// an *input* port named "<clientName>:out". Make it after the server started
// and before the port directory first lists the ports.
//
// RtMidi hands sent bytes to JACK through a 16 KB buffer and drops what does
// not fit: send at most a few hundred messages, then wait for them to arrive
// before sending more. Send from one thread at a time.

#include "midi/MIDITypes.h"

#include <QString>

#include <initializer_list>
#include <memory>

class RtMidiOut;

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

private:
    QString name;
    std::unique_ptr<RtMidiOut> output;
};

#endif // PLEXWYN_TESTS_SUPPORT_TESTKEYBOARDPORT_H
