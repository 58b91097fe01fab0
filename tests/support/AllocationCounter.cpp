#include "AllocationCounter.h"

#include <cstddef>

namespace {
thread_local bool counting = false;
thread_local long count = 0;
thread_local long byteCount = 0;
} // namespace

// A sanitizer's runtime supplies malloc and must keep it: gcc says so with
// __SANITIZE_*__, clang only through __has_feature.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define PLEXWYN_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLEXWYN_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef PLEXWYN_SANITIZER_ALLOCATOR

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
