#include "midi/RoutingLock.h"

namespace {
// How deep the calling thread holds the lock. Plain thread-local data: no
// allocation and no atomics on the receive path.
thread_local int _routingLockDepth = 0;
} // namespace

std::recursive_mutex& RoutingLock::mutex()
{
    static std::recursive_mutex routingMutex;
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

bool RoutingLock::tryLock()
{
    if (!mutex().try_lock())
        return false;
    ++_routingLockDepth;
    return true;
}

bool RoutingLock::isHeldByCurrentThread()
{
    return _routingLockDepth > 0;
}
