/*
 * Delivers posted events and turns the event loop once. Then, while the live-display notifier
 * still reports a pending notice, it waits in turns of at most 5 ms until a five-second deadline
 * passes. It also lists transform kinds by their display names.
 */
#include "LiveDisplays.h"

#include "midi/LiveDisplayNotifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void waitForLiveDisplays()
{
    LiveDisplayNotifier* notifier = LiveDisplayNotifier::GetInstance();
    // Posted events go first, so a notice queued before the call is handled before the pending
    // flag is first read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QDeadlineTimer deadline(5000);
    while (notifier->isNoticePending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

QStringList transformKindsWithEditors()
{
    return {"Channel Aftertouch To CC",
            "Pitch Change To CC",
            "Ignore CC",
            "CC Copy",
            "Change CC#",
            "Velocity To CC",
            "Velocity From CC",
            "Converge On Note",
            "Velocity Filter",
            "Velocity Variation",
            "Transpose",
            "Inspector",
            "CC Map",
            "Velocity Map",
            "Note Filter"};
}
