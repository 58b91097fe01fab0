#ifndef PLEXWYN_MIDI_TURNOFFBURST_H
#define PLEXWYN_MIDI_TURNOFFBURST_H

// Gathers what the turn-offs of one operation queue (the Note Offs and
// pedal-ups of MIDIPortIOManager::queueNoteOffs and queuePedalUp) and sends
// it when the outermost burst closes: per port, a Note Off for every Note On
// counted within what the port takes at once (QueuedTurnOffs), however many
// patches, outputs and inputs turned off that note there, and each pedal
// lifted once. Open one around anything that turns off the notes of several
// patches (a setup given up, bulk mutes and port changes); each patch opens
// its own around its turn-off.
//
// GUI thread only (asserted): turn-offs are edits, and the queue they fill
// is the port manager's one. May be open with or without the routing lock
// held; the closing send takes the lock.
class TurnOffBurst
{
public:
    TurnOffBurst();
    ~TurnOffBurst();
    TurnOffBurst(const TurnOffBurst&) = delete;
    TurnOffBurst& operator=(const TurnOffBurst&) = delete;

    // GUI thread. True while a burst is open.
    static bool isOpen();
    // True on the thread that may open bursts: the GUI thread (or the only
    // thread, before there is an application object).
    static bool isOnBurstThread();
};

#endif // PLEXWYN_MIDI_TURNOFFBURST_H
