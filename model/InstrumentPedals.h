#pragma once

#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"

#include <array>
#include <vector>

// Where each instrument's hold pedals (sustain, CC 64; sostenuto, CC 66)
// stand, and who holds them there: the one place that decides what an
// instrument is told of its pedals.
//
// An instrument has one sustain and one sostenuto per channel, shared by
// every patch that sends to that port and channel (a layer; outputs that
// take turns; two players through two inputs). A patch holds a pedal there
// from a value above 0 it sent until it lets go: it sends 0 there, or the
// player's pedal that pressed it is up as the patch's own chain judges, or
// the patch no longer sends there (PatchPedals decides which). The
// instrument holds the most that any patch still holding it last sent: a
// value below that leaves nothing (the other patch's sustain stays whole),
// and when a holder lets go the instrument is told the new most, 0 once
// nobody holds.
//
// Each patch owns one Hold per channel and pedal of its port, linked here
// while it holds, so nothing allocates. Routing lock held for every use
// (asserted). Sized once, for the output ports of the directory, when first
// used (the GUI thread, as a patch is made). A port out of range (no port)
// holds nothing.
class InstrumentPedals
{
public:
    static InstrumentPedals* GetInstance();

    // The player's pedal that pressed a hold: the incoming channel and
    // controller. Any controller: CC 4 made into CC 64 by Change CC# presses
    // the sustain.
    using Presser = quint16;
    static constexpr Presser NoPresser = 0xFFFF;
    static Presser presserOf(BYTE channel, BYTE controller)
    {
        return Presser(((channel & 0x0F) << 7) | (controller & 0x7F));
    }

    // One patch's hold of one pedal of one channel of its port.
    struct Hold
    {
        // What the patch last sent there; 0 while it does not hold.
        BYTE value = 0;
        // Whose release judges the hold; NoPresser for what the patch sent
        // of its own (an initializer) or made of anything but a controller.
        Presser presser = NoPresser;
        Hold* next = nullptr;
    };

    // What the instrument holds there before and after a change.
    struct Change
    {
        BYTE before = 0;
        BYTE after = 0;
        bool changed() const { return before != after; }
    };

    // The hold now stands at value (0: it lets go).
    Change set(Hold& hold, int port, BYTE channel, int pedal, BYTE value);

private:
    explicit InstrumentPedals(int numPorts);
    using Holders = std::array<Hold*, 16 * HoldPedalCount>;
    bool _isValid(int port) const { return port >= 0 && size_t(port) < holders.size(); }
    static size_t _indexOf(BYTE channel, int pedal)
    {
        return size_t(pedal) * 16 + (channel & 0x0F);
    }
    static BYTE _most(const Hold* first);

    // Per port, per pedal and channel: the holds there.
    std::vector<Holders> holders;
};
