#include "widgets/ReceivedNotesSeen.h"

void ReceivedNotesSeen::startFrom(const ReceivedNoteStates& received)
{
    // The count first: a change recorded while the keys are read is seen
    // again on the next look rather than missed.
    changesSeen = received.changeCount();
    for (int note = 0; note < 128; ++note)
        velocities[size_t(note)] = received.velocityOf(BYTE(note));
}
