/*
 * Keeps the list of notes a patch has sent and not yet ended. messageSent counts Note Ons and ends
 * one Note On for each Note Off. beginRelease and finishRelease enclose a release pass, so a note
 * the pass's Note Offs missed is handed back to be turned off. beginRelease must come before the
 * pass's messageSent calls, and finishRelease after them. _afterTurningOff trims the list once
 * turnOffAll has run.
 */
#include "model/PatchSoundingNotes.h"

#include <algorithm>

namespace {

bool _isNoteOn(const midiMessage_t& message)
{
    // A Note On with velocity 0 is a release, so it is left to _isNoteOff.
    return message.size() >= 3 && (message[0] & 0xF0) == 0x90 && message[2] != 0;
}

bool _isNoteOff(const midiMessage_t& message)
{
    if (message.size() < 2)
        return false;
    const BYTE type = message[0] & 0xF0;
    // A 0x90 message of only two bytes, with no velocity, also counts as a Note Off.
    return type == 0x80 || (type == 0x90 && (message.size() < 3 || message[2] == 0));
}

} // namespace

PatchSoundingNotes::PatchSoundingNotes()
{
    notes.reserve(ReservedNotes);
}

PatchSoundingNotes::Key PatchSoundingNotes::keyOf(const midiMessage_t& message)
{
    if (message.size() < 2)
        return NoKey;
    const BYTE type = message[0] & 0xF0;
    if (type != 0x80 && type != 0x90)
        return NoKey;
    // The channel goes in bits 7-10 above the 7-bit note number: channel 2, note 60 gives 316. The
    // largest key is 2047, so a key never equals NoKey.
    return Key(((message[0] & 0x0F) << 7) | (message[1] & 0x7F));
}

int PatchSoundingNotes::_find(int port, BYTE channel, BYTE note, Key key, bool endedToo) const
{
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note& entry = notes[i];
        // The list is scanned in insertion order, so the first match is the oldest.
        if (entry.key == key && entry.port == port && entry.channel == channel &&
            entry.note == note && (endedToo || !entry.ended))
            return int(i);
    }
    return -1;
}

int PatchSoundingNotes::_findAnyKey(int port, BYTE channel, BYTE note) const
{
    for (size_t i = 0; i < notes.size(); ++i) {
        const Note& entry = notes[i];
        if (!entry.ended && entry.port == port && entry.channel == channel && entry.note == note)
            return int(i);
    }
    return -1;
}

void PatchSoundingNotes::_endOne(int index)
{
    Note& entry = notes[size_t(index)];
    // Erasing shifts every later entry down, so an index found earlier is stale after this call.
    if (entry.count > 1)
        --entry.count;
    else
        notes.erase(notes.begin() + index);
}

void PatchSoundingNotes::messageSent(int port, const midiMessage_t& message, Key key)
{
    if (_isNoteOn(message)) {
        const BYTE channel = message[0] & 0x0F;
        const BYTE note = message[1] & 0x7F;
        const int index = _find(port, channel, note, key, false);
        if (index >= 0) {
            Note& entry = notes[size_t(index)];
            // The count stops at 0xFFFF; Note Ons beyond that add nothing more.
            if (entry.count < 0xFFFF)
                ++entry.count;
        } else {
            notes.push_back(Note{port, channel, note, key, 1, false});
        }
    } else if (_isNoteOff(message)) {
        const BYTE channel = message[0] & 0x0F;
        const BYTE note = message[1] & 0x7F;
        int index = _find(port, channel, note, key, false);
        // The pass's own Note Off matched the entry being released with a live entry, so
        // finishRelease has nothing left to turn off.
        if (index >= 0 && releasing && !releaseReached && released.port == port &&
            released.channel == channel && released.note == note && released.key == key)
            releaseReached = true;
        // The instrument ends that note whoever started it.
        if (index < 0)
            index = _findAnyKey(port, channel, note);
        // A Note Off for a note never recorded changes nothing.
        if (index >= 0)
            _endOne(index);
    }
}

void PatchSoundingNotes::beginRelease(Key key)
{
    // Cleared first, so for a key with no entry finishRelease returns false.
    releasing = false;
    releaseReached = false;
    for (const Note& entry : notes) {
        if (entry.key == key) {
            released = entry;
            releasing = true;
            return;
        }
    }
}

bool PatchSoundingNotes::finishRelease(Note& stillSounding)
{
    if (!releasing)
        return false;
    releasing = false;
    if (releaseReached)
        return false;
    // endedToo lets an entry already turned off by a mute be found and dropped.
    const int index = _find(released.port, released.channel, released.note, released.key, true);
    if (index < 0)
        return false;
    const bool wasEnded = notes[size_t(index)].ended;
    stillSounding = notes[size_t(index)];
    _endOne(index);
    // An entry already ended is removed but reports false, so no second turn-off is sent.
    return !wasEnded;
}

bool PatchSoundingNotes::hasKey(Key key) const
{
    return key != NoKey && std::any_of(notes.cbegin(), notes.cend(),
                                       [key](const Note& entry) { return entry.key == key; });
}

void PatchSoundingNotes::_afterTurningOff(AfterTurningOff after)
{
    releasing = false;
    if (after == AfterTurningOff::Forget) {
        notes.clear();
        return;
    }
    // KeepReleases drops unkeyed entries, since no release will ever match them, and marks the
    // rest ended so the next turnOffAll skips them.
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [](const Note& entry) { return entry.key == NoKey; }),
                notes.end());
    for (Note& entry : notes)
        entry.ended = true;
}
