#include "AllocationCounter.h"

#include <cstddef>

namespace {
thread_local bool counting = false;
thread_local long count = 0;
thread_local long byteCount = 0;
} // namespace

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)

bool AllocationCounter::isAvailable()
{
    return false;
}

#else

bool AllocationCounter::isAvailable()
{
    return true;
}

namespace {
void noteAllocation(std::size_t size)
{
    if (counting) {
        ++count;
        byteCount += long(size);
    }
}
} // namespace

// glibc lets a program supply these over its own and keeps its own under
// these names.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept
{
    noteAllocation(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size) noexcept
{
    noteAllocation(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size) noexcept
{
    noteAllocation(size);
    return __libc_realloc(p, size);
}
}

#endif

void AllocationCounter::start()
{
    count = 0;
    byteCount = 0;
    counting = true;
}

long AllocationCounter::stop()
{
    counting = false;
    return count;
}

long AllocationCounter::bytes()
{
    return byteCount;
}
