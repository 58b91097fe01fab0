/*
 * Defines the port client's defaulted virtual destructor out of line.
 */
#include "midi/MIDIPortClient.h"

MIDIPortClient::~MIDIPortClient() = default;
