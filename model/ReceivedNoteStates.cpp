/*
 * Keeps per-channel held velocities in heldVelocities under the routing lock. It publishes one
 * velocity per note number in atomics, with a change counter a GUI reader compares against its
 * last look.
 */
#include "model/ReceivedNoteStates.h"

void ReceivedNoteStates::noteOn(BYTE channel, BYTE note, BYTE velocity)
{
    if (velocity == 0) {
        noteOff(channel, note);
        return;
    }
    // Masking keeps the note in 0-127, the range of shownVelocities.
    note &= 0x7F;
    heldVelocities.set(channel, note, velocity);
    _show(note, velocity);
}

void ReceivedNoteStates::noteOff(BYTE channel, BYTE note)
{
    note &= 0x7F;
    BYTE velocity = 0;
    heldVelocities.take(channel, note, velocity);
    // The released number shows the loudest channel still holding it: with note 60 held at 80 on
    // channel 0 and 100 on channel 3, releasing channel 3 shows 80.
    BYTE stillHeld = 0;
    for (BYTE other = 0; other < 16; ++other) {
        if (heldVelocities.find(other, note, velocity) && velocity > stillHeld)
            stillHeld = velocity;
    }
    _show(note, stillHeld);
}

void ReceivedNoteStates::releaseAll()
{
    heldVelocities.clear();
    for (std::atomic<BYTE>& shown : shownVelocities)
        shown.store(0, std::memory_order_relaxed);
    // One increment covers the whole clear.
    changes.fetch_add(1, std::memory_order_release);
}

void ReceivedNoteStates::_show(BYTE note, BYTE velocity)
{
    shownVelocities[note].store(velocity, std::memory_order_relaxed);
    // Release: a display that reads the new count reads the velocity too.
    changes.fetch_add(1, std::memory_order_release);
}

BYTE ReceivedNoteStates::velocityOf(BYTE note) const
{
    return note < 128 ? shownVelocities[note].load(std::memory_order_relaxed) : BYTE(0);
}
