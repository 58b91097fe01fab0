#include "midi/RoutingLock.h"

#include <mutex>

namespace {
// Constant-initialised: no guard on the receive path.
std::mutex _routingMutex;
// How deep the calling thread holds the lock. The recursion lives here, so a
// nested lock (every send inside a pass, every edit inside an injection)
// costs one thread-local increment and only the outermost one touches the
// mutex. Plain thread-local data: no allocation and no atomics.
thread_local int _routingLockDepth = 0;
} // namespace

void RoutingLock::lock()
{
    if (_routingLockDepth++ == 0)
        _routingMutex.lock();
}

void RoutingLock::unlock()
{
    if (--_routingLockDepth == 0)
        _routingMutex.unlock();
}

bool RoutingLock::tryLock()
{
    if (_routingLockDepth == 0 && !_routingMutex.try_lock())
        return false;
    ++_routingLockDepth;
    return true;
}

bool RoutingLock::isHeldByCurrentThread()
{
    return _routingLockDepth > 0;
}
