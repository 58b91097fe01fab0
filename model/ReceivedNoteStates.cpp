#include "model/ReceivedNoteStates.h"

void ReceivedNoteStates::noteOn(BYTE note, BYTE velocity)
{
    velocities[note & 0x7F].store(velocity, std::memory_order_relaxed);
    // Release: a display that reads the new count reads the velocity too.
    changes.fetch_add(1, std::memory_order_release);
}

void ReceivedNoteStates::noteOff(BYTE note)
{
    noteOn(note, 0);
}

BYTE ReceivedNoteStates::velocityOf(BYTE note) const
{
    return note < 128 ? velocities[note].load(std::memory_order_relaxed) : BYTE(0);
}
