/*
 * Each guard calls suspendIO(true) when it is made and suspendIO(false) when it ends.
 */
#include "midi/TemporaryMidiIOSuspender.h"

#include "midi/MIDIPortIOManager.h"

TemporaryMidiIOSuspender::TemporaryMidiIOSuspender()
{
    MIDIPortIOManager::GetInstance()->suspendIO(true);
}

TemporaryMidiIOSuspender::~TemporaryMidiIOSuspender()
{
    MIDIPortIOManager::GetInstance()->suspendIO(false);
}
