#pragma once

#include "midi/MIDITypes.h"

#include <array>

// The hold pedals (sustain, CC 64; sostenuto, CC 66) one patch has pressed
// on its port and not lifted, per channel as they left, each with the
// incoming pedal (channel and controller) whose release lifts it. As a
// patch keeps its notes with their keys (PatchSoundingNotes): a pedal's
// release lifts what that pedal pressed also after the patch's channel or
// chain changed while it was held, and a turn-off lifts everything down.
//
// Not thread-safe: the patch keeps it under the routing lock. Nothing
// allocates.
class SentPedals
{
public:
    // A pass of an incoming message begins.
    void beginPass(const midiMessage_t& incoming);
    // A message the pass (or anything else the patch sends) sent.
    void messageSent(const midiMessage_t& sent);
    // The pass is over. For the release of an incoming pedal, calls
    // lift(channel, controller) for each pedal it pressed that the pass did
    // not lift (the channel or the chain changed while it was held); they
    // count as lifted.
    template <typename Lift> void finishPass(Lift lift)
    {
        if (passChannel < 0)
            return;
        const int key = passChannel;
        const int pressing = passPedal;
        passChannel = -1;
        if (!passReleases)
            return;
        for (int left = 0; left < 2; ++left) {
            quint16& pressed = pressedBy[size_t(pressing)][size_t(key)][size_t(left)];
            const quint16 stillDown = pressed & down[size_t(left)];
            pressed = 0;
            _liftEach(stillDown, left, lift);
        }
    }
    // Calls lift(channel, controller) for each pedal down, and forgets them.
    template <typename Lift> void liftAll(Lift lift)
    {
        passChannel = -1;
        for (int left = 0; left < 2; ++left)
            _liftEach(down[size_t(left)], left, lift);
        pressedBy = {};
    }

    bool isEmpty() const { return down[0] == 0 && down[1] == 0; }

private:
    // 0 for sustain, 1 for sostenuto, -1 for any other message.
    static int _pedalOf(const midiMessage_t& message);
    template <typename Lift> void _liftEach(quint16 channels, int pedal, Lift lift)
    {
        for (int channel = 0; channel < 16; ++channel) {
            if (channels & (1u << channel)) {
                down[size_t(pedal)] &= quint16(~(1u << channel));
                lift(BYTE(channel), BYTE(pedal == 0 ? 64 : 66));
            }
        }
    }

    // Per pedal as it left: a bit per channel where it is down.
    std::array<quint16, 2> down{};
    // Per incoming pedal and incoming channel, per pedal as it left: the
    // channels it pressed.
    std::array<std::array<std::array<quint16, 2>, 16>, 2> pressedBy{};
    // The incoming pedal of the pass in progress; passChannel -1 for none.
    int passChannel = -1;
    int passPedal = 0;
    bool passReleases = false;
};
