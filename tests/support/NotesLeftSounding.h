#ifndef PLEXWYN_TESTS_SUPPORT_NOTESLEFTSOUNDING_H
#define PLEXWYN_TESTS_SUPPORT_NOTESLEFTSOUNDING_H

// What an instrument that stacks voices still sounds after a stream of
// messages: each Note On starts one voice of its channel and number; each
// Note Off (or Note On with velocity 0) ends one if any sounds. And which of
// its hold pedals are still down. The stuck-note checks of the engine's
// tests.

#include "midi/MIDITypes.h"

#include <QStringList>

#include <vector>

// One text per channel and note still sounding, as "ch 3 note 61 x2", in
// channel and note order; empty when everything ended.
QStringList notesLeftSounding(const std::vector<midiMessage_t>& messages);

// One text per channel whose sustain (CC 64) or sostenuto (CC 66) the
// messages left not wholly up (the last value above 0), as "ch 3 CC64", or
// "ch 3 CC64 at 40" for a pedal left partly up (an instrument that
// half-pedals still sustains there), in channel order; empty when every
// pedal is wholly up.
QStringList pedalsLeftDown(const std::vector<midiMessage_t>& messages);

#endif // PLEXWYN_TESTS_SUPPORT_NOTESLEFTSOUNDING_H
