#include "support/NotesLeftSounding.h"

#include <array>

QStringList notesLeftSounding(const std::vector<midiMessage_t>& messages, NoteOffEnds noteOffEnds)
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
            count = noteOffEnds == NoteOffEnds::EveryVoice ? 0 : count - 1;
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
