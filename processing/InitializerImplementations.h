#pragma once

// The six initializer kinds. Each fixes the meaning and defaults of the base
// parameters and builds its message on channel index 0; the sending patch
// sets the channel. Kind-specific setters forward to the base setters.

#include "model/MIDIPatchInitializer.h"

// "Note On": byte1 note (12), byte2 velocity (127).
class NoteOnInitializer : public MIDIPatchInitializer
{
public:
    explicit NoteOnInitializer(QObject* parent);

    QString getDescriptionString() override;
    midiMessage_t* getInitializationMessage() override;

    void setNote(BYTE note) { setByte1(note); }
    void setVelocity(BYTE velocity) { setByte2(velocity); }
};

// "Note Off": byte1 note; 12, or the note of the parent patch's first
// "Note On" initializer at construction.
class NoteOffInitializer : public MIDIPatchInitializer
{
public:
    explicit NoteOffInitializer(QObject* parent);

    QString getDescriptionString() override;
    midiMessage_t* getInitializationMessage() override;

    void setNote(BYTE note) { setByte1(note); }
};

// "Program Change": byte1 program, 0-based (0).
class ProgChgInitializer : public MIDIPatchInitializer
{
public:
    explicit ProgChgInitializer(QObject* parent);

    QString getDescriptionString() override;
    midiMessage_t* getInitializationMessage() override;

    void setPCNum(BYTE programNumber) { setByte1(programNumber); }
};

// "Volume": byte1 controller (7), byte2 volume (127).
class VolumeInitializer : public MIDIPatchInitializer
{
public:
    explicit VolumeInitializer(QObject* parent);

    QString getDescriptionString() override;
    midiMessage_t* getInitializationMessage() override;

    void setVolume(BYTE volume) { setByte2(volume); }
};

// "CC": byte1 controller (11), byte2 value (127).
class CCInitializer : public MIDIPatchInitializer
{
public:
    explicit CCInitializer(QObject* parent);

    QString getDescriptionString() override;
    midiMessage_t* getInitializationMessage() override;
};

// "Pitch Bend": int1 bend value (8192, the centre); only its low 14 bits
// reach the message. Reading an element keeps the centre when the value is
// missing and brings a stored value into 0..16383.
class PitchBendInitializer : public MIDIPatchInitializer
{
public:
    explicit PitchBendInitializer(QObject* parent);

    void initFromDomElement(const QDomElement& elem) override;

    QString getDescriptionString() override;
    midiMessage_t* getInitializationMessage() override;
};
