#ifndef PLEXWYN_MIDI_ROUTINGLOCK_H
#define PLEXWYN_MIDI_ROUTINGLOCK_H

// The one process-wide recursive mutex that serialises the routing engine
// against itself (one receive thread per open input port) and against edits
// on the GUI thread. See docs/architecture.md for who holds it and when.
//
// Lock order: routing lock -> a patch's delayQueueMutex -> its messageMutex.
// It also serialises sends, since RtMidi's are not thread-safe. Never create,
// open, close or delete an RtMidi client, post to StatusManager, open a modal
// box, or emit a signal whose directly connected slots may block on this
// lock's holder while holding it.
//
// Recursive per thread; underneath a std::mutex (a pthread mutex), so
// ThreadSanitizer sees every acquisition and release: a pass that forgets
// the lock is reported as a race, and lock-order inversions as such. An edit
// that forgets it is seen only if a pass reads what it wrote at that very
// moment, before the GUI thread's next locked step orders the two: so every
// write of what a pass reads claims the lock where it writes
// (Q_ASSERT(isHeldByCurrentThread()), or a RoutedValue field), and the
// ThreadSanitizer build, which keeps assertions live, fails at the first
// such write whose lock is missing.
class RoutingLock
{
public:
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
