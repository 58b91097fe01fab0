/*
 * Implements the built-in MIDI data transforms as MIDIDataTransform subclasses that either edit
 * one message in place (transformThisIfYouCan) or rewrite the whole pass list
 * (transformWhatYouCan, which removes messages through _removeMessagesWhere). Settings sit in
 * byte1/byte2, int1/int2 and valueMap, and each description ends with _withBypassSuffix.
 * Transforms that move or drop Note Ons keep tables per channel and note (sentNotes,
 * RemovedNoteOnCounts) so the matching Note Off follows its Note On; these tables are emptied in
 * _bypassStateChanged. Extra messages come from the transform's generated pool and are appended to
 * the pass list, and nothing is added when the pool is empty. NoteFilter keeps filtered[],
 * notesToFilterOut and valueMap in step, changing the first two under RoutingLock.
 */
#include "processing/TransformImplementations.h"

#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "model/SetupXml.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Removes, in place and in list order, every entry for which shouldRemove
// (called once per entry) answers true. Erasing keeps the list's capacity.
// True when anything was removed.
template <class Predicate>
bool _removeMessagesWhere(midiMessageList_t* messageList, Predicate shouldRemove)
{
    bool removed = false;
    // i advances only when nothing was erased, because erase moves the next entry into slot i. For
    // [A, B, C] with A and B removed, i stays 0 twice and then C is tested at index 0.
    for (size_t i = 0; i < messageList->size();) {
        if (shouldRemove((*messageList)[i])) {
            messageList->erase(messageList->begin() + qsizetype(i));
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

BYTE _clampToVelocityRange(int velocity)
{
    // The lower bound is 1, not 0, because by MIDI convention a Note On with velocity 0 is read as
    // a Note Off. For example, 3 - 9 gives -6, which becomes 1, and 140 becomes 127.
    return BYTE(qBound(1, velocity, 127));
}

// Fills a generated buffer with a control change on the given channel and
// appends it to the pass list; false, adding nothing, when the transform's
// pool of buffers is used up (buffer null).
bool _appendControlChange(midiMessage_t* buffer, midiMessageList_t* messageList, BYTE channel,
                          BYTE number, BYTE value)
{
    if (!buffer)
        return false;
    setControlChangeMessage(buffer);
    // Both values are cut to 7 bits, so a number of 200 goes out as 72.
    setControlNumberAndValue(buffer, number & 0x7F, value & 0x7F);
    setMIDIChannelIndex(buffer, channel);
    messageList->push_back(buffer);
    return true;
}

} // namespace

// A Note Off is removed only when an earlier Note On on the same channel and note was removed, and
// it uses up one count. A Note Off whose Note On was let through always passes. A Note On is
// removed and counted exactly when removeNoteOn is true.
bool RemovedNoteOnCounts::shouldRemove(midiMessage_t* noteMessage, bool removeNoteOn)
{
    const BYTE channel = getMIDIChannelIndex(noteMessage);
    const BYTE note = getNote(noteMessage);
    if (isNoteOffMessage(noteMessage))
        return _takeNoteOff(channel, note);
    if (removeNoteOn)
        _noteOnRemoved(channel, note);
    return removeNoteOn;
}

void RemovedNoteOnCounts::_noteOnRemoved(BYTE channel, BYTE note)
{
    BYTE count = 0;
    counts.find(channel, note, count);
    // Counts stop at 255. Once a pair has 255 removed Note Ons, further ones are not counted, so
    // at most 255 later Note Offs on that pair are removed.
    if (count < 0xFF)
        counts.set(channel, note, BYTE(count + 1));
}

bool RemovedNoteOnCounts::_takeNoteOff(BYTE channel, BYTE note)
{
    BYTE count = 0;
    // take() removes the entry. A count above 1 is put back one lower (3 becomes 2), and a count
    // of 1 leaves no entry. True means this Note Off is dropped.
    if (!counts.take(channel, note, count))
        return false;
    if (count > 1)
        counts.set(channel, note, BYTE(count - 1));
    return true;
}

BYTE scaleDownPitchBendValue(unsigned short value)
{
    // Keeps the top 7 of the 14 bits. The centre value 8192 gives 64, 16383 gives 127 and 127
    // gives 0.
    return BYTE((value >> 7) & 0x7F);
}

// ---- Transpose ---------------------------------------------------------------

NoteTransposer::NoteTransposer(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Transpose"), parent)
{
}

QString NoteTransposer::getDescriptionString()
{
    // Wide enough for the magnitude of any stored int (a hand-edited file
    // may hold the most negative one).
    const qint64 octaves = getInt2();
    const qint64 semitones = getInt1();
    QString text;
    if (octaves != 0) {
        text += QStringLiteral("Transpose ");
        text += octaves > 0 ? QStringLiteral("Up ") : QStringLiteral("Down ");
        text += QString::number(qAbs(octaves));
        text += qAbs(octaves) < 2 ? QStringLiteral(" Octave") : QStringLiteral(" Octaves");
    }
    // Semitones with the same sign as the octaves get no direction word. int2 = 1 with int1 = 3
    // reads "Transpose Up 1 Octave and 3 Semitones", while int1 = -2 reads "... and Down 2
    // Semitones".
    if (semitones != 0) {
        text += octaves != 0 ? QStringLiteral(" and ") : QStringLiteral("Transpose ");
        // No direction word when the semitones go the octaves' way.
        if (semitones > 0 && octaves <= 0)
            text += QStringLiteral("Up ");
        else if (semitones < 0 && octaves >= 0)
            text += QStringLiteral("Down ");
        text += QString::number(qAbs(semitones));
        text += qAbs(semitones) < 2 ? QStringLiteral(" Semitone") : QStringLiteral(" Semitones");
    }
    if (text.isEmpty())
        text = QStringLiteral("(no transpose)");
    return _withBypassSuffix(text);
}

void NoteTransposer::transformWhatYouCan(midiMessageList_t* messageList)
{
    // A message that _transpose answers false for is removed from the pass list. Every other
    // message stays, transposed in place when it is a note.
    _removeMessagesWhere(messageList, [this](midiMessage_t* m) { return !_transpose(m); });
}

bool NoteTransposer::_transpose(midiMessage_t* message)
{
    if (!isNoteMessage(message))
        return true;
    const BYTE channel = getMIDIChannelIndex(message);
    const BYTE note = getNote(message);
    // With note 120 and a total of +12, target is 132 and the note is out of range.
    const int target = int(note & 0x7F) + _numSemitonesOfTranspose();
    const bool inRange = target >= 0 && target <= 127;
    // Reported for every note message, including one that is about to be dropped.
    _reportHandled();

    if (isNoteOnMessage(message)) {
        // Shifted past either end: no neighbouring note stands in for it.
        sentNotes.remember(channel, note, inRange ? BYTE(target) : SentNoteTable::DroppedNote);
        if (!inRange)
            return false;
        setNote(message, BYTE(target));
        return true;
    }

    // A Note Off goes where its Note On went, whatever the amount is now.
    const BYTE remembered = sentNotes.take(channel, note);
    // The Note On was dropped, so its Note Off is dropped too. This holds even if the current
    // amount would now keep the note in range.
    if (remembered == SentNoteTable::DroppedNote)
        return false;
    // The Note Off goes to the note its Note On was actually sent as. This holds even when int1 or
    // int2 changed while the note was held.
    if (remembered != SentNoteTable::NoNote) {
        setNote(message, remembered);
        return true;
    }
    // No Note On was remembered for this channel and note, for example one held across a bypass
    // change. The Note Off then moves by the current amount and is dropped when that leaves
    // 0..127.
    if (!inRange)
        return false;
    setNote(message, BYTE(target));
    return true;
}

int NoteTransposer::_numSemitonesOfTranspose() const
{
    // int1 and int2 have no range in the file, so the total is taken in 64
    // bits and held to one step past the widest move between two notes:
    // every total beyond it drops every note, as any out-of-range one does,
    // and note + total stays far from overflow. The stored values stay as
    // read.
    const qint64 total = qint64(getInt2()) * 12 + getInt1();
    // int2 = 2 with int1 = -3 gives 21, and int2 = 1000000 is held to 128.
    return int(std::clamp<qint64>(total, -128, 128));
}

void NoteTransposer::_bypassStateChanged()
{
    // Forgets where held notes went. Their later Note Offs fall back to the current amount.
    sentNotes.clear();
}

// ---- Converge On Note ----------------------------------------------------------

ConvergeOnNote::ConvergeOnNote(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Converge On Note"), parent)
{
    setByte1(60);
}

QString ConvergeOnNote::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Converge On ") +
                             QLatin1String(getMIDINoteName(getByte1())));
}

void ConvergeOnNote::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    if (!isNoteMessage(message))
        return;
    const BYTE channel = getMIDIChannelIndex(message);
    const BYTE note = getNote(message);
    const BYTE target = getByte1();
    if (isNoteOnMessage(message)) {
        // Every Note On goes to the one target, and the original note is remembered per channel
        // for its Note Off.
        sentNotes.remember(channel, note, target);
        setNote(message, target);
    } else {
        // Where its Note On went, also after the target changed.
        const BYTE remembered = sentNotes.take(channel, note);
        // With nothing remembered, the Note Off goes to the current target.
        setNote(message, remembered != SentNoteTable::NoNote ? remembered : target);
    }
    _reportHandled();
}

void ConvergeOnNote::_bypassStateChanged()
{
    sentNotes.clear();
}

// ---- Velocity Map ----------------------------------------------------------------

VelocityMapping::VelocityMapping(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Velocity Map"), parent)
{
}

void VelocityMapping::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    if (!isNoteOnMessage(message))
        return;
    const BYTE velocity = getVelocity(message);
    // The index is cut to 7 bits so it stays within 0..127 of valueMap. The last value reported is
    // the incoming velocity, not the mapped one.
    setVelocity(message, valueMap[velocity & 0x7F]);
    _reportHandled();
    _reportLastValue(velocity);
}

// ---- Velocity To CC ----------------------------------------------------------------

VelocityToCC::VelocityToCC(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Velocity To CC"), parent)
{
    byte1 = 11;
}

QString VelocityToCC::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Copy Velocity to CC") + QString::number(getByte1()));
}

void VelocityToCC::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList)
{
    // The Note On itself is unchanged, and the CC is added at the end of the list on the note's
    // channel. With byte1 = 11 and velocity 100 this adds CC11 with value 100. Nothing is reported
    // when the pool gave no buffer.
    if (isNoteOnMessage(message) &&
        _appendControlChange(generated.take(), messageList, getMIDIChannelIndex(message),
                             getByte1(), getVelocity(message)))
        _reportHandled();
}

