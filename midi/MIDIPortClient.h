#ifndef PLEXWYN_MIDI_MIDIPORTCLIENT_H
#define PLEXWYN_MIDI_MIDIPORTCLIENT_H

#include "midi/MIDITypes.h"

// One port the program opened, through the MIDI system the port directory
// chose: an input port that hands what arrives to a receiver, or an output
// port that sends. The port manager owns them.
class MIDIPortClient
{
public:
    // Receives one incoming message (the port's receive thread), and must
    // not throw. timeStamp: seconds since the port's previous message, 0 for
    // its first.
    using Receiver = void (*)(double timeStamp, midiMessage_t* message, void* context);

    // The names under which the program's clients and ports appear (RtMidi's
    // own), so a graph looks the same whichever system made them.
    static constexpr const char* InputClientName = "RtMidi Input Client";
    static constexpr const char* InputPortName = "RtMidi Input";
    static constexpr const char* OutputClientName = "RtMidi Output Client";
    static constexpr const char* OutputPortName = "RtMidi Output";
    // Why a port did not open, when the system no longer lists it.
    static constexpr const char* PortNotAvailableText = "The port is not available.";

    virtual ~MIDIPortClient();

    // GUI thread. True while the port is open and connected.
    virtual bool isOpen() const = 0;

    // Output ports. The sending thread, one send at a time (the port manager
    // serialises them under the routing lock). False when the message was
    // lost.
    virtual bool send(const midiMessage_t& message) = 0;
};

#endif // PLEXWYN_MIDI_MIDIPORTCLIENT_H
