#pragma once

// The twenty-one transform kinds, by category: Note (Transpose ... Ignore All
// Notes), Control (Change CC# ... Ignore All Controllers), Pitch Change,
// Aftertouch, and the Inspector.
//
// Every pass runs with the routing lock held (see MIDIDataTransform). State
// kept between passes is touched only there, or on the GUI thread under the
// same lock; the kinds' own signals are raised on the thread running the pass
// and reach widgets through queued connections.
//
// Live edits never strand a note: the kinds that change note numbers send a
// Note Off to the note its Note On was actually sent as, and the kinds that
// remove notes remove a Note Off only when they removed its Note On. Both
// keep that record per channel and incoming note, and forget it when the
// bypass flag changes (a bypassed transform sees nothing).

#include "model/GeneratedMessagePool.h"
#include "model/HeldNoteValues.h"
#include "model/MIDIDataTransform.h"
#include "model/ReceivedNoteStates.h"

#include <array>
#include <bitset>

// Per channel and incoming note: the note a Note On left as, so its Note Off
// follows it after the setting has changed. A Note Off whose Note On is not
// remembered (never seen, or given way in a full table) goes where the
// setting sends it now.
class SentNoteTable
{
public:
    static constexpr BYTE NoNote = 0xFF;      // no Note On remembered
    static constexpr BYTE DroppedNote = 0xFE; // the Note On was dropped

    void clear() { notes.clear(); }
    void remember(BYTE channel, BYTE note, BYTE sentAs) { notes.set(channel, note, sentAs); }
    // For a Note Off: what its Note On became (NoNote when none is
    // remembered), forgotten from now on.
    BYTE take(BYTE channel, BYTE note)
    {
        BYTE remembered = NoNote;
        return notes.take(channel, note, remembered) ? remembered : NoNote;
    }

private:
    HeldNoteValues notes;
};

// Per channel and note: how many Note Ons a filter removed whose Note Offs
// are still to come.
class RemovedNoteOnCounts
{
public:
    void clear() { counts.clear(); }
    // For a note message: a Note On goes when removeNoteOn says so, and is
    // counted; a Note Off goes only when a removed Note On of its note is
    // waiting for it (so a Note Off is never taken from a note that sounds).
    bool shouldRemove(midiMessage_t* noteMessage, bool removeNoteOn);

private:
    void _noteOnRemoved(BYTE channel, BYTE note);
    // True, and one fewer, when a removed Note On of this note is waiting.
    bool _takeNoteOff(BYTE channel, BYTE note);

    HeldNoteValues counts;
};

// The high 7 bits of a 14-bit pitch-bend value, as a controller value.
BYTE scaleDownPitchBendValue(unsigned short value);

// ---- Note ------------------------------------------------------------------

// "Transpose": int1 semitones, int2 octaves; total = 12 int2 + int1. A note
// moved outside 0..127 is dropped, and so is its Note Off.
class NoteTransposer : public MIDIDataTransform
{
    Q_OBJECT

public:
    explicit NoteTransposer(QObject* parent);

    QString getDescriptionString() override;
    void transformWhatYouCan(midiMessageList_t* messageList) override;

    int getSemitoneTransposeAmount() const { return getInt1(); }
    int getOctaveTransposeAmount() const { return getInt2(); }

private:
    // The total, 12 int2 + int1, held to -128..128. Taken from the two
    // parameters in each pass rather than kept up to date by connections to
    // its own change signals: those cost more than the rest of a transform.
    int _numSemitonesOfTranspose() const;
    // False when the message must be dropped.
    bool _transpose(midiMessage_t* message);
    void _bypassStateChanged() override;

    SentNoteTable sentNotes;
};

