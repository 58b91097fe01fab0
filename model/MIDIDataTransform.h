#pragma once

#include "midi/MIDITypes.h"
#include "model/BaseMIDIObject.h"

#include <QPoint>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class GeneratedMessagePool;
class MIDIOutput;
class MIDIPatchTarget;

// The messages of one pass through a patch's transform chain: first the
// patch's copy of the incoming message, then whatever the transforms leave
// there. The patch sends it last first and clears it (keeping its capacity).
typedef std::vector<midiMessage_t*> midiMessageList_t;

// Base of every transform kind. A transform sits in one patch's chain; for
// each message the patch hands every transform that is not bypassed the pass
// list, and the transform changes, removes or appends messages there.
//
// It holds the bypass flag, five generic parameters whose meaning the kind
// fixes, a 128-entry value map and the last position of its editor dialog.
// A kind that generates messages holds a GeneratedMessagePool for them.
//
// Threads and locking:
//  - A pass (transformWhatYouCan and what it calls) runs on a receive thread,
//    or on the GUI thread for delayed and injected messages, always with the
//    routing lock held by the engine. What the editors show of it (activity,
//    the last value, the kinds' own received notes) is recorded in atomics
//    that the GUI thread reads without the lock, and announced through
//    LiveDisplayNotifier, once per event-loop turn. The signals raised there
//    (handledAMessage, lastValueReceived and the kinds' own) are emitted only
//    while something is connected, and reach widgets only queued.
//  - Setters, map operations, loading and the editor position belong to the
//    GUI thread. They store under the routing lock, release it, then mark the
//    object modified and emit, so no slot ever runs under the lock here.
//  - The parameters are atomics: a getter on the GUI thread never races with
//    a pass that writes one (Velocity From CC stores the last controller
//    value in byte2).
class MIDIDataTransform : public BaseMIDIObject
{
    Q_OBJECT

public:
    MIDIDataTransform(QString typeName, QObject* parent);
    ~MIDIDataTransform() override;

    QString getObjTypeName() override;
    QDomElement toDomElement(QDomDocument& doc) override;
    void initFromDomElement(const QDomElement& elem) override;

    // False for the kinds that have nothing to edit.
    virtual bool hasEditableParameters();
    // The name, plus " (bypassed)" while bypassed; kinds with parameters
    // describe themselves.
    virtual QString getDescriptionString();

    // Pass (routing lock held). The base walk offers each entry of the list,
    // re-reading its size before every step, to transformThisIfYouCan, except
    // the messages this transform generated in this pass: a transform never
    // feeds on its own output, so a CC Copy onto its own number ends. Kinds
    // that remove messages walk the list themselves.
    virtual void transformWhatYouCan(midiMessageList_t* messageList);
    // Pass (routing lock held). Changes one message in place or appends a
    // generated one; the base does nothing.
    virtual void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* messageList);

    bool isBypassed() const { return bypassed.load(std::memory_order_relaxed); }
    BYTE getByte1() const { return byte1.load(std::memory_order_relaxed); }
    BYTE getByte2() const { return byte2.load(std::memory_order_relaxed); }
    BYTE getByte3() const { return byte3.load(std::memory_order_relaxed); }
    int getInt1() const { return int1.load(std::memory_order_relaxed); }
    int getInt2() const { return int2.load(std::memory_order_relaxed); }

    // 0 for an index above 127.
    BYTE getMapValueAt(BYTE index) const;
    // 128 characters; character i has the code point of entry i (control
    // characters and U+0000 included).
    QString getMapValuesAsString() const;

    // Any thread. Counts the messages this transform acted on (what
    // handledAMessage reports): the editor's activity light blinks when it
    // moves.
    quint32 getActivityCount() const { return activityCount.load(std::memory_order_relaxed); }
    // Any thread. The input value the kind last mapped (what
    // lastValueReceived reports), -1 until one is.
    int getLastValueReceived() const { return lastValueOf(getLastValueReport()); }
    // Any thread. The last value and how many came, in one word, so a
    // display tells a value mapped again from no news: 0 until a value is
    // mapped; lastValueOf() takes the value out.
    quint32 getLastValueReport() const { return lastValueReport.load(std::memory_order_relaxed); }
    static int lastValueOf(quint32 report) { return report == 0 ? -1 : int(report & 0xFF); }

    bool hasEditorPosition() const { return editorPositionValid; }
    QPoint getEditorPosition() const { return editorPosition; } // (-1, -1) until set

    // The QObject parent when it is a patch, and that patch's output; null
    // otherwise.
    MIDIPatchTarget* getParentMIDIPatchTarget() const;
    MIDIOutput* getParentMIDIOutput() const;

    // Both at most 127: stores the entry even when equal, marks the transform
    // modified and emits mapValueChangedTo; otherwise nothing.
    void setMapValueAt(BYTE index, BYTE value);
    // Character i (i < 128, i < length) as Latin-1: 0..127 becomes entry i, a
    // higher code leaves entry i as it is, a character above U+00FF sets 0.
    // Entries past the string's end keep their values.
    void setMapValuesFromString(const QString& mapString);
    // Neither marks the transform modified nor emits.
    void setEditorPosition(const QPoint& position);

