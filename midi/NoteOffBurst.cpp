/*
 * Counts nested bursts on the application's main thread. The last burst to close asks the port
 * manager to send what the turn-offs queued.
 */
#include "midi/NoteOffBurst.h"

#include "midi/MIDIPortIOManager.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// GUI thread only, as the bursts.
int openBursts = 0;

} // namespace

NoteOffBurst::NoteOffBurst()
{
    Q_ASSERT(isOnBurstThread());
    ++openBursts;
}

NoteOffBurst::~NoteOffBurst()
{
    Q_ASSERT(isOnBurstThread());
    if (--openBursts == 0)
        MIDIPortIOManager::GetInstance()->sendQueuedTurnOffs();
}

bool NoteOffBurst::isOpen()
{
    Q_ASSERT(isOnBurstThread());
    return openBursts > 0;
}

bool NoteOffBurst::isOnBurstThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Also true before any QCoreApplication exists.
    return !app || QThread::currentThread() == app->thread();
}
