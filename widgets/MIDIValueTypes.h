#pragma once

#include <cstdint>

// The MIDI value types the widgets speak. The message functions declare the
// same two names; repeating an identical typedef is legal C++, so this header
// and theirs can be included together.
typedef unsigned char BYTE;             // note, velocity, controller number or value
typedef std::uint16_t pitchBendValue_t; // 0..16383, 8192 = no bend
