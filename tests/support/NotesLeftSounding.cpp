#include "support/NotesLeftSounding.h"

#include <array>

QStringList notesLeftSounding(const std::vector<midiMessage_t>& messages)
{
    std::array<int, 16 * 128> voices{};
    for (const midiMessage_t& message : messages) {
        if (message.size() < 3)
            continue;
        const int type = message[0] & 0xF0;
        int& count = voices[size_t((message[0] & 0x0F) * 128 + (message[1] & 0x7F))];
        if (type == 0x90 && message[2] != 0)
            ++count;
        else if ((type == 0x80 || type == 0x90) && count > 0)
            --count;
    }
    QStringList sounding;
    for (int i = 0; i < int(voices.size()); ++i) {
        if (voices[size_t(i)] > 0)
            sounding << QStringLiteral("ch %1 note %2 x%3")
                            .arg(i / 128 + 1)
                            .arg(i % 128)
                            .arg(voices[size_t(i)]);
    }
    return sounding;
}

QStringList pedalsLeftDown(const std::vector<midiMessage_t>& messages)
{
    std::array<std::array<bool, 2>, 16> down{};
    for (const midiMessage_t& message : messages) {
        if (message.size() < 3 || (message[0] & 0xF0) != 0xB0 ||
            (message[1] != 64 && message[1] != 66))
            continue;
        down[size_t(message[0] & 0x0F)][message[1] == 64 ? 0 : 1] = message[2] >= 64;
    }
    QStringList left;
    for (int channel = 0; channel < 16; ++channel) {
        for (int pedal = 0; pedal < 2; ++pedal) {
            if (down[size_t(channel)][size_t(pedal)])
                left << QStringLiteral("ch %1 CC%2").arg(channel + 1).arg(pedal == 0 ? 64 : 66);
        }
    }
    return left;
}
