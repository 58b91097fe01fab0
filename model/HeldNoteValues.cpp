/*
 * Keeps held notes in parallel key and value arrays, in the order they arrived, and searches them
 * linearly; set evicts the oldest entry when the room is full, and take removes one entry and
 * shifts the later ones down.
 */
#include "model/HeldNoteValues.h"

int HeldNoteValues::_indexOf(quint16 key) const
{
    for (int i = 0; i < size; ++i) {
        if (keys[size_t(i)] == key)
            return i;
    }
    return -1;
}

void HeldNoteValues::_removeAt(int index)
{
    for (int i = index + 1; i < size; ++i) {
        keys[size_t(i - 1)] = keys[size_t(i)];
        values[size_t(i - 1)] = values[size_t(i)];
    }
    --size;
}

bool HeldNoteValues::find(BYTE channel, BYTE note, BYTE& value) const
{
    const int index = _indexOf(_keyOf(channel, note));
    if (index < 0)
        return false;
    value = values[size_t(index)];
    return true;
}

void HeldNoteValues::set(BYTE channel, BYTE note, BYTE value)
{
    const quint16 key = _keyOf(channel, note);
    int index = _indexOf(key);
    if (index < 0) {
        // Full: dropping index 0, the oldest, lets the new key land at the end; with 32 held, the
        // 33rd note's key replaces the first.
        if (size == Capacity)
            _removeAt(0);
        index = size++;
        keys[size_t(index)] = key;
    }
    values[size_t(index)] = value;
}

bool HeldNoteValues::take(BYTE channel, BYTE note, BYTE& value)
{
    const int index = _indexOf(_keyOf(channel, note));
    if (index < 0)
        return false;
    value = values[size_t(index)];
    _removeAt(index);
    return true;
}
