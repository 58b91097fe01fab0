#pragma once

#include "midi/MIDITypes.h"

#include <vector>

// The notes one patch has started and not yet ended, as they left it: output
// port index, channel and note number, and the incoming key (channel and
// note of the message whose pass sent the Note On) whose release ends them.
//
// With it a patch keeps its promise never to leave sounding a note it
// started: a release ends what its key started even after the chain, the
// channel or a transform's setting changed while the key was held; muting,
// a port change and taking the patch out of the routing turn off exactly
// what sounds, where it sounds.
//
// Not thread-safe: the patch calls it with the routing lock held. Holds
// ReservedNotes entries without allocating; an entry is one sent note (or
// several, counted, of the same key, port, channel and number).
class PatchSoundingNotes
{
public:
    using Key = quint16;
    static constexpr Key NoKey = 0xFFFF;
    static constexpr size_t ReservedNotes = 128;

    struct Note
    {
        int port;
        BYTE channel;
        BYTE note;
        Key key;
        // Note Ons of this entry not yet ended.
        quint16 count;
        // Already turned off for the instrument (mute, port change); kept so
        // that the key's release still passes a muted patch.
        bool ended;
    };

    // What to do with a turned-off entry.
    enum class AfterTurningOff
    {
        KeepReleases, // keyed entries stay, marked ended, until their release
        Forget        // every entry goes: no release will come through here
    };

    PatchSoundingNotes();

    // The key of an incoming note message (Note On or Note Off of its channel
    // and number); NoKey for every other message.
    static Key keyOf(const midiMessage_t& message);

    // Records a sent message: a Note On adds to what sounds, a Note Off ends
    // one Note On of that number on that port and channel (the key's own
    // first). Other messages change nothing.
    void messageSent(int port, const midiMessage_t& message, Key key);

    // A pass for the release of key begins: it ends the key's oldest entry.
    void beginRelease(Key key);
    // The pass is over. True, with the note to turn off, when the released
    // entry is still sounding because no Note Off of the pass reached it (the
    // chain, channel or a transform changed since its Note On); the entry
    // counts as ended already. An entry already turned off just goes.
    bool finishRelease(Note& stillSounding);

    // True while an entry of key is waiting for its release.
    bool hasKey(Key key) const;

    // Calls turnOff(port, channel, note, count) for each entry still
    // sounding, oldest first, with the Note Ons it counts, then keeps or
    // drops the entries as asked. An instrument may give each Note On a
    // voice of its own; the port manager keeps what a port is sent at once
    // within what it takes (QueuedTurnOffs).
    template <typename TurnOff> void turnOffAll(AfterTurningOff after, TurnOff turnOff)
    {
        for (const Note& entry : notes) {
            if (!entry.ended)
                turnOff(entry.port, entry.channel, entry.note, int(entry.count));
        }
        _afterTurningOff(after);
    }

    const std::vector<Note>& entries() const { return notes; }

private:
    // Index of the oldest entry that matches, -1 for none.
    int _find(int port, BYTE channel, BYTE note, Key key, bool endedToo) const;
    int _findAnyKey(int port, BYTE channel, BYTE note) const;
    void _endOne(int index);
    void _afterTurningOff(AfterTurningOff after);

    std::vector<Note> notes;
    // The pass in progress for a release, if any.
    bool releasing = false;
    bool releaseReached = false;
    Note released{};
};
