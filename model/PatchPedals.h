#pragma once

#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"
#include "model/InstrumentPedals.h"

#include <array>

// The hold pedals one patch holds on its port, per channel as they left
// (InstrumentPedals: the instrument holds the most of what its holders last
// sent), and what a pass makes of them.
//
// A pass runs one incoming message through the patch's chain. When it is a
// Control Change, its channel and controller are the player's pedal of the
// pass, whatever pedal the chain makes of it: a hold the pass presses
// remembers it, and that pedal's passes judge the hold as the chain now
// makes it.
//  - Play: the patch's output plays the message. Each pedal value the chain
//    makes is the patch's new value there (0 lets go), and leaves when it is
//    what the instrument now holds.
//  - Follow: the output no longer plays (switched away), but the player's
//    pedal pressed something here, so it follows, as a key's release
//    follows its note. Nothing leaves but lifts: a hold it pressed is let go
//    once the chain makes of it a pedal let up (below 64), at once, as the
//    patch hears no more of the pedal's way up.
//  - PlayWithoutPressing: what waited in the delay queue when the patch was
//    muted or left the routing; it presses nothing, as nothing would lift it.
// Either way a hold that the pass's pedal pressed and the pass no longer
// reaches (the chain changed) is let go: the patch no longer sends there.
//
// Whatever lets a hold go calls tell(channel, controller, value) when the
// instrument is now to hold another value there (0 once nobody holds it).
//
// Not thread-safe: the patch keeps it under the routing lock. Nothing
// allocates.
class PatchPedals
{
public:
    enum class Pass
    {
        Play,
        Follow,
        PlayWithoutPressing
    };

    PatchPedals();
    // Lets go of what is still held without telling anyone: the patch lets
    // go of everything as it leaves the routing; this only keeps the
    // instrument's list of holders from pointing here.
    ~PatchPedals();
    PatchPedals(const PatchPedals&) = delete;
    PatchPedals& operator=(const PatchPedals&) = delete;

    // The output port the patch sends to. Changes only while nothing is held
    // (a port change lets go of everything first).
    void setPort(int newPort);

    bool isEmpty() const { return held == 0; }
    // Whether a hold of this patch is judged by that player's pedal.
    bool holdsPressedBy(BYTE channel, BYTE controller) const;

    void beginPass(const midiMessage_t& incoming, Pass how);
    bool isFollowing() const { return passing && passHow == Pass::Follow; }

    // A hold pedal's message the patch is about to send, of a pass or of its
    // own (an initializer): the value the instrument is to get now, or -1
    // when nothing must leave (a value below what another patch holds there,
    // or a press that waited through a mute).
    int instrumentValueFor(const midiMessage_t& sent);

    // A message a Follow pass made of the player's pedal.
    template <typename Tell> void follow(const midiMessage_t& made, Tell tell)
    {
        const int pedal = getHoldPedalIndexOfMessage(&made);
        if (pedal < 0)
            return;
        const BYTE channel = made[0] & 0x0F;
        const InstrumentPedals::Hold& hold = holds[size_t(pedal)][channel];
        if (hold.value == 0 || hold.presser != passPresser)
            return;
        reached[size_t(pedal)] |= quint16(1u << channel);
        if (made[2] < 64)
            _letGo(channel, pedal, tell);
    }

    // The pass is over: what its pedal pressed and it no longer reached is
    // let go.
    template <typename Tell> void finishPass(Tell tell)
    {
        const InstrumentPedals::Presser presser = passPresser;
        const std::array<quint16, HoldPedalCount> passReached = reached;
        passing = false;
        passPresser = InstrumentPedals::NoPresser;
        reached = {};
        if (presser == InstrumentPedals::NoPresser || held == 0)
            return;
        _letGoWhere(tell, [&](const InstrumentPedals::Hold& hold, BYTE channel, int pedal) {
            return hold.presser == presser && !(passReached[size_t(pedal)] & (1u << channel));
        });
    }

    // Lets go of every hold.
    template <typename Tell> void letGoOfAll(Tell tell)
    {
        _letGoWhere(tell, [](const InstrumentPedals::Hold&, BYTE, int) { return true; });
    }
    // Lets go of the holds no player's pedal judges (an initializer's, or
    // one a transform made of a note, a bend or aftertouch): on a switch away
    // nothing would lift them.
    template <typename Tell> void letGoOfUnjudged(Tell tell)
    {
        _letGoWhere(tell, [](const InstrumentPedals::Hold& hold, BYTE, int) {
            return hold.presser == InstrumentPedals::NoPresser;
        });
    }

private:
    InstrumentPedals::Change _set(BYTE channel, int pedal, BYTE value);
    template <typename Tell> void _letGo(BYTE channel, int pedal, Tell tell)
    {
        const InstrumentPedals::Change change = _set(channel, pedal, 0);
        if (change.changed())
            tell(channel, getHoldPedalController(pedal), change.after);
    }
    template <typename Tell, typename Which> void _letGoWhere(Tell tell, Which which)
    {
        for (int pedal = 0; pedal < HoldPedalCount && held > 0; ++pedal) {
            for (BYTE channel = 0; channel < 16; ++channel) {
                const InstrumentPedals::Hold& hold = holds[size_t(pedal)][channel];
                if (hold.value > 0 && which(hold, channel, pedal))
                    _letGo(channel, pedal, tell);
            }
        }
    }

    InstrumentPedals* instrument;
    int port = -1;
    // Per pedal and channel, as they left.
    std::array<std::array<InstrumentPedals::Hold, 16>, HoldPedalCount> holds{};
    // How many of them hold.
    int held = 0;
    // The pass in progress.
    bool passing = false;
    Pass passHow = Pass::Play;
    InstrumentPedals::Presser passPresser = InstrumentPedals::NoPresser;
    // Per pedal, a bit per channel the pass sent it on (or, following, made
    // it of its player's pedal there).
    std::array<quint16, HoldPedalCount> reached{};
};
