#ifndef PLEXWYN_MIDI_ROUTINGLOCK_H
#define PLEXWYN_MIDI_ROUTINGLOCK_H

#include <mutex>

// The one process-wide recursive mutex that serialises the routing engine
// against itself (one receive thread per open input port) and against edits
// on the GUI thread. See docs/architecture.md for who holds it and when.
//
// Lock order: routing lock -> a patch's delayQueueMutex -> its messageMutex
// -> the port manager's per-port send lock. Never create, open, close or
// delete an RtMidi client, post to StatusManager, open a modal box, or emit a
// signal whose directly connected slots may block on this lock's holder while
// holding it.
//
// A std::recursive_mutex (a pthread mutex underneath), so ThreadSanitizer
// sees every acquisition and release: a pass or an edit that forgets the lock
// is reported as a race, and lock-order inversions as such.
//
// Lock through Locker (or lock()/unlock()/tryLock()) rather than through
// mutex() directly, so that isHeldByCurrentThread() stays exact.
class RoutingLock
{
public:
    static std::recursive_mutex& mutex();

    static void lock();
    static void unlock();
    // True, with the lock taken, when no other thread holds it.
    static bool tryLock();

    // True when the calling thread holds the lock (through lock()/Locker).
    static bool isHeldByCurrentThread();

    // Holds the lock for its scope.
    class Locker
    {
    public:
        Locker() { RoutingLock::lock(); }
        ~Locker() { RoutingLock::unlock(); }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;
    };

    RoutingLock() = delete;
};

#endif // PLEXWYN_MIDI_ROUTINGLOCK_H
