#pragma once

#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"
#include "model/PedalHolders.h"

#include <array>

// The hold pedals (sustain, CC 64; sostenuto, CC 66) one patch has left not
// wholly up on its port (a value above 0: an instrument that half-pedals
// keeps part of its sustain below 64), per channel as they left, each with
// the incoming pedal (channel and controller) whose release lifts it. As a
// patch keeps its notes with their keys (PatchSoundingNotes): a pedal's
// release lifts what that pedal pressed also after the patch's channel or
// chain changed while it was held, and a turn-off lifts everything held, to
// 0.
//
// The patches of a layer share the instrument's pedal: every lift, the
// patch's own (a turn-off, a release that lifts what it pressed) and a value
// of 0 that a pass sends, leaves only when no other patch holds that pedal
// on the port and channel (PedalHolders); otherwise the patch just lets go.
//
// Not thread-safe: the patch keeps it under the routing lock. Nothing
// allocates.
class SentPedals
{
public:
    SentPedals();
    // Lets go of what is still held, without lifting it.
    ~SentPedals();
    SentPedals(const SentPedals&) = delete;
    SentPedals& operator=(const SentPedals&) = delete;

    // The output port the patch sends to. Changes only while nothing is held
    // (a port change lifts everything first).
    void setPort(int newPort);

    // A pass of an incoming message begins.
    void beginPass(const midiMessage_t& incoming);
    // A message the patch is about to send to its port (from a pass or
    // anything else): records what it presses or lifts. False when it must
    // not leave: a value of 0 for a pedal that another patch still holds on
    // the port and channel.
    bool mayLeave(const midiMessage_t& sent);
    // The pass is over. For the release of an incoming pedal, lets go of each
    // pedal it pressed that the pass sent nothing of (the channel or the
    // chain changed while it was held): those no longer hear the pedal, and
    // lift(channel, controller) is called for each that no other patch holds.
    template <typename Lift> void finishPass(Lift lift)
    {
        if (passChannel < 0)
            return;
        const int key = passChannel;
        const int pressing = passPedal;
        const std::array<quint16, HoldPedalCount> passTouched = touched;
        passChannel = -1;
        touched = {};
        if (!passReleases)
            return;
        for (int left = 0; left < HoldPedalCount; ++left) {
            quint16& pressed = pressedBy[size_t(pressing)][size_t(key)][size_t(left)];
            _letGo(quint16(pressed & down[size_t(left)] & ~passTouched[size_t(left)]), left, lift);
            // Still held partly where the pass sent a value above 0: a later
            // release lifts it.
            pressed &= down[size_t(left)];
        }
    }
    // Lets go of every pedal held, calling lift(channel, controller) for
    // each that no other patch holds.
    template <typename Lift> void liftAll(Lift lift)
    {
        passChannel = -1;
        touched = {};
        for (int pedal = 0; pedal < HoldPedalCount; ++pedal)
            _letGo(down[size_t(pedal)], pedal, lift);
        pressedBy = {};
    }

    bool isEmpty() const { return down[0] == 0 && down[1] == 0; }

private:
    template <typename Lift> void _letGo(quint16 channels, int pedal, Lift lift)
    {
        for (int channel = 0; channel < 16; ++channel) {
            if (channels & (1u << channel)) {
                down[size_t(pedal)] &= quint16(~(1u << channel));
                if (holders->letGo(port, BYTE(channel), pedal))
                    lift(BYTE(channel), getHoldPedalController(pedal));
            }
        }
    }

    PedalHolders* holders;
    int port = -1;
    // Per pedal as it left: a bit per channel where it is not wholly up.
    std::array<quint16, HoldPedalCount> down{};
    // Per incoming pedal and incoming channel, per pedal as it left: the
    // channels it pressed.
    std::array<std::array<std::array<quint16, HoldPedalCount>, 16>, HoldPedalCount> pressedBy{};
    // Per pedal as it left: the channels the pass in progress sent it on.
    std::array<quint16, HoldPedalCount> touched{};
    // The incoming pedal of the pass in progress; passChannel -1 for none.
    int passChannel = -1;
    int passPedal = 0;
    bool passReleases = false;
};
