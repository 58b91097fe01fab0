#pragma once

#include "midi/MIDITypes.h"
#include "model/HeldNoteValues.h"

#include <array>
#include <atomic>

// What the live displays show of the notes that reached one place (an
// input, a note filter): per note number the velocity it is held with, 0
// once released. The state, not the events: a display that looks once per
// event-loop turn shows every key as the latest message left it, also when a
// note was pressed and let go between two looks, or many notes changed at
// once.
//
// Notes are held per channel, as the outputs keep them: a release on one
// channel leaves the same number held on another pressed. Such a key shows
// the velocity of its latest Note On while that note is held, and once it
// is released, the loudest of the channels still holding the number. The
// held notes are kept in a small table (a display kept for every transform
// of a kind must stay small): past its room, the note held longest is
// forgotten, and its number shows released when a release on another
// channel comes.
//
// Threads: the engine records under the routing lock (one writer at a
// time); displays read on the GUI thread without a lock. Nothing allocates.
class ReceivedNoteStates
{
public:
    // Pass. `channel` is the channel index, 0-15.
    void noteOn(BYTE channel, BYTE note, BYTE velocity);
    void noteOff(BYTE channel, BYTE note);
    // Writer, routing lock held: every note shows released, as when the
    // place stops hearing the keys that hold them (its input moved to
    // another port or channel), whose releases will never come.
    void releaseAll();

    // Any thread. The velocity shown, 0 when released (or never pressed)
    // on every channel.
    BYTE velocityOf(BYTE note) const;
    // Changes with every recorded message: a display that saw this value
    // last has nothing new to show.
    quint32 changeCount() const { return changes.load(std::memory_order_acquire); }

private:
    void _show(BYTE note, BYTE velocity);

    // The writer's own record, read and written under the routing lock only.
    HeldNoteValues heldVelocities;
    std::array<std::atomic<BYTE>, 128> shownVelocities{};
    std::atomic<quint32> changes{0};
};
