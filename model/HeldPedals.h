#pragma once

#include "midi/MIDITypes.h"

// Where the hold pedals are down, per channel: sustain (CC 64) and
// sostenuto (CC 66), which keep notes sounding after their Note Offs. An
// output keeps them as the pedals arrived, beside its sounding notes, so
// that a pedal's release reaches every output where it is down, as a note's
// release does. A value of 64 or more presses a pedal, below 64 lifts it.
//
// Not thread-safe: kept under the routing lock. Nothing allocates.
class HeldPedals
{
public:
    static constexpr BYTE Sustain = 64;
    static constexpr BYTE Sostenuto = 66;

    // A Control Change of a hold pedal, of any value.
    static bool isHoldPedal(const midiMessage_t& message);
    static bool isPedalDown(const midiMessage_t& message);
    static bool isPedalUp(const midiMessage_t& message);

    // A hold pedal's message presses or lifts it; others change nothing.
    void record(const midiMessage_t& message);
    bool isDown(BYTE channel, BYTE controller) const;
    void clear();

private:
    // A bit per channel.
    quint16 sustain = 0;
    quint16 sostenuto = 0;
};
