#pragma once

#include "midi/MIDITypes.h"
#include "model/ReceivedNoteStates.h"

#include <array>

// What a live display last showed of a ReceivedNoteStates (the keyboard
// panel's keys, a note filter editor's): the velocity of each key and the
// change count it saw. A look shows only what changed since, so a key the
// user holds is not overwritten by news that is not news. GUI thread.
class ReceivedNotesSeen
{
public:
    // Takes what is recorded now as already shown: a display shows only
    // what arrives after it opened.
    void startFrom(const ReceivedNoteStates& received);

    // Calls show(note, velocity) for each key whose velocity changed since
    // the last look, 0 for a key released. Every key as the latest message
    // left it: a note pressed and let go since the last look stays
    // released, and none is missed.
    template <typename Show> void showChanges(const ReceivedNoteStates& received, Show show)
    {
        const quint32 changes = received.changeCount();
        if (changes == changesSeen)
            return;
        changesSeen = changes;
        for (int note = 0; note < 128; ++note) {
            const BYTE velocity = received.velocityOf(BYTE(note));
            if (velocity == velocities[size_t(note)])
                continue;
            velocities[size_t(note)] = velocity;
            show(note, velocity);
        }
    }

private:
    std::array<BYTE, 128> velocities{};
    quint32 changesSeen = 0;
};