// ---- Velocity From CC ----------------------------------------------------------------

VelocityFromCC::VelocityFromCC(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Velocity From CC"), parent)
{
    byte1 = 1;
    byte2 = 64;
}

QString VelocityFromCC::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Velocity from CC") + QString::number(getByte1()));
}

void VelocityFromCC::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    // The CC stays in the pass list. Because messages are handled in list order, a CC earlier in
    // the same pass already sets the velocity of Note Ons after it.
    if (isControlChangeNumber(message, getByte1())) {
        // Stored straight into the field: a pass neither emits nor marks.
        byte2.store(getControlValue(message) & 0x7F, std::memory_order_relaxed);
        _reportHandled();
    } else if (isNoteOnMessage(message)) {
        // Every Note On takes byte2 as its velocity, whatever it arrived with.
        setVelocity(message, getByte2());
        _reportHandled();
    }
}

// ---- Make Monophonic ----------------------------------------------------------------

MakeMonophonic::MakeMonophonic(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Make Monophonic"), parent)
{
}

// Tracks a single sounding note across all channels. A Note Off for any other note passes
// untouched and leaves the sounding note in place.
void MakeMonophonic::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList)
{
    if (!isNoteMessage(message))
        return;
    const BYTE note = getNote(message);
    if (isNoteOffMessage(message)) {
        if (hasSoundingNote && note == soundingNote)
            hasSoundingNote = false;
        return;
    }
    if (!hasSoundingNote) {
        hasSoundingNote = true;
        soundingNote = note;
        return;
    }
    // A repeated Note On for the sounding note passes without a generated Note Off.
    if (note == soundingNote)
        return;
    // The Note Off for the old note goes on the new note's channel with velocity 127. When the
    // pool is empty, none is sent, but the new note still becomes the sounding one.
    if (midiMessage_t* noteOff = generated.take()) {
        setNoteOffMessage(noteOff, soundingNote, 127);
        setMIDIChannelIndex(noteOff, getMIDIChannelIndex(message));
        messageList->push_back(noteOff);
    }
    soundingNote = note;
    _reportHandled();
}

