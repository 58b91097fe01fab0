/*
 * Tracks one 16-bit channel mask per hold pedal, with a channel's bit set while its pedal value is
 * above 0.
 */
#include "model/HeldPedals.h"

void HeldPedals::record(const midiMessage_t& message)
{
    const int pedal = getHoldPedalIndexOfMessage(&message);
    if (pedal < 0)
        return;
    quint16& pedals = held[size_t(pedal)];
    // The low nibble of the status byte is the channel, so 0xB3 sets or clears bit 3.
    const quint16 bit = quint16(1u << (message[0] & 0x0F));
    if (message[2] > 0)
        pedals |= bit;
    else
        pedals &= quint16(~bit);
}

bool HeldPedals::isHeld(BYTE channel, BYTE controller) const
{
    const int pedal = getHoldPedalIndex(controller);
    return pedal >= 0 && (held[size_t(pedal)] & (1u << (channel & 0x0F))) != 0;
}
