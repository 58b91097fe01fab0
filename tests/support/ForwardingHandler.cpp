/*
 * Counts each incoming message, then hands it to the port manager's configured output port.
 */
#include "support/ForwardingHandler.h"

#include "midi/MIDIPortIOManager.h"

void ForwardingHandler::handleMIDIInputMessage(double, midiMessage_t* message)
{
    ++deliveredCount;
    MIDIPortIOManager::GetInstance()->deliverMessageToOutputPort(outputPortIndex, message);
}
