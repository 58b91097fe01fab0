#ifndef PLEXWYN_TESTS_SUPPORT_HEXMESSAGES_H
#define PLEXWYN_TESTS_SUPPORT_HEXMESSAGES_H

// MIDI messages written as hex text ("90 3C 64"), so that tables of messages
// stay readable and a failed comparison shows the bytes.

#include "midi/MIDITypes.h"

#include <QString>

// "90 3C 64" (any case, any spacing) as bytes.
midiMessage_t messageFromHex(const QString& text);

// Bytes as "90 3C 64": upper case, one space between bytes.
QString hexFromMessage(const midiMessage_t& message);

#endif // PLEXWYN_TESTS_SUPPORT_HEXMESSAGES_H
