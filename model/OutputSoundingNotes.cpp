#include "model/OutputSoundingNotes.h"

#include <algorithm>

OutputSoundingNotes::OutputSoundingNotes()
{
    entries.reserve(ReservedEntries);
}

int OutputSoundingNotes::_find(BYTE channel, BYTE note) const
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].channel == channel && entries[i].note == note)
            return int(i);
    }
    return -1;
}

void OutputSoundingNotes::noteOn(BYTE channel, BYTE note, BYTE velocity)
{
    channel &= 0x0F;
    note &= 0x7F;
    const int index = _find(channel, note);
    if (index < 0) {
        entries.push_back(Entry{channel, note, 1});
    } else if (entries[size_t(index)].count < 0xFFFF) {
        ++entries[size_t(index)].count;
    }
    velocities[note] = velocity;
}

void OutputSoundingNotes::noteOff(BYTE channel, BYTE note)
{
    channel &= 0x0F;
    note &= 0x7F;
    const int index = _find(channel, note);
    if (index < 0)
        return;
    Entry& entry = entries[size_t(index)];
    if (entry.count > 1)
        --entry.count;
    else
        entries.erase(entries.begin() + index);
    velocities[note] = 0;
}

void OutputSoundingNotes::clear()
{
    // Keeps the room: the receive path never allocates for what it has held
    // before.
    entries.clear();
    velocities.fill(0);
}

bool OutputSoundingNotes::isSounding(BYTE channel, BYTE note) const
{
    return _find(channel & 0x0F, note & 0x7F) >= 0;
}

bool OutputSoundingNotes::isSounding(BYTE note) const
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [note](const Entry& entry) { return entry.note == note; });
}

std::vector<BYTE> OutputSoundingNotes::notes() const
{
    std::vector<BYTE> sounding;
    for (const Entry& entry : entries)
        sounding.insert(sounding.end(), entry.count, entry.note);
    return sounding;
}
