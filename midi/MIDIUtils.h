#ifndef PLEXWYN_MIDI_MIDIUTILS_H
#define PLEXWYN_MIDI_MIDIUTILS_H

// The MIDI message functions: type tests, field readers and writers, builders,
// copy, note names and one-line descriptions over midiMessage_t.
//
// Threads: any. Each function touches only the message it is given; note
// names follow the MiddleCName preference through an atomic, so the receive
// threads may name notes too.
//
// Bounds: a reader handed a message too short for the byte it reads returns
// 0, and a writer leaves bytes that do not exist alone; neither reads or
// writes past the end.

#include "midi/MIDITypes.h"

#include <QString>

// Type tests.
BYTE getMIDIMessageType(midiMessage_t* message); // byte 0 & 0xF0
bool isNoteOnMessage(midiMessage_t* message);    // 0x90 with velocity > 0
bool isNoteOffMessage(midiMessage_t* message);   // 0x80, or 0x90 with velocity 0
bool isNoteMessage(midiMessage_t* message);      // 0x80 or 0x90
bool isPolyphonicAftertouchMessage(midiMessage_t* message);
bool isControlChangeMessage(midiMessage_t* message);
bool isControlChangeNumber(midiMessage_t* message, BYTE controllerNumber);
bool isProgramChangeMessage(midiMessage_t* message);
bool isChannelAftertouchMessage(midiMessage_t* message);
bool isPitchBendMessage(midiMessage_t* message);
bool isValueInRange(BYTE value); // a data value, 0..127

// The hold pedals, which keep notes sounding after their Note Offs: sustain
// (CC 64) and sostenuto (CC 66). Tables that keep something per pedal number
// them 0 and 1 (HoldPedalCount).
constexpr BYTE SustainPedalController = 64;
constexpr BYTE SostenutoPedalController = 66;
constexpr int HoldPedalCount = 2;
// 0 for sustain, 1 for sostenuto, -1 for any other controller.
int getHoldPedalIndex(BYTE controller);
// The controller of pedal 0 or 1 (sostenuto for anything but 0).
BYTE getHoldPedalController(int pedalIndex);
// A Control Change of a hold pedal with its value byte: the pedal's number
// (0, 1); -1 for any other message.
int getHoldPedalIndexOfMessage(const midiMessage_t* message);
bool isHoldPedalMessage(const midiMessage_t* message);
// A value of 64 or more presses the pedal; below 64 lets it up, and only 0
// wholly: an instrument that half-pedals keeps part of its sustain for a
// value between.
bool isHoldPedalPressMessage(const midiMessage_t* message);
bool isHoldPedalReleaseMessage(const midiMessage_t* message);

// Field readers.
BYTE getMIDIChannelIndex(midiMessage_t* message); // byte 0 & 0x0F
BYTE getNote(midiMessage_t* message);
BYTE getVelocity(midiMessage_t* message);
void getNoteAndVelocity(midiMessage_t* message, BYTE& note, BYTE& velocity);
BYTE getProgramChangeIndex(midiMessage_t* message);
BYTE getControlChangeNumber(midiMessage_t* message);
BYTE getControlValue(midiMessage_t* message);
void getControlNumberAndValue(midiMessage_t* message, BYTE& number, BYTE& value);
pitchBendValue_t getPitchBendValue(midiMessage_t* message); // byte 2 * 128 + byte 1
BYTE getChannelAftertouchPressureValue(midiMessage_t* message);
void getPolyphonicAftertouchNoteNumAndPressure(midiMessage_t* message, BYTE& note, BYTE& pressure);
// The value a message offers for output activation: the note (0x80, 0x90),
// the controller value (0xB0, not the number), the program (0xC0); else 0.
BYTE getMIDIMessageValue(midiMessage_t* message);

// Field writers: only the named bytes change; status byte and length stay.
void setNote(midiMessage_t* message, BYTE note);
void setVelocity(midiMessage_t* message, BYTE velocity);
// Neither clamped nor tested: the caller decides about notes leaving 0..127.
void transposeNoteBy(midiMessage_t* message, int semitones);
void changeControlNumberTo(midiMessage_t* message, BYTE number);
void setControlNumberAndValue(midiMessage_t* message, BYTE number, BYTE value);
void setPitchBendValue(midiMessage_t* message, pitchBendValue_t value);
// Replaces the low four bits of the status byte. Only the low four bits of
// the index are used, so the message type can never change.
void setMIDIChannelIndex(midiMessage_t* message, BYTE channelIndex);

// Builders: set the length (existing bytes kept, new ones 0), then the status
// byte with channel index 0.
void setNoteOnMessage(midiMessage_t* message, BYTE note, BYTE velocity);
void setNoteOffMessage(midiMessage_t* message, BYTE note, BYTE velocity);
void setProgramChangeMessage(midiMessage_t* message, BYTE program);
void setControlChangeMessage(midiMessage_t* message);
void setPitchBendMessage(midiMessage_t* message);

// The destination gets the source's length and every byte of it.
void copyMIDIMessage(midiMessage_t* source, midiMessage_t* destination);

// The note's name, "C4" naming or "C3" naming by the MiddleCName preference,
// as a constant text with static lifetime. An empty text above 127.
const char* getMIDINoteName(BYTE note);

// One line: "Ch. n" and the tab-separated fields of the message's kind.
QString getMessageDescription(midiMessage_t* message);
// The same line appended to text; allocates nothing while text has room
// (and is not shared), so a pass can describe its messages.
void appendMessageDescription(QString& text, midiMessage_t* message);

#endif // PLEXWYN_MIDI_MIDIUTILS_H
