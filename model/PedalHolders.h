#ifndef PLEXWYN_MODEL_PEDALHOLDERS_H
#define PLEXWYN_MODEL_PEDALHOLDERS_H

#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"

#include <array>
#include <vector>

// How many patches hold each hold pedal on each output port and channel
// (left it not wholly up there). The patches of a layer, sending to one port
// and channel, share the instrument's one pedal there: a patch that lets go
// of it lifts it only when no other patch still holds it, or the pedal-up
// would end the sustain of the notes the others hold (SentPedals asks).
//
// Routing lock held for every use (asserted). Sized once, for the output
// ports of the directory, when first used (on the GUI thread, as a patch is
// made); nothing allocates afterwards. A port out of range (no port) has no
// holders.
class PedalHolders
{
public:
    static PedalHolders* GetInstance();

    void hold(int port, BYTE channel, int pedal);
    // True when no patch holds the pedal there any more.
    bool letGo(int port, BYTE channel, int pedal);
    int holders(int port, BYTE channel, int pedal) const;

private:
    explicit PedalHolders(int numPorts);
    bool _isValid(int port) const { return port >= 0 && size_t(port) < counts.size(); }
    static size_t _indexOf(BYTE channel, int pedal)
    {
        return size_t(pedal) * 16 + (channel & 0x0F);
    }

    std::vector<std::array<quint16, 16 * HoldPedalCount>> counts;
};

#endif // PLEXWYN_MODEL_PEDALHOLDERS_H