// "Converge On Note": every note message gets note byte1 (60).
class ConvergeOnNote : public MIDIDataTransform
{
public:
    explicit ConvergeOnNote(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

private:
    void _bypassStateChanged() override;

    SentNoteTable sentNotes;
};

// "Velocity Map": a Note On's velocity v becomes map[v].
class VelocityMapping : public MIDIDataTransform
{
public:
    explicit VelocityMapping(QObject* parent);

    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;
};

// "Velocity To CC": a Note On with velocity v adds CC byte1 (11) = v.
class VelocityToCC : public MIDIDataTransform
{
public:
    explicit VelocityToCC(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

private:
    GeneratedMessagePool generated{*this};
};

// "Velocity From CC": CC byte1 (1) stores its value in byte2 (64, no signal,
// not modified); Note Ons get velocity byte2.
class VelocityFromCC : public MIDIDataTransform
{
public:
    explicit VelocityFromCC(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;
};

// "Make Monophonic": a Note On of another note while one sounds adds a Note
// Off (velocity 127) of the sounding note first.
class MakeMonophonic : public MIDIDataTransform
{
public:
    explicit MakeMonophonic(QObject* parent);

    bool hasEditableParameters() override { return false; }
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

private:
    GeneratedMessagePool generated{*this};
    // Kept apart from the number, so note 0 can sound too. Bypassing and
    // editing leave it as it is.
    bool hasSoundingNote = false;
    BYTE soundingNote = 0;
};

// "Note Filter": the list of filtered-out notes decides; the value map is
// the editor's mirror of it (127 accepted, 0 filtered out). The file stores
// the list the other way round (127 filtered out).
class NoteFilter : public MIDIDataTransform
{
    Q_OBJECT

public:
    explicit NoteFilter(QObject* parent);

    QDomElement toDomElement(QDomDocument& doc) override;
    void initFromDomElement(const QDomElement& elem) override;
    void transformWhatYouCan(midiMessageList_t* messageList) override;

    // GUI thread. Each change updates the list, then writes the note's map
    // entry (mapValueChangedTo). Safe against passes: both sides hold the
    // routing lock.
    bool isNoteBeingFilteredOut(BYTE note) const;
    bool isNoteBeingAccepted(BYTE note) const { return !isNoteBeingFilteredOut(note); }
    void acceptNote(BYTE note);
    void filterOutNote(BYTE note);
    QList<BYTE> getNotesToFilterOut() const { return notesToFilterOut; }

public slots:
    void acceptAllNotes();
    void filterOutAllNotes();
    void filterOutNotesBelow(BYTE note); // 0 .. note - 1
    void filterOutNotesAbove(BYTE note); // note + 1 .. 127
    void toggleNoteAcceptance(BYTE note);

    // Any thread. Every note reaching the filter, before it filters, as the
    // latest message left it; the editor shows them.
    const ReceivedNoteStates& getReceivedNotes() const { return receivedNotes; }

signals:
    // Every note message reaching the filter, before it filters; emitted
    // only while something is connected.
    void noteOnReceived(int noteNum, int velocity);
    void noteOffReceived(int noteNum);

private:
    void _bypassStateChanged() override;
    void _patchLeftRouting() override;

    QList<BYTE> notesToFilterOut;   // in the order the notes were filtered out
    std::bitset<128> filtered;      // the same, for the pass (a bit each: kept small)
    RemovedNoteOnCounts removedNoteOns;
    ReceivedNoteStates receivedNotes;
};

// "Velocity Filter": removes Note Ons below (mode 0) or above (mode 1) the
// threshold byte1 (21), and the Note Off of each removed Note On.
class VelocityFilter : public MIDIDataTransform
{
public:
    enum FilterMode
    {
        FilterBelow = 0,
        FilterAbove = 1
    };

    explicit VelocityFilter(QObject* parent);

    QString getDescriptionString() override;
    void transformWhatYouCan(midiMessageList_t* messageList) override;

private:
    void _bypassStateChanged() override;

    RemovedNoteOnCounts heldFilteredNotes;
};

// "Velocity Variation": a Note On's velocity moves by a random amount below
// byte1 (10), upwards, downwards or around it (byte2, 2), within 1..127.
class VelocityVariation : public MIDIDataTransform
{
public:
    enum VariationType
    {
        VariationAbove = 0,
        VariationBelow = 1,
        VariationAboveAndBelow = 2
    };

