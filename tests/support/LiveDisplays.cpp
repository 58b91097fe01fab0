#include "LiveDisplays.h"

#include "midi/LiveDisplayNotifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void waitForLiveDisplays()
{
    LiveDisplayNotifier* notifier = LiveDisplayNotifier::GetInstance();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QDeadlineTimer deadline(5000);
    while (notifier->isNoticePending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}
