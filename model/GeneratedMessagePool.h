#pragma once

#include "midi/MIDITypes.h"

#include <array>
#include <cstddef>

class MIDIDataTransform;

// The buffers into which a transform kind writes the messages it adds to a
// pass. Only the kinds that generate messages hold one, as a member (most
// never generate, and a setup may hold a great many transforms), and it is
// the only way to get a buffer for a generated message: a kind cannot
// generate without it, and it cannot exist without its room, which its
// constructor reserves. So no pass allocates for what it generates, and no
// kind has to remember to prepare anything.
//
// The pool makes itself known to its transform, whose base walk starts every
// pass with all buffers free and never offers the transform the messages it
// generated itself.
//
// Threads: made and destroyed with its transform on the GUI thread; take and
// startPass run in a pass, under the routing lock.
class GeneratedMessagePool
{
public:
    // How many messages one transform may generate in one pass; further ones
    // are dropped.
    static constexpr int Size = 8;
    // The longest channel message.
    static constexpr std::size_t MessageRoom = 3;

    // `owner` is the transform whose member the pool is.
    explicit GeneratedMessagePool(MIDIDataTransform& owner);
    GeneratedMessagePool(const GeneratedMessagePool&) = delete;
    GeneratedMessagePool& operator=(const GeneratedMessagePool&) = delete;

    // Pass only. The next free buffer of this pass, or null once all are
    // taken. A message of up to MessageRoom bytes written there allocates
    // nothing.
    midiMessage_t* take();
    // Pass only. Frees every buffer. The base walk calls it when it starts;
    // a kind that walks the list itself and generates calls it first.
    void startPass() { numTaken = 0; }
    bool owns(const midiMessage_t* message) const;

private:
    std::array<midiMessage_t, Size> buffers;
    int numTaken = 0;
};
