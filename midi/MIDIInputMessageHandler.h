#ifndef PLEXWYN_MIDI_MIDIINPUTMESSAGEHANDLER_H
#define PLEXWYN_MIDI_MIDIINPUTMESSAGEHANDLER_H

#include "midi/MIDITypes.h"

// What the port manager delivers incoming MIDI to. Register one with
// MIDIPortIOManager::addRequiredInputPortNamed.
class MIDIInputMessageHandler
{
public:
    // userData is the handler's owner, for the handler to deliver to; the
    // port manager never looks at it.
    explicit MIDIInputMessageHandler(void* userData = nullptr);
    virtual ~MIDIInputMessageHandler();

    void* getUserData() const { return userData; }

    // Called on the receive thread of the port, with the routing lock held,
    // for every message of that port, in registration order among the port's
    // handlers. timeStamp is RtMidi's, in seconds. The message belongs to the
    // caller and lives only for the call; handlers see the same object one
    // after another.
    virtual void handleMIDIInputMessage(double timeStamp, midiMessage_t* message) = 0;

private:
    void* userData;
};

#endif // PLEXWYN_MIDI_MIDIINPUTMESSAGEHANDLER_H