// ---- Note Filter ----------------------------------------------------------------------

NoteFilter::NoteFilter(QObject* parent) : MIDIDataTransform(QStringLiteral("Note Filter"), parent)
{
    // Starts with nothing filtered. In the live convention a value of 127 in the map means the
    // note is accepted.
    filtered.reset();
    setAllMappingValuesToMax();
}

QDomElement NoteFilter::toDomElement(QDomDocument& doc)
{
    QDomElement elem = MIDIDataTransform::toDomElement(doc);
    // The file's convention: 127 where a note is filtered out.
    QString stored(128, QChar(0));
    for (BYTE note : notesToFilterOut)
        stored[note] = QChar(127);
    elem.setAttribute(QStringLiteral("valueMapping"), stored);
    return elem;
}

void NoteFilter::initFromDomElement(const QDomElement& elem)
{
    {
        // Put the map into the file's convention first, so entries that the
        // file does not give (a short or missing valueMapping) keep the state
        // their notes have now instead of reading as filtered out.
        RoutingLock::Locker locker;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        for (int note = 0; note < 128; ++note)
            valueMap[note] = filtered[note] ? 127 : 0;
    }
    // Next, the base reads valueMap from the element. filtered[] and the list are then rebuilt
    // from the 127 entries, and the final loop writes the map back in the live convention (0
    // filtered, 127 accepted).
    MIDIDataTransform::initFromDomElement(elem);

    QList<BYTE> notes;
    {
        RoutingLock::Locker locker;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        for (int note = 0; note < 128; ++note) {
            filtered[note] = valueMap[note] == 127;
            if (filtered[note])
                notes.append(BYTE(note));
        }
        // The list is replaced in the same locked step that sets filtered[], so the two agree
        // whenever the lock is free.
        notesToFilterOut = notes;
    }
    // Back to the live convention, from the list.
    for (int note = 0; note < 128; ++note)
        setMapValueAt(BYTE(note), filtered[note] ? 0 : 127);
}

