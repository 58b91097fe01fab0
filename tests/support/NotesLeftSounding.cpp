/*
 * Replays a message list against counters: one voice count per channel and note, and the last
 * value of each hold pedal per channel. It then reports every nonzero entry in index order.
 */
#include "support/NotesLeftSounding.h"

#include "midi/MIDIUtils.h"

#include <array>

QStringList notesLeftSounding(const std::vector<midiMessage_t>& messages)
{
    std::array<int, 16 * 128> voices{};
    for (const midiMessage_t& message : messages) {
        if (message.size() < 3)
            continue;
        const int type = message[0] & 0xF0;
        // The index is channel times 128 plus note, so channel byte 2 with note 60 lands at 316
        // and is printed as "ch 3 note 60". Masking the note byte keeps any data byte inside the
        // array.
        int& count = voices[size_t((message[0] & 0x0F) * 128 + (message[1] & 0x7F))];
        // Other message types of three bytes or more touch the counter without changing it.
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
    std::array<std::array<BYTE, HoldPedalCount>, 16> values{};
    for (const midiMessage_t& message : messages) {
        const int pedal = getHoldPedalIndexOfMessage(&message);
        if (pedal >= 0)
            values[size_t(message[0] & 0x0F)][size_t(pedal)] = message[2];
    }
    QStringList left;
    for (int channel = 0; channel < 16; ++channel) {
        for (int pedal = 0; pedal < HoldPedalCount; ++pedal) {
            const BYTE value = values[size_t(channel)][size_t(pedal)];
            if (value == 0)
                continue;
            QString text =
                QStringLiteral("ch %1 CC%2").arg(channel + 1).arg(getHoldPedalController(pedal));
            // A value from 1 to 63 counts as partly up and shows that value. A value of 64 or more
            // counts as down, and no value is shown.
            if (value < 64)
                text += QStringLiteral(" at %1").arg(value);
            left << text;
        }
    }
    return left;
}
