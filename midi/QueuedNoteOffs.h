#ifndef PLEXWYN_MIDI_QUEUEDNOTEOFFS_H
#define PLEXWYN_MIDI_QUEUEDNOTEOFFS_H

#include "midi/MIDITypes.h"

#include <QtAlgorithms>

#include <array>
#include <vector>

// The Note Offs a turn-off has asked for and not yet sent, per output port:
// at most one per channel and note number, so whatever a turn-off gathers,
// a port is sent at most 16 x 128 of them at once. (A JACK port takes about
// 2,700 three-byte events per cycle, and RtMidi's JACK output holds about
// 2,300 before its send waits for the next cycle.)
//
// Not thread-safe: the port manager uses it under the routing lock. Sized
// once, for the output ports of the directory; nothing allocates afterwards.
class QueuedNoteOffs
{
public:
    explicit QueuedNoteOffs(int numPorts);

    // False when it was queued already (or the port is out of range).
    bool add(int port, BYTE channel, BYTE note);
    // True when it was queued; it no longer is.
    bool take(int port, BYTE channel, BYTE note);
    bool hasAny(int port) const;
    bool hasAny() const { return total > 0; }
    // Takes every Note Off queued for the port, calling send(channel, note)
    // for each, by channel and then note number.
    template <typename Send> void takeAll(int port, Send send)
    {
        if (!hasAny(port))
            return;
        PortTable& table = ports[size_t(port)];
        for (int word = 0; word < WordsPerPort; ++word) {
            while (table.bits[size_t(word)] != 0) {
                const int bit = int(qCountTrailingZeroBits(table.bits[size_t(word)]));
                table.bits[size_t(word)] &= table.bits[size_t(word)] - 1;
                --table.count;
                --total;
                const int index = word * 64 + bit;
                send(BYTE(index >> 7), BYTE(index & 0x7F));
            }
        }
    }

private:
    static constexpr int WordsPerPort = 16 * 128 / 64;

    struct PortTable
    {
        std::array<quint64, WordsPerPort> bits{};
        int count = 0;
    };

    bool _isValid(int port) const { return port >= 0 && size_t(port) < ports.size(); }

    std::vector<PortTable> ports;
    int total = 0;
};

#endif // PLEXWYN_MIDI_QUEUEDNOTEOFFS_H