public slots:
    void toggleBypass();
    void setBypassed(bool bypass);
    // Values above 127 and unchanged values are ignored.
    void setByte1(BYTE newVal);
    void setByte2(BYTE newVal);
    void setByte3(BYTE newVal);
    void setInt1(int newVal);
    void setInt2(int newVal);

    // Whole-map operations: all 128 entries change in one step under the
    // lock (a pass never sees half a map), then the transform is marked
    // modified and mapValueChangedTo is emitted for every index, 0 to 127,
    // changed or not.
    void setMappingToDefault();    // entry i = i
    void setMappingToSineRampUp(); // entry i = floor(127 sin(i pi / 254))
    void reverseMapping();         // entry i = former entry 127 - i
    void invertMapping();          // entry i = 127 - entry i
    void setAllMappingValuesToMax();
    void setAllMappingValuesToMin();

    // The map on the clipboard as the 128-byte value-map payload, and back.
    // Pasting anything else changes nothing.
    void copyValueMapToClipboard();
    void pasteValueMapFromClipboard();

signals:
    void bypassChangedTo(bool bypassed);
    void byte1ValueChangedTo(BYTE newVal);
    void byte2ValueChangedTo(BYTE newVal);
    void byte3ValueChangedTo(BYTE newVal);
    void int1ValueChangedTo(int newVal);
    void int2ValueChangedTo(int newVal);
    void mapValueChangedTo(BYTE index, BYTE newValue);
    // Raised during a pass, on the thread running it.
    void handledAMessage();
    void lastValueReceived(unsigned char lastVal);

protected:
    // Pass only: record for the editors and ask for their notice, then raise
    // handledAMessage and lastValueReceived when something listens to them
    // (an emission nobody hears costs more than the pass).
    void _reportHandled();
    void _reportLastValue(unsigned char lastVal);

    // The description followed by " (bypassed)" while bypassed.
    QString _withBypassSuffix(const QString& description) const;

    // Called under the routing lock when the bypass flag changes. While
    // bypassed a transform sees no messages, so whatever it remembers about
    // held notes no longer matches what the instrument heard; kinds that
    // pair Note Offs with Note Ons forget here.
    virtual void _bypassStateChanged() {}

    // Called by the patch, routing lock held, when the keys that hold notes
    // now can no longer be heard (its input moved to another port or
    // channel, or it left the routing): their releases will not come. Kinds
    // that show the notes they received show them released.
    virtual void _patchLeftRouting() {}

    // Kinds' constructors store defaults directly (no signal, not modified);
    // a pass may store into them too (Velocity From CC).
    std::atomic<bool> bypassed{false};
    std::atomic<BYTE> byte1{0};
    std::atomic<BYTE> byte2{0};
    std::atomic<BYTE> byte3{0};
    std::atomic<int> int1{0};
    std::atomic<int> int2{0};
    // Written on the GUI thread under the routing lock; read by passes.
    std::array<BYTE, 128> valueMap{};

private:
    // On a change: store under the routing lock, then mark modified and emit.
    template <typename T>
    void _setParameter(std::atomic<T>& field, T newVal,
                       void (MIDIDataTransform::*changedSignal)(T));
    // The same for values 0..127; others are ignored.
    void _setByte(std::atomic<BYTE>& field, BYTE newVal,
                  void (MIDIDataTransform::*changedSignal)(BYTE));
    // Stores every entry whose value is 0..127 (others are kept), then marks
    // modified and emits for each stored index in order.
    void _storeMapValues(const std::array<int, 128>& values);

    std::atomic<quint32> activityCount{0};
    // (number of values mapped << 8) | the last value; the count wraps
    // within 24 bits and skips the 0 that means "none".
    std::atomic<quint32> lastValueReport{0};
    // The pool of a kind that generates messages (a member of the kind,
    // which makes itself known here); null for the others.
    friend class GeneratedMessagePool;
    friend class MIDIPatchTarget;
    GeneratedMessagePool* generatedMessages = nullptr;
    bool editorPositionValid = false;
    QPoint editorPosition{-1, -1};
};
