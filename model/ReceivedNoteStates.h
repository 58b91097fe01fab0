#pragma once

#include "midi/MIDITypes.h"

#include <array>
#include <atomic>

// What the live displays show of the notes that reached one place (an
// input, a note filter): per note number the velocity of its latest Note On,
// 0 once a Note Off (or a Note On of velocity 0) came after it. The state,
// not the events: a display that looks once per event-loop turn shows every
// key as the latest message left it, also when a note was pressed and let
// go between two looks, or many notes changed at once.
//
// Threads: the engine records under the routing lock (one writer at a
// time); displays read on the GUI thread without a lock. Nothing allocates.
class ReceivedNoteStates
{
public:
    // Pass.
    void noteOn(BYTE note, BYTE velocity);
    void noteOff(BYTE note);

    // Any thread. The velocity held, 0 when released (or never pressed).
    BYTE velocityOf(BYTE note) const;
    // Changes with every recorded message: a display that saw this value
    // last has nothing new to show.
    quint32 changeCount() const { return changes.load(std::memory_order_acquire); }

private:
    std::array<std::atomic<BYTE>, 128> velocities{};
    std::atomic<quint32> changes{0};
};
