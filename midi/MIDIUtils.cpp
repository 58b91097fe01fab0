/*
 * Reads, tests, writes and builds MIDI messages held as byte vectors, names notes from two tables
 * built at compile time, and formats one-line descriptions. Readers go through _byteAt and the
 * field writers through _setByteAt, so a short message yields 0 and ignores writes instead of
 * overrunning. Only the builders and copyMIDIMessage change a message's length. Type tests mask
 * the status byte to its high nibble, so every channel matches alike. A description is built in a
 * fixed stack buffer, then appended once to the caller's QString.
 */
#include "midi/MIDIUtils.h"

#include "midi/AppPrefs.h"

namespace {

// Status high nibbles, compared against byte 0 & 0xF0, so the channel bits never affect a type
// test.
constexpr BYTE NoteOffType = 0x80;
constexpr BYTE NoteOnType = 0x90;
constexpr BYTE PolyAftertouchType = 0xA0;
constexpr BYTE ControlChangeType = 0xB0;
constexpr BYTE ProgramChangeType = 0xC0;
constexpr BYTE ChannelAftertouchType = 0xD0;
constexpr BYTE PitchBendType = 0xE0;

struct NoteNameTable
{
    // Five chars per name: the longest, such as "C#-1" or "C#-2", takes four plus the terminator.
    char names[128][5];
};

// Sharps only; the octave of note 0 is octaveOfNoteZero.
constexpr NoteNameTable _makeNoteNameTable(int octaveOfNoteZero)
{
    constexpr const char* classes[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
    NoteNameTable table{};
    // Note 60 is 60 % 12 = 0, class "C", octave 60 / 12 + octaveOfNoteZero, so "C4" with -1 and
    // "C3" with -2; note 0 becomes "C-1" or "C-2", and note 127 "G9" or "G8".
    for (int note = 0; note < 128; ++note) {
        char* out = table.names[note];
        int pos = 0;
        for (const char* c = classes[note % 12]; *c; ++c)
            out[pos++] = *c;
        int octave = note / 12 + octaveOfNoteZero;
        if (octave < 0) {
            out[pos++] = '-';
            octave = -octave;
        }
        // One digit is enough: after the sign is written, the octave's magnitude stays within 0..9
        // for both tables.
        out[pos++] = static_cast<char>('0' + octave);
        out[pos] = '\0';
    }
    return table;
}

constexpr NoteNameTable _midiNoteNames_C4 = _makeNoteNameTable(-1);
constexpr NoteNameTable _midiNoteNames_C3 = _makeNoteNameTable(-2);

BYTE _byteAt(const midiMessage_t* message, size_t index)
{
    return index < message->size() ? (*message)[index] : 0;
}

void _setByteAt(midiMessage_t* message, size_t index, BYTE value)
{
    if (index < message->size())
        (*message)[index] = value;
}

// Resizes (keeping bytes, zero-filling new ones) and writes the status byte
// with channel index 0.
void _build(midiMessage_t* message, size_t length, BYTE type)
{
    message->resize(length, 0);
    (*message)[0] = type;
}

void _buildNote(midiMessage_t* message, BYTE type, BYTE note, BYTE velocity)
{
    _build(message, 3, type);
    (*message)[1] = note;
    (*message)[2] = velocity;
}

} // namespace

BYTE getMIDIMessageType(midiMessage_t* message)
{
    return _byteAt(message, 0) & 0xF0;
}

bool isNoteOnMessage(midiMessage_t* message)
{
    // A two-byte 0x90 message reads velocity 0 here, so it counts as a Note Off, not a Note On.
    return getMIDIMessageType(message) == NoteOnType && _byteAt(message, 2) != 0;
}

bool isNoteOffMessage(midiMessage_t* message)
{
    const BYTE type = getMIDIMessageType(message);
    return type == NoteOffType || (type == NoteOnType && _byteAt(message, 2) == 0);
}

bool isNoteMessage(midiMessage_t* message)
{
    const BYTE type = getMIDIMessageType(message);
    return type == NoteOnType || type == NoteOffType;
}

bool isPolyphonicAftertouchMessage(midiMessage_t* message)
{
    return getMIDIMessageType(message) == PolyAftertouchType;
}

bool isControlChangeMessage(midiMessage_t* message)
{
    return getMIDIMessageType(message) == ControlChangeType;
}

bool isControlChangeNumber(midiMessage_t* message, BYTE controllerNumber)
{
    // The size is checked directly rather than through _byteAt's 0, so a one-byte 0xB0 never
    // matches controller number 0.
    return isControlChangeMessage(message) && message->size() > 1 &&
           (*message)[1] == controllerNumber;
}

bool isProgramChangeMessage(midiMessage_t* message)
{
    return getMIDIMessageType(message) == ProgramChangeType;
}

bool isChannelAftertouchMessage(midiMessage_t* message)
{
    return getMIDIMessageType(message) == ChannelAftertouchType;
}

bool isPitchBendMessage(midiMessage_t* message)
{
    return getMIDIMessageType(message) == PitchBendType;
}

bool isValueInRange(BYTE value)
{
    // True for 0..127: data bytes keep the top bit clear, and only status bytes set it.
    return (value & 0x80) == 0;
}

int getHoldPedalIndex(BYTE controller)
{
    if (controller == SustainPedalController)
        return 0;
    if (controller == SostenutoPedalController)
        return 1;
    return -1;
}

BYTE getHoldPedalController(int pedalIndex)
{
    // Any index other than 0, including -1, yields the sostenuto controller.
    return pedalIndex == 0 ? SustainPedalController : SostenutoPedalController;
}

int getHoldPedalIndexOfMessage(const midiMessage_t* message)
{
    // Requiring three bytes lets the press and release tests index the value byte directly; the
    // status is masked here by hand, so any channel matches.
    if (message->size() < 3 || ((*message)[0] & 0xF0) != ControlChangeType)
        return -1;
    return getHoldPedalIndex((*message)[1]);
}

bool isHoldPedalMessage(const midiMessage_t* message)
{
    return getHoldPedalIndexOfMessage(message) >= 0;
}

bool isHoldPedalPressMessage(const midiMessage_t* message)
{
    return isHoldPedalMessage(message) && (*message)[2] >= 64;
}

bool isHoldPedalReleaseMessage(const midiMessage_t* message)
{
    return isHoldPedalMessage(message) && (*message)[2] < 64;
}

BYTE getMIDIChannelIndex(midiMessage_t* message)
{
    return _byteAt(message, 0) & 0x0F;
}

BYTE getNote(midiMessage_t* message)
{
    return _byteAt(message, 1);
}

BYTE getVelocity(midiMessage_t* message)
{
    return _byteAt(message, 2);
}

void getNoteAndVelocity(midiMessage_t* message, BYTE& note, BYTE& velocity)
{
    note = _byteAt(message, 1);
    velocity = _byteAt(message, 2);
}

BYTE getProgramChangeIndex(midiMessage_t* message)
{
    return _byteAt(message, 1);
}

BYTE getControlChangeNumber(midiMessage_t* message)
{
    return _byteAt(message, 1);
}

BYTE getControlValue(midiMessage_t* message)
{
    return _byteAt(message, 2);
}

void getControlNumberAndValue(midiMessage_t* message, BYTE& number, BYTE& value)
{
    number = _byteAt(message, 1);
    value = _byteAt(message, 2);
}

pitchBendValue_t getPitchBendValue(midiMessage_t* message)
{
    // Seven bits per data byte, most significant in byte 2: bytes 0x00, 0x40 give 64 * 128 + 0 =
    // 8192, the centre. Missing bytes read as 0.
    return static_cast<pitchBendValue_t>(_byteAt(message, 2) * 128 + _byteAt(message, 1));
}

BYTE getChannelAftertouchPressureValue(midiMessage_t* message)
{
    return _byteAt(message, 1);
}

void getPolyphonicAftertouchNoteNumAndPressure(midiMessage_t* message, BYTE& note, BYTE& pressure)
{
    note = _byteAt(message, 1);
    pressure = _byteAt(message, 2);
}

BYTE getMIDIMessageValue(midiMessage_t* message)
{
    // Pitch bend and both aftertouch kinds fall to the default and yield 0, as does an empty
    // message, whose type reads as 0.
    switch (getMIDIMessageType(message)) {
    case NoteOffType:
    case NoteOnType:
    case ProgramChangeType:
        return _byteAt(message, 1);
    case ControlChangeType:
        return _byteAt(message, 2);
    default:
        return 0;
    }
}

void setNote(midiMessage_t* message, BYTE note)
{
    _setByteAt(message, 1, note);
}

void setVelocity(midiMessage_t* message, BYTE velocity)
{
    _setByteAt(message, 2, velocity);
}

void transposeNoteBy(midiMessage_t* message, int semitones)
{
    // The sum is cut to eight bits: note 0 moved by -1 becomes 255, and note 126 moved by 5
    // becomes 131.
    _setByteAt(message, 1, static_cast<BYTE>(_byteAt(message, 1) + semitones));
}

void changeControlNumberTo(midiMessage_t* message, BYTE number)
{
    _setByteAt(message, 1, number);
}

void setControlNumberAndValue(midiMessage_t* message, BYTE number, BYTE value)
{
    _setByteAt(message, 1, number);
    _setByteAt(message, 2, value);
}

void setPitchBendValue(midiMessage_t* message, pitchBendValue_t value)
{
    // Splits 14 bits into two 7-bit bytes: 8192 writes 0 to byte 1 and 64 to byte 2. Bits above 13
    // are dropped.
    _setByteAt(message, 1, value & 0x7F);
    _setByteAt(message, 2, (value >> 7) & 0x7F);
}

void setMIDIChannelIndex(midiMessage_t* message, BYTE channelIndex)
{
    // Masked: an unresolved AnyMIDIChannel (127) must not turn a Note On into
    // 0xFF, a System Reset.
    if (!message->empty())
        (*message)[0] = ((*message)[0] & 0xF0) | (channelIndex & 0x0F);
}

void setNoteOnMessage(midiMessage_t* message, BYTE note, BYTE velocity)
{
    _buildNote(message, NoteOnType, note, velocity);
}

void setNoteOffMessage(midiMessage_t* message, BYTE note, BYTE velocity)
{
    _buildNote(message, NoteOffType, note, velocity);
}

void setProgramChangeMessage(midiMessage_t* message, BYTE program)
{
    // Two bytes: a longer message is shortened, losing its third byte.
    _build(message, 2, ProgramChangeType);
    (*message)[1] = program;
}

void setControlChangeMessage(midiMessage_t* message)
{
    // Only the status byte is written, so a message that was already three bytes long keeps its
    // old data bytes until setControlNumberAndValue writes them. setPitchBendMessage does the
    // same, and setPitchBendValue fills the data bytes.
    _build(message, 3, ControlChangeType);
}

void setPitchBendMessage(midiMessage_t* message)
{
    _build(message, 3, PitchBendType);
}

void copyMIDIMessage(midiMessage_t* source, midiMessage_t* destination)
{
    // Byte by byte: the messages are 1 to 3 bytes long, and a library copy
    // of that costs more than the bytes (the receive path copies every
    // message). Within the reserved room nothing is allocated.
    const size_t size = source->size();
    destination->resize(size);
    for (size_t i = 0; i < size; ++i)
        (*destination)[i] = (*source)[i];
}

const char* getMIDINoteName(BYTE note)
{
    // Guards values 128..255, which the 128-entry tables cannot index.
    if (note > 127)
        return "";
    // The preference is read on each call, so a switch takes effect at the next name without
    // rebuilding either table.
    return isMiddleCNamedC4() ? _midiNoteNames_C4.names[note] : _midiNoteNames_C3.names[note];
}

namespace {

// Builds a description in place: what the Inspector writes on the receive
// path, where it must not allocate. Latin-1 throughout (note names included).
class DescriptionLine
{
public:
    void add(const char* text)
    {
        // Text past the 96-char buffer is dropped rather than growing the buffer.
        while (*text && length < sizeof(chars))
            chars[length++] = *text++;
    }
    // BYTE arguments promote to this overload, so values print as decimal numbers, not as
    // characters.
    void add(int number)
    {
        char digits[12];
        size_t count = 0;
        // Digits are collected least significant first, then copied out in reverse. The do-while
        // still yields "0" for zero.
        unsigned value = unsigned(number < 0 ? -number : number);
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < sizeof(digits));
        if (number < 0 && length < sizeof(chars))
            chars[length++] = '-';
        while (count > 0 && length < sizeof(chars))
            chars[length++] = digits[--count];
    }
    // The view points into chars, so it is valid only while this line lives; append converts and
    // copies it.
    QLatin1StringView text() const { return QLatin1StringView(chars, qsizetype(length)); }

private:
    char chars[96];
    size_t length = 0;
};

} // namespace

