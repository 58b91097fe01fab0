#include "widgets/LostMouseReleaseWatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

LostMouseReleaseWatcher::LostMouseReleaseWatcher(QWidget* watched)
    : QObject(watched), watched(watched)
{
}

void LostMouseReleaseWatcher::start()
{
    if (watching) {
        return;
    }
    watching = true;
    // The whole application: a release taken by a pop-up or a grab never
    // passes the watched widget.
    qApp->installEventFilter(this);
}

void LostMouseReleaseWatcher::stop()
{
    if (!watching) {
        return;
    }
    watching = false;
    qApp->removeEventFilter(this);
}

bool LostMouseReleaseWatcher::_isInsideWatched(QObject* object) const
{
    // A pop-up made with the watched widget as parent is a window of its
    // own: a release there is lost to the watched widget too.
    auto* widget = static_cast<QWidget*>(object);
    return widget == watched || watched->isAncestorOf(widget);
}

bool LostMouseReleaseWatcher::_isWatchedWindowUnexposed(QObject* object) const
{
    // Sent to the window's own handle, not to any widget. The window system
    // says a window is no longer shown with an expose event that has nothing
    // to show, and the window takes that state before the event goes out.
    QWindow* handle = watched->window()->windowHandle();
    return object == handle && !handle->isExposed();
}

bool LostMouseReleaseWatcher::eventFilter(QObject* object, QEvent* event)
{
    bool lost = false;
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // Sent to the top-level widget and passed down to its children.
        lost = object == watched || object == watched->window();
        break;
    case QEvent::EnabledChange:
        lost = object == watched && !watched->isEnabled();
        break;
    case QEvent::Hide:
        lost = object == watched;
        break;
    case QEvent::Expose:
        lost = _isWatchedWindowUnexposed(object);
        break;
    case QEvent::MouseButtonRelease:
        // Widgets only: the window's own handle passes the release on to
        // whichever widget Qt chooses, and that widget is what tells.
        lost = object->isWidgetType() && !_isInsideWatched(object);
        break;
    default:
        break;
    }
    if (lost) {
        stop();
        emit releaseLost();
    }
    return false;
}
