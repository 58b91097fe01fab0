/*
 * Sounding notes are kept as a vector of channel-and-note entries, each with a count of unended
 * Note Ons and the latest velocity. Every lookup is a linear search, since only a few entries are
 * expected. Entries keep the order in which their pair first sounded, and notes, soundingNotes and
 * velocityOf(note) rely on that order.
 */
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
    // The masks fold a status byte's channel, or a note above 127, onto the stored ranges, so
    // channel 0x91 and channel 0x01 find the same entry.
    channel &= 0x0F;
    note &= 0x7F;
    const int index = _find(channel, note);
    if (index < 0) {
        entries.push_back(Entry{channel, note, velocity, 1});
        return;
    }
    Entry& entry = entries[size_t(index)];
    // The count stops at 0xFFFF instead of wrapping to 0, and Note Ons beyond that are not
    // counted.
    if (entry.count < 0xFFFF)
        ++entry.count;
    entry.velocity = velocity;
}

void OutputSoundingNotes::noteOff(BYTE channel, BYTE note)
{
    channel &= 0x0F;
    note &= 0x7F;
    const int index = _find(channel, note);
    if (index < 0)
        return;
    Entry& entry = entries[size_t(index)];
    // Two Note Ons of channel 0, note 60 give count 2. The first Note Off leaves count 1 and
    // velocity 0, and the second erases the entry.
    if (entry.count > 1) {
        --entry.count;
        entry.velocity = 0;
    } else {
        // Erasing in place keeps the remaining entries in their sounding order.
        entries.erase(entries.begin() + index);
    }
}

void OutputSoundingNotes::clear()
{
    // Keeps the room: the receive path never allocates for what it has held
    // before.
    entries.clear();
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

BYTE OutputSoundingNotes::velocityOf(BYTE channel, BYTE note) const
{
    const int index = _find(channel & 0x0F, note & 0x7F);
    return index < 0 ? BYTE(0) : entries[size_t(index)].velocity;
}

BYTE OutputSoundingNotes::velocityOf(BYTE note) const
{
    // The search runs backwards, so it finds the channel whose note began sounding most recently.
    const auto last = std::find_if(entries.crbegin(), entries.crend(),
                                   [note](const Entry& entry) { return entry.note == note; });
    return last == entries.crend() ? BYTE(0) : last->velocity;
}

std::vector<OutputSoundingNotes::Note> OutputSoundingNotes::soundingNotes() const
{
    std::vector<Note> sounding;
    sounding.reserve(entries.size());
    for (const Entry& entry : entries)
        sounding.push_back(Note{entry.channel, entry.note, entry.velocity});
    return sounding;
}
