#pragma once

#include "midi/MIDIInputMessageHandler.h"

class MIDIRoute;

// The handler an input registers with the port manager for its input port.
// It only passes each message on to the input it belongs to.
class MIDIRouteInputMessageHandler : public MIDIInputMessageHandler
{
public:
    // userData is the input (a MIDIRoute) this handler delivers to.
    explicit MIDIRouteInputMessageHandler(void* userData);

    // Receive thread of the input's port, routing lock held (see the base).
    void handleMIDIInputMessage(double timeStamp, midiMessage_t* message) override;
};
