/*
 * Forwards each received message, with its timestamp, to the MIDIRoute stored as this handler's
 * user data.
 */
#include "model/MIDIRouteInputMessageHandler.h"

#include "model/MIDIRoute.h"

MIDIRouteInputMessageHandler::MIDIRouteInputMessageHandler(void* userData)
    : MIDIInputMessageHandler(userData)
{
}

void MIDIRouteInputMessageHandler::handleMIDIInputMessage(double timeStamp, midiMessage_t* message)
{
    static_cast<MIDIRoute*>(getUserData())->_handleMIDIInputMessage(timeStamp, message);
}
