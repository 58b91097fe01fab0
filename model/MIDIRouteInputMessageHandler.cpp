#include "model/MIDIRouteInputMessageHandler.h"

#include "model/MIDIRoute.h"

MIDIRouteInputMessageHandler::MIDIRouteInputMessageHandler(void* userData) : userData(userData) {}

void MIDIRouteInputMessageHandler::handleMIDIInputMessage(double timeStamp, midiMessage_t* message)
{
    static_cast<MIDIRoute*>(userData)->_handleMIDIInputMessage(timeStamp, message);
}
