#include "midi/RoutingLock.h"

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
    ++_routingLockDepth;
}

void RoutingLock::unlock()
{
    --_routingLockDepth;
    mutex().unlock();
}

bool RoutingLock::isHeldByCurrentThread()
{
    return _routingLockDepth > 0;
}
