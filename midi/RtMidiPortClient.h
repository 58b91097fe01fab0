#ifndef PLEXWYN_MIDI_RTMIDIPORTCLIENT_H
#define PLEXWYN_MIDI_RTMIDIPORTCLIENT_H

#include "midi/MIDIPortClient.h"

#include <QString>

#include <rtmidi/RtMidi.h>

#include <memory>

// A port opened through RtMidi, for the MIDI systems other than JACK (ALSA):
// its clients open a port of the system by index and send through it. Under
// ALSA a send is handed to the sequencer, which delivers it at once, so what
// was sent has been passed on when send() returns.
//
// Threads: open and the destructor on the GUI thread, with no lock held that
// the receiver takes (closing an input joins its receive thread); send: one
// sending thread at a time; the receiver: RtMidi's receive thread.
class RtMidiPortClient : public MIDIPortClient
{
public:
    // Opens the named port of the system (found again by name: RtMidi lists
    // the ports afresh, so the index found at start-up may name another
    // device by now). Returns the client even when the port failed to open,
    // with the reason in failure; null only when no client could be made.
    static std::unique_ptr<RtMidiPortClient> openInput(RtMidi::Api api, int startUpIndex,
                                                       const QString& name, Receiver receiver,
                                                       void* context, QString& failure);
    static std::unique_ptr<RtMidiPortClient> openOutput(RtMidi::Api api, int startUpIndex,
                                                        const QString& name, QString& failure);
    ~RtMidiPortClient() override;

    bool isOpen() const override;
    bool send(const midiMessage_t& message) override;

private:
    RtMidiPortClient() = default;

    std::unique_ptr<RtMidiIn> input;
    std::unique_ptr<RtMidiOut> output;
};

#endif // PLEXWYN_MIDI_RTMIDIPORTCLIENT_H
