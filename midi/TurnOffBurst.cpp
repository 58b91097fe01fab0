/*
 * Counts open bursts in one plain counter. Only the close of the outermost burst asks the port
 * manager to send what was queued.
 */
#include "midi/TurnOffBurst.h"

#include "midi/MIDIPortIOManager.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// GUI thread only, as the bursts.
int openBursts = 0;

} // namespace

TurnOffBurst::TurnOffBurst()
{
    Q_ASSERT(isOnBurstThread());
    ++openBursts;
}

TurnOffBurst::~TurnOffBurst()
{
    Q_ASSERT(isOnBurstThread());
    // With two bursts nested, the inner close leaves the count at 1 and sends nothing; the outer
    // close brings it to 0 and sends.
    if (--openBursts == 0)
        MIDIPortIOManager::GetInstance()->sendQueuedTurnOffs();
}

bool TurnOffBurst::isOpen()
{
    Q_ASSERT(isOnBurstThread());
    return openBursts > 0;
}

bool TurnOffBurst::isOnBurstThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
