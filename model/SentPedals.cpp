#include "model/SentPedals.h"

#include "model/HeldPedals.h"

int SentPedals::_pedalOf(const midiMessage_t& message)
{
    if (!HeldPedals::isHoldPedal(message))
        return -1;
    return message[1] == HeldPedals::Sustain ? 0 : 1;
}

void SentPedals::beginPass(const midiMessage_t& incoming)
{
    const int pedal = _pedalOf(incoming);
    passChannel = pedal < 0 ? -1 : incoming[0] & 0x0F;
    passPedal = pedal < 0 ? 0 : pedal;
    passReleases = pedal >= 0 && incoming[2] < 64;
}

void SentPedals::messageSent(const midiMessage_t& sent)
{
    const int pedal = _pedalOf(sent);
    if (pedal < 0)
        return;
    const quint16 bit = quint16(1u << (sent[0] & 0x0F));
    if (sent[2] >= 64) {
        down[size_t(pedal)] |= bit;
        if (passChannel >= 0 && !passReleases)
            pressedBy[size_t(passPedal)][size_t(passChannel)][size_t(pedal)] |= bit;
    } else {
        // Lifted at the instrument, whoever pressed it.
        down[size_t(pedal)] &= quint16(~bit);
        for (auto& byChannel : pressedBy) {
            for (auto& pressed : byChannel)
                pressed[size_t(pedal)] &= quint16(~bit);
        }
    }
}
