#ifndef PLEXWYN_MIDI_TEMPORARYMIDIIOSUSPENDER_H
#define PLEXWYN_MIDI_TEMPORARYMIDIIOSUSPENDER_H

// Suspends MIDI input delivery and output sending for its scope. Not counted:
// the end of any guard resumes I/O. GUI thread.
class TemporaryMidiIOSuspender
{
public:
    TemporaryMidiIOSuspender();
    ~TemporaryMidiIOSuspender();

    TemporaryMidiIOSuspender(const TemporaryMidiIOSuspender&) = delete;
    TemporaryMidiIOSuspender& operator=(const TemporaryMidiIOSuspender&) = delete;
};

#endif // PLEXWYN_MIDI_TEMPORARYMIDIIOSUSPENDER_H
