#ifndef PLEXWYN_TESTS_SUPPORT_NOTESLEFTSOUNDING_H
#define PLEXWYN_TESTS_SUPPORT_NOTESLEFTSOUNDING_H

// What an instrument still sounds after a stream of messages: each Note On
// starts one voice of its channel and number; each Note Off (or Note On with
// velocity 0) ends one if any sounds, or, for an instrument that ends a note
// number on a channel at its first Note Off, every voice of it. The stuck-note
// check of the engine's tests.

#include "midi/MIDITypes.h"

#include <QStringList>

#include <vector>

enum class NoteOffEnds
{
    OneVoice,
    // What a turn-off counts on: it sends one Note Off per channel and note,
    // however many Note Ons of it it ends.
    EveryVoice
};

// One text per channel and note still sounding, as "ch 3 note 61 x2", in
// channel and note order; empty when everything ended.
QStringList notesLeftSounding(const std::vector<midiMessage_t>& messages,
                              NoteOffEnds noteOffEnds = NoteOffEnds::OneVoice);

#endif // PLEXWYN_TESTS_SUPPORT_NOTESLEFTSOUNDING_H
