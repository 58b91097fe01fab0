#pragma once

#include "midi/MIDITypes.h"

#include <array>

// One byte remembered per channel and note while the note is held (from its
// Note On to its Note Off), for the transforms that pair the two (the note a
// Note On left as, or how many Note Ons of it were removed) and for the
// received notes the live displays show (the velocity of a held note). In
// model/, where both may use it.
//
// Small and inline, so a transform costs little however many a setup holds,
// and a pass never allocates: room for Capacity held notes. When a new note
// finds the room full, the note held longest gives way (often one whose
// release never came, after the input changed port or channel). A kind then
// treats that note's Note Off as one of a note it never saw: a filter lets it
// pass (a Note Off too many at worst), Transpose and Converge On Note send it
// where their setting sends notes now, and should that setting have changed
// meanwhile, the patch, which keeps what it sent per key, still ends the note
// the key started.
//
// Not thread-safe: used in a pass, or on the GUI thread, under the routing
// lock.
class HeldNoteValues
{
public:
    static constexpr int Capacity = 32;

    // True, with the value, when this channel and note is held.
    bool find(BYTE channel, BYTE note, BYTE& value) const;
    // Stores the value for this channel and note, replacing what was there.
    void set(BYTE channel, BYTE note, BYTE value);
    // find(), and the note is forgotten.
    bool take(BYTE channel, BYTE note, BYTE& value);
    void clear() { size = 0; }
    int count() const { return size; }

private:
    static quint16 _keyOf(BYTE channel, BYTE note)
    {
        return quint16(((channel & 0x0F) << 7) | (note & 0x7F));
    }
    int _indexOf(quint16 key) const;
    void _removeAt(int index);

    // In the order the notes began to be held.
    std::array<quint16, Capacity> keys{};
    std::array<BYTE, Capacity> values{};
    quint8 size = 0;
};
