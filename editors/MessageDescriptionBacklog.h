#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

// The inspector texts on their way from the thread that ran a pass to the
// log on the GUI thread. Passes add texts as they come; the GUI thread takes
// everything waiting once per event-loop turn, so a stream faster than the
// window never piles up one queued event per pass: only the first text after
// a take sends a notice. At most maxTexts texts wait; past that the oldest
// is dropped, which the log would have pushed out anyway (every text is at
// least one line, and the log keeps no more lines than that).
//
// Adding keeps no copy that a pass's own text would have to detach from and
// allocates nothing while the backlog is no deeper than the slots made
// ready at construction (PreparedTexts, each with room for a line or two),
// nor, past that, once the slots have grown to the deepest backlog seen. The
// window takes what waits at least every few dozen milliseconds, so at a
// few thousand messages a second the prepared slots suffice.
class MessageDescriptionBacklog
{
public:
    // notify runs (under the backlog's mutex, so keep it to a post) on the
    // thread of the first add() after a take; it must tell the GUI thread to
    // call takeAll().
    MessageDescriptionBacklog(int maxTexts, std::function<void()> notify);

    static constexpr size_t PreparedTexts = 512;
    static constexpr qsizetype PreparedTextLength = 80;

    // The thread that ran the pass: a receive thread, or the GUI thread
    // inside the routing lock. Empty texts are ignored. Does nothing once
    // detached.
    void add(const QString& text);

    // GUI thread. The waiting texts in the order they were added, joined by
    // "\n"; empty when none wait. The next add() notifies again.
    QString takeAll();

    // GUI thread, before whatever notify reaches goes away: once this
    // returns, add() neither keeps nor notifies.
    void detach();

private:
    // A ring of reusable strings; first and count index into texts, which
    // grows to the deepest backlog seen (never past maxTexts).
    struct Ring
    {
        std::vector<QString> texts;
        size_t first = 0;
        size_t count = 0;
    };

    const size_t maxTexts;
    const std::function<void()> notify;

    std::mutex mutex;
    Ring waiting;          // under mutex
    bool notified = false; // under mutex: a notice is on its way
    bool attached = true;  // under mutex

    Ring taken; // GUI thread: swapped with waiting, so a take holds the mutex briefly
};
