#include "model/SentPedals.h"

#include "midi/RoutingLock.h"

SentPedals::SentPedals() : holders(PedalHolders::GetInstance()) {}

SentPedals::~SentPedals()
{
    // A patch lifts what it holds as it leaves the routing; this is for one
    // that never did, so that the others' lifts are not held back for ever.
    if (isEmpty())
        return;
    RoutingLock::Locker lock;
    liftAll([](BYTE, BYTE) {});
}

void SentPedals::setPort(int newPort)
{
    if (newPort == port)
        return;
    Q_ASSERT(isEmpty());
    port = newPort;
}

void SentPedals::beginPass(const midiMessage_t& incoming)
{
    const int pedal = getHoldPedalIndexOfMessage(&incoming);
    passChannel = pedal < 0 ? -1 : incoming[0] & 0x0F;
    passPedal = pedal < 0 ? 0 : pedal;
    passReleases = isHoldPedalReleaseMessage(&incoming);
    touched = {};
}

bool SentPedals::mayLeave(const midiMessage_t& sent)
{
    const int pedal = getHoldPedalIndexOfMessage(&sent);
    if (pedal < 0)
        return true;
    const BYTE channel = sent[0] & 0x0F;
    const quint16 bit = quint16(1u << channel);
    if (passChannel >= 0)
        touched[size_t(pedal)] |= bit;
    if (sent[2] > 0) {
        if (!(down[size_t(pedal)] & bit)) {
            down[size_t(pedal)] |= bit;
            holders->hold(port, channel, pedal);
        }
        if (passChannel >= 0 && !passReleases)
            pressedBy[size_t(passPedal)][size_t(passChannel)][size_t(pedal)] |= bit;
        return true;
    }
    // Wholly up, as far as this patch goes, whoever pressed it.
    for (auto& byChannel : pressedBy) {
        for (auto& pressed : byChannel)
            pressed[size_t(pedal)] &= quint16(~bit);
    }
    if (down[size_t(pedal)] & bit) {
        down[size_t(pedal)] &= quint16(~bit);
        return holders->letGo(port, channel, pedal);
    }
    return holders->holders(port, channel, pedal) == 0;
}
