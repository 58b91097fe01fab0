#include "model/HeldPedals.h"

bool HeldPedals::isHoldPedal(const midiMessage_t& message)
{
    return message.size() >= 3 && (message[0] & 0xF0) == 0xB0 &&
           (message[1] == Sustain || message[1] == Sostenuto);
}

bool HeldPedals::isPedalDown(const midiMessage_t& message)
{
    return isHoldPedal(message) && message[2] >= 64;
}

bool HeldPedals::isPedalUp(const midiMessage_t& message)
{
    return isHoldPedal(message) && message[2] < 64;
}

void HeldPedals::record(const midiMessage_t& message)
{
    if (!isHoldPedal(message))
        return;
    quint16& pedals = message[1] == Sustain ? sustain : sostenuto;
    const quint16 bit = quint16(1u << (message[0] & 0x0F));
    if (message[2] >= 64)
        pedals |= bit;
    else
        pedals &= quint16(~bit);
}

bool HeldPedals::isDown(BYTE channel, BYTE controller) const
{
    const quint16 bit = quint16(1u << (channel & 0x0F));
    if (controller == Sustain)
        return sustain & bit;
    if (controller == Sostenuto)
        return sostenuto & bit;
    return false;
}

void HeldPedals::clear()
{
    sustain = 0;
    sostenuto = 0;
}