void appendMessageDescription(QString& text, midiMessage_t* message)
{
    DescriptionLine line;
    line.add("Ch. ");
    // The channel is shown one-based: index 0 prints "Ch. 1", and index 15 prints "Ch. 16".
    line.add(getMIDIChannelIndex(message) + 1);
    // The two note tests are split by velocity, so a 0x90 with velocity 0 lands in the Note Off
    // branch, which prints no velocity. A type that no branch matches leaves only the channel.
    if (isNoteOnMessage(message)) {
        line.add("\tNote On: ");
        line.add(getMIDINoteName(getNote(message)));
        line.add("\tVelocity: ");
        line.add(getVelocity(message));
    } else if (isNoteOffMessage(message)) {
        line.add("\tNote Off: ");
        line.add(getMIDINoteName(getNote(message)));
    } else if (isProgramChangeMessage(message)) {
        line.add("\tProgram Change: ");
        line.add(getProgramChangeIndex(message));
    } else if (isControlChangeMessage(message)) {
        // No separator after "CC": controller 7 with value 100 gives "\tCC7\tValue: 100".
        line.add("\tCC");
        line.add(getControlChangeNumber(message));
        line.add("\tValue: ");
        line.add(getControlValue(message));
    } else if (isPitchBendMessage(message)) {
        line.add("\tPitch Bend Value: ");
        line.add(getPitchBendValue(message));
    } else if (isChannelAftertouchMessage(message)) {
        line.add("\tChannel Aftertouch: ");
        line.add(getChannelAftertouchPressureValue(message));
    } else if (isPolyphonicAftertouchMessage(message)) {
        BYTE note = 0;
        BYTE pressure = 0;
        getPolyphonicAftertouchNoteNumAndPressure(message, note, pressure);
        line.add("\tNote Aftertouch: ");
        line.add(getMIDINoteName(note));
        line.add("\tPressure: ");
        line.add(pressure);
    }
    text.append(line.text());
}

QString getMessageDescription(midiMessage_t* message)
{
    QString text;
    appendMessageDescription(text, message);
    return text;
}
