#include "midi/NoteOffBurst.h"

#include "midi/MIDIPortIOManager.h"

namespace {

thread_local int openBursts = 0;

} // namespace

NoteOffBurst::NoteOffBurst()
{
    ++openBursts;
}

NoteOffBurst::~NoteOffBurst()
{
    if (--openBursts == 0)
        MIDIPortIOManager::GetInstance()->sendQueuedNoteOffs();
}

bool NoteOffBurst::isOpen()
{
    return openBursts > 0;
}
