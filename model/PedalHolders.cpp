/*
 * Counts, per output port, how many patches hold each hold pedal on each channel. The single
 * instance is sized from the output-port count on its first use.
 */
#include "model/PedalHolders.h"

#include "midi/MIDIPortInfo.h"
#include "midi/RoutingLock.h"

PedalHolders* PedalHolders::GetInstance()
{
    static PedalHolders instance(MIDIPortInfo::GetInstance()->getNumOutputPorts());
    return &instance;
}

// A nonpositive port count gives an empty table, so every port is treated as out of range.
PedalHolders::PedalHolders(int numPorts) : counts(size_t(numPorts > 0 ? numPorts : 0)) {}

void PedalHolders::hold(int port, BYTE channel, int pedal)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (_isValid(port))
        ++counts[size_t(port)][_indexOf(channel, pedal)];
}

bool PedalHolders::letGo(int port, BYTE channel, int pedal)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (!_isValid(port))
        return true;
    // The index is pedal * 16 + channel: pedal 1 on channel 3 is 19.
    quint16& count = counts[size_t(port)][_indexOf(channel, pedal)];
    // An extra letGo stays at zero instead of wrapping.
    if (count > 0)
        --count;
    return count == 0;
}

int PedalHolders::holders(int port, BYTE channel, int pedal) const
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    return _isValid(port) ? counts[size_t(port)][_indexOf(channel, pedal)] : 0;
}
