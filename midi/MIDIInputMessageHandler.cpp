#include "midi/MIDIInputMessageHandler.h"

MIDIInputMessageHandler::~MIDIInputMessageHandler() = default;