void NoteFilter::transformWhatYouCan(midiMessageList_t* messageList)
{
    // Non-note messages are never removed. Every note message is recorded in receivedNotes and
    // triggers a display notice, whether or not it is then removed.
    const bool removed = _removeMessagesWhere(messageList, [this](midiMessage_t* m) {
        if (!isNoteMessage(m))
            return false;
        const BYTE note = getNote(m);
        if (isNoteOnMessage(m)) {
            receivedNotes.noteOn(getMIDIChannelIndex(m), note, getVelocity(m));
            // The signal is emitted only when something is connected to it, which saves the emit
            // cost when no one listens.
            if (isListenedTo<&NoteFilter::noteOnReceived>())
                emit noteOnReceived(note, getVelocity(m));
        } else {
            receivedNotes.noteOff(getMIDIChannelIndex(m), note);
            if (isListenedTo<&NoteFilter::noteOffReceived>())
                emit noteOffReceived(note);
        }
        LiveDisplayNotifier::requestNotice();
        // A Note Off goes only with its Note On: a note let through before it
        // was filtered out must still be able to end.
        return removedNoteOns.shouldRemove(m, filtered[note & 0x7F]);
    });
    // Nothing is reported when the pass removed no message.
    if (removed)
        _reportHandled();
}

bool NoteFilter::isNoteBeingFilteredOut(BYTE note) const
{
    // Any value of 128 or above answers false.
    return note < 128 && filtered[note];
}

void NoteFilter::acceptNote(BYTE note)
{
    if (note > 127)
        return;
    {
        RoutingLock::Locker locker;
        // A note that is already accepted changes nothing and writes nothing to the map.
        if (!filtered[note])
            return;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        filtered[note] = false;
        // Each note appears at most once in the list, because filterOutNote appends only notes
        // that were not yet filtered.
        notesToFilterOut.removeAll(note);
    }
    // The map write happens after the lock is released.
    setMapValueAt(note, 127);
}

void NoteFilter::filterOutNote(BYTE note)
{
    if (note > 127)
        return;
    {
        RoutingLock::Locker locker;
        // A note that is already filtered is not appended a second time.
        if (filtered[note])
            return;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        filtered[note] = true;
        notesToFilterOut.append(note);
    }
    setMapValueAt(note, 0);
}

