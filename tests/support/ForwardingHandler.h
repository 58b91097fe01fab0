#ifndef PLEXWYN_TESTS_SUPPORT_FORWARDINGHANDLER_H
#define PLEXWYN_TESTS_SUPPORT_FORWARDINGHANDLER_H

// The simplest route for the port manager's tests: every message of the input
// ports it is registered for goes straight to one output port, through
// MIDIPortIOManager::deliverMessageToOutputPort, and is counted.

#include "midi/MIDIInputMessageHandler.h"

#include <atomic>

class ForwardingHandler : public MIDIInputMessageHandler
{
public:
    explicit ForwardingHandler(int outputPortIndex) : outputPortIndex(outputPortIndex) {}

    // Receive thread of whichever port this handler is registered for.
    void handleMIDIInputMessage(double timeStamp, midiMessage_t* message) override;

    // Messages forwarded so far; read from any thread.
    int delivered() const { return deliveredCount.load(); }

private:
    int outputPortIndex;
    std::atomic<int> deliveredCount{0};
};

#endif // PLEXWYN_TESTS_SUPPORT_FORWARDINGHANDLER_H
