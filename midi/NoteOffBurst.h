#ifndef PLEXWYN_MIDI_NOTEOFFBURST_H
#define PLEXWYN_MIDI_NOTEOFFBURST_H

// Gathers the Note Offs that the turn-offs of one operation queue
// (MIDIPortIOManager::queueNoteOff) and sends them when the outermost burst
// of the thread closes: once per port, channel and note number, however many
// patches, outputs and inputs turned off that note on that port, and however
// many Note Ons of it they had counted. Open one around anything that turns
// off the notes of several patches (a setup given up, bulk mutes and port
// changes); each patch opens its own around its turn-off.
//
// Any thread, but a burst belongs to the thread that opened it. May be open
// with or without the routing lock held; the closing send takes the lock.
class NoteOffBurst
{
public:
    NoteOffBurst();
    ~NoteOffBurst();
    NoteOffBurst(const NoteOffBurst&) = delete;
    NoteOffBurst& operator=(const NoteOffBurst&) = delete;

    // True while a burst is open on the calling thread.
    static bool isOpen();
};

#endif // PLEXWYN_MIDI_NOTEOFFBURST_H