void NoteFilter::acceptAllNotes()
{
    for (int note = 0; note < 128; ++note)
        acceptNote(BYTE(note));
}

void NoteFilter::filterOutAllNotes()
{
    for (int note = 0; note < 128; ++note)
        filterOutNote(BYTE(note));
}

void NoteFilter::filterOutNotesBelow(BYTE note)
{
    // With note 3, notes 0, 1 and 2 are filtered out; with note 0, none are.
    for (int below = 0; below < int(note) && below < 128; ++below)
        filterOutNote(BYTE(below));
}

void NoteFilter::filterOutNotesAbove(BYTE note)
{
    // With note 126, only 127 is filtered out; with 127, none are.
    for (int above = int(note) + 1; above < 128; ++above)
        filterOutNote(BYTE(above));
}

void NoteFilter::toggleNoteAcceptance(BYTE note)
{
    if (isNoteBeingAccepted(note))
        filterOutNote(note);
    else
        acceptNote(note);
}

void NoteFilter::_bypassStateChanged()
{
    // Forgets removed Note Ons, so Note Offs that arrive after the bypass change pass.
    removedNoteOns.clear();
}

void NoteFilter::_patchLeftRouting()
{
    // Notes still recorded as held are released when the patch leaves routing, and the display is
    // asked to refresh.
    receivedNotes.releaseAll();
    LiveDisplayNotifier::requestNotice();
}

// ---- Velocity Filter -------------------------------------------------------------------

VelocityFilter::VelocityFilter(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Velocity Filter"), parent)
{
    setByte1(21);
    // Default: ignore Note Ons with velocity below 21.
    byte2 = FilterBelow;
}

QString VelocityFilter::getDescriptionString()
{
    // Any byte2 other than 0 is described as "Above".
    return _withBypassSuffix(
        QStringLiteral("Ignore Velocities ") +
        (getByte2() != 0 ? QStringLiteral("Above ") : QStringLiteral("Below ")) +
        QString::number(getByte1()));
}

void VelocityFilter::transformWhatYouCan(midiMessageList_t* messageList)
{
    // Both settings are read once, so every message in a pass is judged by the same values.
    const BYTE threshold = getByte1();
    const BYTE mode = getByte2();
    const bool removed = _removeMessagesWhere(messageList, [&](midiMessage_t* m) {
        if (!isNoteMessage(m))
            return false;
        const BYTE velocity = getVelocity(m);
        // The velocity test matters only for Note Ons. A Note Off is removed just when its Note On
        // was removed. With threshold 21 and FilterBelow, velocity 20 is removed and 21 is kept.
        return heldFilteredNotes.shouldRemove(m, (mode == FilterBelow && velocity < threshold) ||
                                                     (mode == FilterAbove && velocity > threshold));
    });
    if (removed)
        _reportHandled();
}

void VelocityFilter::_bypassStateChanged()
{
    heldFilteredNotes.clear();
}

// ---- Velocity Variation ------------------------------------------------------------------

VelocityVariation::VelocityVariation(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Velocity Variation"), parent)
{
    setByte1(10);
    setByte2(VariationAboveAndBelow);
}

QString VelocityVariation::getDescriptionString()
{
    const BYTE amount = getByte1();
    if (amount == 0)
        return _withBypassSuffix(QStringLiteral("Velocity Variation - no variation"));
    QString text = QStringLiteral("Vary Velocities By ") + QString::number(amount) + u' ';
    switch (getByte2()) {
    case VariationAbove:
        text += QStringLiteral("Above");
        break;
    case VariationBelow:
        text += QStringLiteral("Below");
        break;
    case VariationAboveAndBelow:
        text += QStringLiteral("Above and Below");
        break;
    default:
        break;
    }
    return _withBypassSuffix(text);
}

void VelocityVariation::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    const int amount = getByte1();
    if (amount == 0 || !isNoteOnMessage(message))
        return;
    // The C library's generator, shared with the patches' random delays.
    const int r = std::rand() % amount;
    int velocity = getVelocity(message);
    switch (getByte2()) {
    case VariationAbove:
        velocity += r;
        break;
    case VariationBelow:
        velocity -= r;
        break;
    case VariationAboveAndBelow:
        velocity = velocity - amount / 2 + r;
        break;
    default:
        break;
    }
    // Results outside 1..127 are clamped, so 122 + 9 becomes 127.
    setVelocity(message, _clampToVelocityRange(velocity));
    _reportHandled();
}

// ---- Ignore All Notes ----------------------------------------------------------------------

NoteBlocker::NoteBlocker(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Ignore All Notes"), parent)
{
}

void NoteBlocker::transformWhatYouCan(midiMessageList_t* messageList)
{
    const bool removed = _removeMessagesWhere(messageList, [this](midiMessage_t* m) {
        // Every Note On is removed and counted. A Note Off whose Note On passed before blocking
        // began still passes, so that note can end.
        return isNoteMessage(m) && removedNoteOns.shouldRemove(m, true);
    });
    if (removed)
        _reportHandled();
}

void NoteBlocker::_bypassStateChanged()
{
    removedNoteOns.clear();
}

// ---- Change CC# ---------------------------------------------------------------------------

CCNumberChanger::CCNumberChanger(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Change CC#"), parent)
{
    byte1 = 11;
    byte2 = 7;
}

QString CCNumberChanger::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Change CC") + QString::number(getByte1()) +
                             QStringLiteral(" to CC") + QString::number(getByte2()));
}

void CCNumberChanger::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    if (!isControlChangeNumber(message, getByte1()))
        return;
    // Only CCs with number byte1 are changed; all other messages pass as they are.
    changeControlNumberTo(message, getByte2());
    _reportHandled();
}

