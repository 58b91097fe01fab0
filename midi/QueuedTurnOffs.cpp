/*
 * Queues Note Offs per port as a count per channel and note, with a bit set that mirrors the
 * nonzero counts for fast scans, plus a 16-bit channel mask per hold pedal. total counts notes
 * with a nonzero count plus pending pedal-ups across all ports, not the Note Offs themselves.
 * takeNoteOffs and takeAll charge what they send to the port's sentInBurst, which only burstEnded
 * resets.
 */
#include "midi/QueuedTurnOffs.h"

#include <algorithm>

namespace {

int _indexOf(BYTE channel, BYTE note)
{
    return ((channel & 0x0F) << 7) | (note & 0x7F);
}

} // namespace

QueuedTurnOffs::QueuedTurnOffs(int numPorts) : ports(size_t(numPorts > 0 ? numPorts : 0)) {}

void QueuedTurnOffs::addNoteOffs(int port, BYTE channel, BYTE note, int count)
{
    if (!_isValid(port) || count <= 0)
        return;
    PortTable& table = ports[size_t(port)];
    const int index = _indexOf(channel, note);
    quint16& waiting = table.counts[size_t(index)];
    // Only a note's first count sets its bit and adds to notes and total; later adds only raise
    // the count, which stops at 65535.
    if (waiting == 0) {
        table.bits[size_t(index / 64)] |= quint64(1) << (index % 64);
        ++table.notes;
        ++total;
    }
    waiting = quint16(std::min(int(waiting) + count, 0xFFFF));
}

int QueuedTurnOffs::takeNoteOffs(int port, BYTE channel, BYTE note)
{
    if (!hasAny(port))
        return 0;
    PortTable& table = ports[size_t(port)];
    const int index = _indexOf(channel, note);
    const int waiting = table.counts[size_t(index)];
    if (waiting == 0)
        return 0;
    table.counts[size_t(index)] = 0;
    table.bits[size_t(index / 64)] &= ~(quint64(1) << (index % 64));
    --table.notes;
    --total;
    // For example, 5 waiting with 1022 already sent gives min(5, 2) = 2; once the budget is spent,
    // a later note still gets 1.
    const int sending = std::max(1, std::min(waiting, RepeatBudgetPerPort - table.sentInBurst));
    table.sentInBurst += sending;
    return sending;
}

void QueuedTurnOffs::addPedalUp(int port, BYTE channel, BYTE controller)
{
    const int pedal = getHoldPedalIndex(controller);
    if (!_isValid(port) || pedal < 0)
        return;
    quint16& ups = ports[size_t(port)].pedalUps[size_t(pedal)];
    const quint16 bit = quint16(1u << (channel & 0x0F));
    if (ups & bit)
        return;
    ups |= bit;
    ++total;
}

bool QueuedTurnOffs::takePedalUp(int port, BYTE channel, BYTE controller)
{
    const int pedal = getHoldPedalIndex(controller);
    if (!hasAny(port) || pedal < 0)
        return false;
    quint16& ups = ports[size_t(port)].pedalUps[size_t(pedal)];
    const quint16 bit = quint16(1u << (channel & 0x0F));
    if (!(ups & bit))
        return false;
    ups &= quint16(~bit);
    --total;
    return true;
}

bool QueuedTurnOffs::hasAny(int port) const
{
    if (!_isValid(port))
        return false;
    const PortTable& table = ports[size_t(port)];
    return table.notes > 0 || table.pedalUps[0] != 0 || table.pedalUps[1] != 0;
}

void QueuedTurnOffs::burstEnded()
{
    for (PortTable& table : ports)
        table.sentInBurst = 0;
}

void QueuedTurnOffs::_endOne(PortTable& table, int index)
{
    // The entry stays queued while repeats remain; its bit and the totals drop only when the count
    // reaches 0.
    if (--table.counts[size_t(index)] > 0)
        return;
    table.bits[size_t(index / 64)] &= ~(quint64(1) << (index % 64));
    --table.notes;
    --total;
}

void QueuedTurnOffs::_dropNoteOffs(PortTable& table)
{
    // Past the budget: the notes had their first Note Off, the rest goes.
    for (int word = 0; word < WordsPerPort; ++word) {
        quint64 bits = table.bits[size_t(word)];
        while (bits != 0) {
            const int index = word * 64 + int(qCountTrailingZeroBits(bits));
            bits &= bits - 1;
            table.counts[size_t(index)] = 0;
        }
        table.bits[size_t(word)] = 0;
    }
    // Only notes are cleared here; pedal-ups stay queued for takeAll's pedal loop.
    total -= table.notes;
    table.notes = 0;
}
