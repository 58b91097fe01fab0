#ifndef PLEXWYN_MIDI_ROUTINGLOCK_H
#define PLEXWYN_MIDI_ROUTINGLOCK_H

#include <QRecursiveMutex>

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
// Lock through Locker (or lock()/unlock()) rather than through mutex()
// directly, so that isHeldByCurrentThread() stays exact.
class RoutingLock
{
public:
    static QRecursiveMutex& mutex();

    static void lock();
    static void unlock();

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
