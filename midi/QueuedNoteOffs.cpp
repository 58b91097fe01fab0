/*
 * Keeps a 2048-bit set of channel and note pairs per port, with a count per port and one overall.
 * A second add is refused, and take clears one bit in constant time.
 */
#include "midi/QueuedNoteOffs.h"

namespace {

int _indexOf(BYTE channel, BYTE note)
{
    // Channel in bits 7..10, note in bits 0..6: channel 2, note 60 gives 316, which is bit 60 of
    // word 4.
    return ((channel & 0x0F) << 7) | (note & 0x7F);
}

} // namespace

// A negative port count builds no tables.
QueuedNoteOffs::QueuedNoteOffs(int numPorts) : ports(size_t(numPorts > 0 ? numPorts : 0)) {}

bool QueuedNoteOffs::add(int port, BYTE channel, BYTE note)
{
    if (!_isValid(port))
        return false;
    PortTable& table = ports[size_t(port)];
    const int index = _indexOf(channel, note);
    quint64& word = table.bits[size_t(index / 64)];
    const quint64 mask = quint64(1) << (index % 64);
    if (word & mask)
        return false;
    word |= mask;
    ++table.count;
    ++total;
    return true;
}

bool QueuedNoteOffs::take(int port, BYTE channel, BYTE note)
{
    if (!hasAny(port))
        return false;
    PortTable& table = ports[size_t(port)];
    const int index = _indexOf(channel, note);
    quint64& word = table.bits[size_t(index / 64)];
    const quint64 mask = quint64(1) << (index % 64);
    if (!(word & mask))
        return false;
    word &= ~mask;
    --table.count;
    --total;
    return true;
}

bool QueuedNoteOffs::hasAny(int port) const
{
    return _isValid(port) && ports[size_t(port)].count > 0;
}
