#pragma once

#include <QObject>

class QTimer;

#include <atomic>
#include <thread>

// How the live displays (activity lights, last values, received notes, the
// Inspector's log, the keyboard panel) learn that the engine recorded
// something new. A pass records what a display shows in the model object it
// went through (counters, values and note states that the GUI thread reads
// without waiting), then asks for a notice here. One notice at most is on
// its way to the GUI thread at a time, so however fast a stream comes the
// window takes one event per event-loop turn for every display together,
// and a pass neither allocates nor queues an event of its own: the notice
// is posted only by the first request after the GUI thread took the last
// one, and its event comes from a small pool.
//
// After telling the displays the notifier rests for RestMs, about a screen
// refresh: requests meanwhile are gathered and told together when the rest
// ends. Without that a stream of a message a millisecond woke the window
// for every message, and its repaints and wake-ups alone kept it busy half
// the time; nobody sees a light or a key change faster than the screen
// shows it. A request after a quiet spell is told on the next turn, and so
// is one from a pass on the GUI thread (what the window itself plays).
//
// Threads: requestNotice() on any thread (a receive thread inside a pass,
// or the GUI thread); everything else on the GUI thread, which owns the
// notifier.
class LiveDisplayNotifier : public QObject
{
    Q_OBJECT

public:
    // GUI thread: made on first use. Displays connect to liveStateChanged.
    static LiveDisplayNotifier* GetInstance();

    // Any thread, also with the routing lock held: asks for one notice on the
    // GUI thread. Posts one unless one is on its way or no display has been
    // made yet (a program without a window pays nothing). Never allocates
    // and emits nothing.
    static void requestNotice();

    static constexpr int RestMs = 25;

    // GUI thread. Whether a notice is on its way or the notifier rests after
    // one: a request now is told only later. False once it is idle (tests
    // wait for that before they play the next message).
    bool isNoticePending() const { return pending.load(); }

signals:
    // GUI thread, once per notice: displays compare what the model recorded
    // with what they show. What a pass records before its request is seen
    // here at the latest by the notice that request caused or joined.
    void liveStateChanged();

protected:
    bool event(QEvent* event) override;

private:
    LiveDisplayNotifier();
    ~LiveDisplayNotifier() override;

    // Any thread.
    void _request();
    // GUI thread.
    void _tellDisplays();
    void _restEnded();

    // Set from the first request until the rest after the notice ends with
    // nothing new: while set, requests only mark news.
    std::atomic<bool> pending{false};
    // A request came since the displays were last told.
    std::atomic<bool> news{false};
    QTimer* rest = nullptr;
    const std::thread::id guiThread;
};
