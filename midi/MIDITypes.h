#ifndef PLEXWYN_MIDI_MIDITYPES_H
#define PLEXWYN_MIDI_MIDITYPES_H

#include <QtGlobal>

#include <vector>

// One unsigned 8-bit MIDI value: note and controller numbers, values, channel
// indexes.
typedef unsigned char BYTE;

// One complete MIDI message, status byte first (channel index in its low four
// bits). The same type RtMidi hands to its input callback.
typedef std::vector<unsigned char> midiMessage_t;

// A 14-bit pitch-bend value, 0..16383, 8192 the centre.
typedef quint16 pitchBendValue_t;

// As a channel index: any channel for an input, the incoming message's own
// channel for a patch.
constexpr BYTE AnyMIDIChannel = 127;

// Registers BYTE and pitchBendValue_t for queued signal delivery under exactly
// these spellings, so signals that carry them can cross from a receive thread
// to the GUI thread. Call once at start-up, before the first connection; later
// calls do nothing new.
void registerMIDIMetaTypes();

#endif // PLEXWYN_MIDI_MIDITYPES_H