    explicit VelocityVariation(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

    BYTE getVariationAmount() const { return getByte1(); }
    VariationType getVariationType() const { return VariationType(getByte2()); }
    void setVariationAmount(BYTE amount) { setByte1(amount); }
    void setVariationType(VariationType type) { setByte2(BYTE(type & 0xFF)); }
};

// "Ignore All Notes": removes every Note On, and the Note Off of each.
class NoteBlocker : public MIDIDataTransform
{
public:
    explicit NoteBlocker(QObject* parent);

    bool hasEditableParameters() override { return false; }
    void transformWhatYouCan(midiMessageList_t* messageList) override;

private:
    void _bypassStateChanged() override;

    RemovedNoteOnCounts removedNoteOns;
};

// ---- Control ---------------------------------------------------------------

// "Change CC#": CC byte1 (11) becomes CC byte2 (7).
class CCNumberChanger : public MIDIDataTransform
{
public:
    explicit CCNumberChanger(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;
};

// "CC Map": the value v of CC byte1 (1) becomes map[v].
class CCMapping : public MIDIDataTransform
{
public:
    explicit CCMapping(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;
};

// "CC Copy": CC byte1 (1) adds a copy numbered byte2 (11).
class CCCopy : public MIDIDataTransform
{
public:
    explicit CCCopy(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

private:
    GeneratedMessagePool generated{*this};
};

// "Ignore CC": removes CC byte1 (7) on every channel.
class IgnoreCC : public MIDIDataTransform
{
public:
    explicit IgnoreCC(QObject* parent);

    QString getDescriptionString() override;
    void transformWhatYouCan(midiMessageList_t* messageList) override;
};

// "Ignore All Controllers": removes every control change, 120..127 included.
class CCBlocker : public MIDIDataTransform
{
public:
    explicit CCBlocker(QObject* parent);

    bool hasEditableParameters() override { return false; }
    void transformWhatYouCan(midiMessageList_t* messageList) override;
};

// ---- Pitch Change ----------------------------------------------------------

// "Invert Pitch Change": bend v becomes 16383 - v.
class PitchChangeInverter : public MIDIDataTransform
{
public:
    explicit PitchChangeInverter(QObject* parent);

    bool hasEditableParameters() override { return false; }
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;
};

// "Pitch Change To CC": bend v adds CC byte1 (1) = v >> 7.
class PitchChangeToCC : public MIDIDataTransform
{
public:
    explicit PitchChangeToCC(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

private:
    GeneratedMessagePool generated{*this};
};

// "Ignore Pitch Change": removes every pitch bend.
class IgnorePitchChange : public MIDIDataTransform
{
public:
    explicit IgnorePitchChange(QObject* parent);

    bool hasEditableParameters() override { return false; }
    void transformWhatYouCan(midiMessageList_t* messageList) override;
};

// ---- Aftertouch ------------------------------------------------------------

// "Channel Aftertouch To CC": pressure p adds CC byte1 (1) = p.
class ChannelAftertouchToCC : public MIDIDataTransform
{
public:
    explicit ChannelAftertouchToCC(QObject* parent);

    QString getDescriptionString() override;
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList) override;

private:
    GeneratedMessagePool generated{*this};
};

// "Ignore Channel Aftertouch": removes every channel aftertouch (0xDn; poly
// aftertouch passes).
class IgnoreChannelAftertouch : public MIDIDataTransform
{
public:
    explicit IgnoreChannelAftertouch(QObject* parent);

    bool hasEditableParameters() override { return false; }
    void transformWhatYouCan(midiMessageList_t* messageList) override;
};

// ---- Utility ---------------------------------------------------------------

// "Inspector": describes the pass list, one line per message, and changes
// nothing.
class MessageInspector : public MIDIDataTransform
{
    Q_OBJECT

public:
    explicit MessageInspector(QObject* parent);

    void transformWhatYouCan(midiMessageList_t* messageList) override;

    // GUI thread: a copy taken under the routing lock, so it never meets a
    // pass writing the text.
    QString getMostRecentMessageDescriptions() const;

signals:
    // At the end of every pass the inspector runs in, "" for an empty list.
    void mostRecentMessageDescriptionsChangedTo(QString messageDescs);

private:
    QString mostRecentMessageDescriptions;
};
