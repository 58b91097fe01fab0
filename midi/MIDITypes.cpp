/*
 * Registers the MIDI value types with Qt's meta-type system for queued signals.
 */
#include "midi/MIDITypes.h"

#include <QMetaType>

void registerMIDIMetaTypes()
{
    qRegisterMetaType<BYTE>("BYTE");
    qRegisterMetaType<pitchBendValue_t>("pitchBendValue_t");
}
