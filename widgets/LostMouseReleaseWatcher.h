#pragma once

#include <QObject>

class QWidget;

// Tells a widget that holds a mouse press when the release can no longer
// reach it: its window is blocked by a modal dialog or stops being shown
// (unmapped, as some window managers do on a workspace switch, without
// being hidden or minimised), it is disabled or hidden, or the release goes
// to another widget (a pop-up or a grab took the mouse). Qt then never
// delivers the release to it, so whatever the press started (a note, a
// drag) would be left running.
//
// It watches only between start() and stop(), through an application event
// filter, so it costs nothing while the mouse is up. GUI thread only.
class LostMouseReleaseWatcher : public QObject
{
    Q_OBJECT

public:
    // The watcher is a child of the watched widget.
    explicit LostMouseReleaseWatcher(QWidget* watched);

    // A press is held from now on; stop() once it has ended. Either may be
    // called again without harm.
    void start();
    void stop();
    bool isWatching() const { return watching; }

signals:
    // Emitted once per start(), when the release will not come; watching has
    // stopped by then.
    void releaseLost();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // object is a widget.
    bool _isInsideWatched(QObject* object) const;
    // For an expose event sent to object: whether it tells the watched
    // widget's window that it is no longer shown on the screen.
    bool _isWatchedWindowUnexposed(QObject* object) const;

    QWidget* watched;
    bool watching = false;
};
