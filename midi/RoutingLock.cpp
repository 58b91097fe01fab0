#include "midi/RoutingLock.h"

// ThreadSanitizer cannot see inside Qt's mutex (Qt is not instrumented), so
// in sanitizer builds the lock tells it about the ordering it provides.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define PLEXWYN_TSAN_ACQUIRE(addr) __tsan_acquire(addr)
#define PLEXWYN_TSAN_RELEASE(addr) __tsan_release(addr)
#else
#define PLEXWYN_TSAN_ACQUIRE(addr)
#define PLEXWYN_TSAN_RELEASE(addr)
#endif

namespace {
// How deep the calling thread holds the lock. Plain thread-local data: no
// allocation and no atomics on the receive path.
thread_local int _routingLockDepth = 0;
} // namespace

QRecursiveMutex& RoutingLock::mutex()
{
    static QRecursiveMutex routingMutex;
    return routingMutex;
}

void RoutingLock::lock()
{
    mutex().lock();
    PLEXWYN_TSAN_ACQUIRE(&mutex());
    ++_routingLockDepth;
}

void RoutingLock::unlock()
{
    --_routingLockDepth;
    PLEXWYN_TSAN_RELEASE(&mutex());
    mutex().unlock();
}

bool RoutingLock::isHeldByCurrentThread()
{
    return _routingLockDepth > 0;
}
