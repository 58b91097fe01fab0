/*
 * Hands out pre-reserved message buffers in array order, one per take, and recognizes its own
 * buffers by address alone.
 */
#include "model/GeneratedMessagePool.h"

#include "model/MIDIDataTransform.h"

GeneratedMessagePool::GeneratedMessagePool(MIDIDataTransform& owner)
{
    for (midiMessage_t& buffer : buffers)
        buffer.reserve(MessageRoom);
    owner.generatedMessages = this;
}

midiMessage_t* GeneratedMessagePool::take()
{
    if (numTaken >= Size)
        return nullptr;
    return &buffers[std::size_t(numTaken++)];
}

bool GeneratedMessagePool::owns(const midiMessage_t* message) const
{
    // Compares addresses only, so a buffer's contents never matter.
    for (const midiMessage_t& buffer : buffers)
        if (&buffer == message)
            return true;
    return false;
}