// ---- CC Map ---------------------------------------------------------------------------------

CCMapping::CCMapping(QObject* parent) : MIDIDataTransform(QStringLiteral("CC Map"), parent)
{
    byte1 = 1;
}

QString CCMapping::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("CC") + QString::number(getByte1()) +
                             QStringLiteral(" Map"));
}

void CCMapping::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    if (!isControlChangeNumber(message, getByte1()))
        return;
    const BYTE value = getControlValue(message);
    // The controller number is kept and the value goes through valueMap, cut to 7 bits for the
    // index. The incoming value is the one reported.
    setControlNumberAndValue(message, getControlChangeNumber(message), valueMap[value & 0x7F]);
    _reportHandled();
    _reportLastValue(value);
}

// ---- CC Copy ---------------------------------------------------------------------------------

CCCopy::CCCopy(QObject* parent) : MIDIDataTransform(QStringLiteral("CC Copy"), parent)
{
    byte1 = 1;
    byte2 = 11;
}

QString CCCopy::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Copy CC") + QString::number(getByte1()) +
                             QStringLiteral(" to CC") + QString::number(getByte2()));
}

void CCCopy::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList)
{
    if (!isControlChangeNumber(message, getByte1()))
        return;
    // The base walk never offers this copy back to us, so copying onto the
    // same number makes one copy, not an endless chain.
    midiMessage_t* copy = generated.take();
    // With the pool empty, no copy is made and the original is left as it is.
    if (!copy)
        return;
    // The copy keeps the original's channel and value and is appended at the end of the pass list,
    // after the original.
    copyMIDIMessage(message, copy);
    changeControlNumberTo(copy, getByte2());
    messageList->push_back(copy);
    _reportHandled();
}

// ---- Ignore CC --------------------------------------------------------------------------------

IgnoreCC::IgnoreCC(QObject* parent) : MIDIDataTransform(QStringLiteral("Ignore CC"), parent)
{
    byte1 = 7;
}

QString IgnoreCC::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Ignore CC") + QString::number(getByte1()));
}

void IgnoreCC::transformWhatYouCan(midiMessageList_t* messageList)
{
    const BYTE number = getByte1();
    // Only control changes with number byte1 are removed.
    if (_removeMessagesWhere(
            messageList, [number](midiMessage_t* m) { return isControlChangeNumber(m, number); }))
        _reportHandled();
}

// ---- Ignore All Controllers
// ----------------------------------------------------------------------

