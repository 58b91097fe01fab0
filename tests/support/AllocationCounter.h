#pragma once

// Counts the heap allocations one thread makes, at malloc, calloc and
// realloc: operator new ends in malloc, and Qt's containers and strings call
// malloc directly, so counting at operator new alone misses them. A program
// that uses this gets these three functions over the C library's own.
namespace AllocationCounter {

// False in a sanitizer build, whose runtime supplies malloc: nothing is
// counted there.
bool isAvailable();

// Counting on the calling thread, from zero.
void start();

// Ends counting on the calling thread; what it allocated since start().
long stop();

// The bytes the calling thread asked for since start() (a realloc counts
// its new size), also after stop().
long bytes();

} // namespace AllocationCounter
