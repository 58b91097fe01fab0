#pragma once

#include "midi/MIDITypes.h"

#include <vector>

// The notes sounding through one output, as the messages arrived (before any
// transform): per channel and note number, how many Note Ons have not yet
// been ended and the velocity of the latest of them.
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

    // One channel's note, with the velocity of its latest Note On (0 once a
    // Note Off ended one of several).
    struct Note
    {
        BYTE channel;
        BYTE note;
        BYTE velocity;
    };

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
    // The velocity of the latest Note On of this channel's note; 0 once a
    // Note Off of it ended one of several Note Ons, and for a note not
    // sounding. A release on another channel leaves it alone.
    BYTE velocityOf(BYTE channel, BYTE note) const;
    // The same for the note number on the channel where it began to sound
    // last; 0 when it sounds on none.
    BYTE velocityOf(BYTE note) const;
    // Every Note On not yet ended, as its note number, whatever its channel:
    // in the order their channel and note began to sound, repeats kept.
    std::vector<BYTE> notes() const;
    // Each channel's note once, in the order they began to sound.
    std::vector<Note> soundingNotes() const;

private:
    struct Entry
    {
        BYTE channel;
        BYTE note;
        BYTE velocity;
        quint16 count;
    };

    // Index of the entry for this channel and note, -1 for none.
    int _find(BYTE channel, BYTE note) const;

    std::vector<Entry> entries;
};
