#ifndef PLEXWYN_MIDI_QUEUEDTURNOFFS_H
#define PLEXWYN_MIDI_QUEUEDTURNOFFS_H

#include "midi/MIDITypes.h"
#include "midi/MIDIUtils.h"

#include <QtAlgorithms>

#include <array>
#include <vector>

// What the turn-offs of one burst (TurnOffBurst) have asked for and not yet
// sent, per output port: Note Offs counted per channel and note, and the
// hold pedals to lift per channel.
//
// A Note Off for every Note On counted, since an instrument may give each
// Note On a voice of its own (a layer of two patches on one channel sounds
// each key twice), but within a budget: every sounding channel and note gets
// its first Note Off, then the repeats go out round by round while the
// port's Note Offs of the burst stay within RepeatBudgetPerPort; past that
// one per note is all a note gets (a drum pad that sends no Note Offs counts
// thousands of Note Ons of one note, whose repeats would hold up the rest).
// At most 16 x 128 firsts and 32 pedal-ups: a port is never sent more than
// about 2,100 at once, which a JACK port passes on within a cycle or two
// (its client keeps for the next cycle what one cannot take).
//
// Not thread-safe: the port manager uses it under the routing lock. Sized
// once, for the output ports of the directory; nothing allocates afterwards.
class QueuedTurnOffs
{
public:
    static constexpr int RepeatBudgetPerPort = 1024;

    explicit QueuedTurnOffs(int numPorts);

    // Adds count Note Offs of the note (nothing for a port out of range).
    void addNoteOffs(int port, BYTE channel, BYTE note, int count);
    // Takes the note's waiting Note Offs out and returns how many to send
    // now: all of them within what the port may still be sent in this burst,
    // at least one; 0 when none waited. The caller sends them.
    int takeNoteOffs(int port, BYTE channel, BYTE note);
    // controller: 64 (sustain) or 66 (sostenuto); others are ignored.
    void addPedalUp(int port, BYTE channel, BYTE controller);
    // True when that pedal-up waited; it no longer does.
    bool takePedalUp(int port, BYTE channel, BYTE controller);

    bool hasAny(int port) const;
    bool hasAny() const { return total > 0; }

    // Takes everything waiting for the port: sendNoteOff(channel, note) for
    // each Note Off (the firsts by channel and note number, then the repeats
    // in rounds), then sendPedalUp(channel, controller) for each pedal.
    template <typename SendNoteOff, typename SendPedalUp>
    void takeAll(int port, SendNoteOff sendNoteOff, SendPedalUp sendPedalUp)
    {
        if (!hasAny(port))
            return;
        PortTable& table = ports[size_t(port)];
        bool first = true;
        while (table.notes > 0 && (first || table.sentInBurst < RepeatBudgetPerPort)) {
            for (int word = 0; word < WordsPerPort; ++word) {
                quint64 bits = table.bits[size_t(word)];
                while (bits != 0) {
                    if (!first && table.sentInBurst >= RepeatBudgetPerPort)
                        break;
                    const int index = word * 64 + int(qCountTrailingZeroBits(bits));
                    bits &= bits - 1;
                    _endOne(table, index);
                    ++table.sentInBurst;
                    sendNoteOff(BYTE(index >> 7), BYTE(index & 0x7F));
                }
            }
            first = false;
        }
        _dropNoteOffs(table);
        for (int channel = 0; channel < 16; ++channel) {
            const quint16 bit = quint16(1u << channel);
            for (int pedal = 0; pedal < HoldPedalCount; ++pedal) {
                quint16& ups = table.pedalUps[size_t(pedal)];
                if (ups & bit) {
                    ups &= quint16(~bit);
                    --total;
                    ++table.sentInBurst;
                    sendPedalUp(BYTE(channel), getHoldPedalController(pedal));
                }
            }
        }
    }

    // The burst is over: every port may be sent its full share again.
    void burstEnded();

private:
    static constexpr int WordsPerPort = 16 * 128 / 64;

    struct PortTable
    {
        // A bit per channel and note with a count above 0.
        std::array<quint64, WordsPerPort> bits{};
        std::array<quint16, 16 * 128> counts{};
        int notes = 0;
        int sentInBurst = 0;
        std::array<quint16, HoldPedalCount> pedalUps{}; // a bit per channel
    };

    bool _isValid(int port) const { return port >= 0 && size_t(port) < ports.size(); }
    // One Note Off of the entry leaves.
    void _endOne(PortTable& table, int index);
    void _dropNoteOffs(PortTable& table);

    std::vector<PortTable> ports;
    // Notes with a count, and pedal-ups, over every port.
    int total = 0;
};

#endif // PLEXWYN_MIDI_QUEUEDTURNOFFS_H
