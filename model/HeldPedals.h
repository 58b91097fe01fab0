#pragma once

#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"

#include <array>

// Where the hold pedals (sustain, CC 64; sostenuto, CC 66), which keep
// notes sounding after their Note Offs, are not wholly up, per channel. An
// output keeps them as the pedals arrived, beside its sounding notes, so
// that a pedal's release reaches every output where it still holds, as a
// note's release does. A value above 0 holds (below 64 only partly, on an
// instrument that half-pedals), 0 lets the pedal wholly up.
//
// Not thread-safe: kept under the routing lock. Nothing allocates.
class HeldPedals
{
public:
    // A hold pedal's message holds or lets go; others change nothing.
    void record(const midiMessage_t& message);
    bool isHeld(BYTE channel, BYTE controller) const;
    void clear() { held = {}; }

private:
    // Per pedal, a bit per channel.
    std::array<quint16, HoldPedalCount> held{};
};
