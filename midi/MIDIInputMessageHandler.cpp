/*
 * Stores the owner's userData and defines the defaulted virtual destructor.
 */
#include "midi/MIDIInputMessageHandler.h"

MIDIInputMessageHandler::MIDIInputMessageHandler(void* userData) : userData(userData) {}

MIDIInputMessageHandler::~MIDIInputMessageHandler() = default;
