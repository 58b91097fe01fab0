#pragma once

#include "midi/MIDITypes.h"

#include <array>
#include <vector>

// The notes sounding through one output, as the messages arrived (before any
// transform): per channel and note number, how many Note Ons have not yet
// been ended, and per note number the velocity of its latest Note On.
//
// Kept per channel because an input on any channel hears several channels at
// once (a merged controller, split zones on one port): a release on one
// channel must not end another channel's note of the same number, or that
// note's own release no longer finds the output where it started.
//
// Not thread-safe: the output calls it with the routing lock held. Holds
// ReservedEntries channel-and-note pairs without allocating; past that it
// grows once and keeps the room.
class OutputSoundingNotes
{
public:
    static constexpr size_t ReservedEntries = 16;

    OutputSoundingNotes();

    void noteOn(BYTE channel, BYTE note, BYTE velocity);
    // Ends one Note On of this channel and number; one of another channel,
    // or of a note not sounding, changes nothing.
    void noteOff(BYTE channel, BYTE note);
    void clear();

    bool isEmpty() const { return entries.empty(); }
    bool isSounding(BYTE channel, BYTE note) const;
    // On any channel.
    bool isSounding(BYTE note) const;
    // The velocity of the latest Note On of this number; 0 once a Note Off of
    // the number ended one of its Note Ons, and for a note not sounding.
    BYTE velocityOf(BYTE note) const { return velocities[note & 0x7F]; }
    // Every Note On not yet ended, as its note number, whatever its channel:
    // in the order their channel and note began to sound, repeats kept.
    std::vector<BYTE> notes() const;

private:
    struct Entry
    {
        BYTE channel;
        BYTE note;
        quint16 count;
    };

    // Index of the entry for this channel and note, -1 for none.
    int _find(BYTE channel, BYTE note) const;

    std::vector<Entry> entries;
    std::array<BYTE, 128> velocities{};
};