CCBlocker::CCBlocker(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Ignore All Controllers"), parent)
{
}

void CCBlocker::transformWhatYouCan(midiMessageList_t* messageList)
{
    if (_removeMessagesWhere(messageList,
                             [](midiMessage_t* m) { return isControlChangeMessage(m); }))
        _reportHandled();
}

// ---- Invert Pitch Change
// ---------------------------------------------------------------------------

PitchChangeInverter::PitchChangeInverter(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Invert Pitch Change"), parent)
{
}

void PitchChangeInverter::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    if (!isPitchBendMessage(message))
        return;
    // Mirrors the value within the 14-bit range: 0 becomes 16383, and the centre 8192 becomes
    // 8191.
    const int value = getPitchBendValue(message) & 0x3FFF;
    setPitchBendValue(message, pitchBendValue_t(16383 - value));
    _reportHandled();
}

// ---- Pitch Change To CC
// -----------------------------------------------------------------------------

PitchChangeToCC::PitchChangeToCC(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Pitch Change To CC"), parent)
{
    byte1 = 1;
}

QString PitchChangeToCC::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Pitch Change to CC") + QString::number(getByte1()));
}

void PitchChangeToCC::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList)
{
    if (isPitchBendMessage(message) &&
        _appendControlChange(generated.take(), messageList, getMIDIChannelIndex(message),
                             getByte1(), scaleDownPitchBendValue(getPitchBendValue(message))))
        _reportHandled();
}

// ---- Ignore Pitch Change
// ------------------------------------------------------------------------------

IgnorePitchChange::IgnorePitchChange(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Ignore Pitch Change"), parent)
{
}

void IgnorePitchChange::transformWhatYouCan(midiMessageList_t* messageList)
{
    if (_removeMessagesWhere(messageList, [](midiMessage_t* m) { return isPitchBendMessage(m); }))
        _reportHandled();
}

// ---- Channel Aftertouch To CC
// ------------------------------------------------------------------------

ChannelAftertouchToCC::ChannelAftertouchToCC(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Channel Aftertouch To CC"), parent)
{
    byte1 = 1;
}

QString ChannelAftertouchToCC::getDescriptionString()
{
    return _withBypassSuffix(QStringLiteral("Channel Aftertouch to CC") +
                             QString::number(getByte1()));
}

void ChannelAftertouchToCC::transformThisIfYouCan(midiMessage_t* message,
                                                  midiMessageList_t* messageList)
{
    if (isChannelAftertouchMessage(message) &&
        _appendControlChange(generated.take(), messageList, getMIDIChannelIndex(message),
                             getByte1(), getChannelAftertouchPressureValue(message)))
        _reportHandled();
}

// ---- Ignore Channel Aftertouch
// -------------------------------------------------------------------------

IgnoreChannelAftertouch::IgnoreChannelAftertouch(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Ignore Channel Aftertouch"), parent)
{
}

void IgnoreChannelAftertouch::transformWhatYouCan(midiMessageList_t* messageList)
{
    if (_removeMessagesWhere(messageList,
                             [](midiMessage_t* m) { return isChannelAftertouchMessage(m); }))
        _reportHandled();
}

// ---- Inspector
// ------------------------------------------------------------------------------------------

MessageInspector::MessageInspector(QObject* parent)
    : MIDIDataTransform(QStringLiteral("Inspector"), parent)
{
}

void MessageInspector::transformWhatYouCan(midiMessageList_t* messageList)
{
    // truncate() keeps the buffer when no copy of the last text is alive:
    // once it has grown to the longest text of a pass, writing the text
    // allocates nothing.
    mostRecentMessageDescriptions.truncate(0);
    for (midiMessage_t* message : *messageList) {
        // Descriptions are separated by newlines, with none after the last one.
        if (!mostRecentMessageDescriptions.isEmpty())
            mostRecentMessageDescriptions += u'\n';
        appendMessageDescription(mostRecentMessageDescriptions, message);
        // Reported once for each message in the pass.
        _reportHandled();
    }
    // With an empty list the text becomes empty and is still sent to any listener.
    if (isListenedTo<&MessageInspector::mostRecentMessageDescriptionsChangedTo>())
        emit mostRecentMessageDescriptionsChangedTo(mostRecentMessageDescriptions);
}

QString MessageInspector::getMostRecentMessageDescriptions() const
{
    RoutingLock::Locker locker;
    // The copy is made under RoutingLock. While it is alive, the next truncate() has to detach
    // instead of reusing the buffer.
    return mostRecentMessageDescriptions;
}
