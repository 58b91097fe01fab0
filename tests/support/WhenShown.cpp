/*
 * Polls every 5 ms with a heap QTimer run by the current event loop. The timer deletes itself once
 * find() returns a widget, which is handed to act, or once five seconds pass.
 */
#include "support/WhenShown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

void whenShown(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QElapsedTimer started;
    started.start();
    // The lambda holds its own copies of find, act and started, so it can still use them after the
    // caller has returned.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, act, started] {
        if (QWidget* shown = find()) {
            timer->stop();
            timer->deleteLater();
            act(shown);
        } else if (started.hasExpired(5000)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void whenModalDialogShows(const std::function<void(QWidget*)>& act)
{
    whenShown([] { return QApplication::activeModalWidget(); }, act);
}
