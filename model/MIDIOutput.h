#pragma once

#include "midi/MIDITypes.h"
#include "midi/RoutedValue.h"
#include "model/BaseMIDIObject.h"
#include "model/OutputSoundingNotes.h"

#include <QList>
#include <QString>

#include <atomic>
#include <vector>

class MIDIPatchTarget;
class MIDIRoute;
class SetupReadBudget;

// One switchable output of an input: the value (or range) that makes it
// active, its active flag, its patches, to which it hands every message it
// receives, and the notes now sounding through it.
//
// Threads and locking (see docs/architecture.md): list and value changes run
// on the GUI thread and store under the routing lock, emitting afterwards.
// handleMIDIMessage and setActive(true) also run inside an engine pass (a
// receive thread, or the GUI thread for injection), with the routing lock
// held. The sounding-note tables are written by the engine and read by the
// GUI thread under the lock.
class MIDIOutput : public BaseMIDIObject
{
    Q_OBJECT

public:
    MIDIOutput(QString name, QObject* parent);
    // loadIndex: the output's position among the output elements of its
    // input (0 for the first), or -1 when it is not read as part of an input.
    MIDIOutput(const QDomElement& element, QObject* parent, int loadIndex);
    ~MIDIOutput() override;

    QString getObjTypeName() override;
    QDomElement toDomElement(QDomDocument& doc) override;
    void initFromDomElement(const QDomElement& elem) override;
    // Charges the output that initFromDomElement makes of the element, with
    // every patch it reads and all they hold, and the names.
    static void chargeElement(const QDomElement& elem, SetupReadBudget& budget);

    bool isActive() const;
    BYTE getMainActivationValue() const { return mainActivationValue; }
    BYTE getActivationRangeValue() const { return activationRangeValue; }
    bool hasColorLabel() const { return colorLabelIndex >= 0; }
    int getColorLabel() const { return colorLabelIndex; }
    MIDIRoute* getParentMIDIRoute() const;
    int getNumMIDIPatchTargets() const { return int(patches.size()); }
    MIDIPatchTarget* getMIDIPatchTargetAtIndex(int index) const { return patches.at(index); }
    bool hasMIDIPatchTarget(MIDIPatchTarget* patch) const { return patches.contains(patch); }
    int getIndexOfMIDIPatchTarget(MIDIPatchTarget* patch) const
    {
        return int(patches.indexOf(patch));
    }
    // GUI thread: copies taken under the lock, as the engine changes the
    // live record on other threads. Note numbers whatever their channel, in
    // the order they began to sound, repeats kept.
    std::vector<BYTE> getNotesSounding() const;
    // On any channel.
    bool isNoteSounding(BYTE note) const;
    bool isNoteSounding(BYTE channel, BYTE note) const;
    bool hasNotesSounding() const;
    // Any thread. Counts the messages this output handed to its patches:
    // the activity light blinks when it moves.
    quint32 getActivityCount() const { return activityCount.load(std::memory_order_relaxed); }
    // The velocity of the latest Note On of a sounding note; 0 when none.
    // By number alone: that of the channel where the number began to sound
    // last.
    BYTE getVelocityOfNoteSounding(BYTE note) const;
    BYTE getVelocityOfNoteSounding(BYTE channel, BYTE note) const;
    // Each channel's sounding note once, with its own velocity, in the order
    // they began to sound.
    std::vector<OutputSoundingNotes::Note> getSoundingNotes() const;
    // Whether the player's pedal, a controller of the channel as it
    // arrived, holds a hold pedal down here (not wholly up) through a patch,
    // whatever pedal the patch's chain made of it. GUI thread.
    bool isPedalDown(BYTE channel, BYTE controller) const;
    bool areAllPatchesMutedExcept(MIDIPatchTarget* patch) const;

    void setMainActivationValue(BYTE value);
    void setActivationRangeValue(BYTE value);
    void setColorLabel(int colorLabelIndex);
    void clearColorLabel();
    // Any thread: the engine calls it inside a pass for a switching message.
    void setActive(bool nowActive);

    // Routing lock held; a receive thread, or the GUI thread for injected
    // and delayed messages.
    void handleMIDIMessage(double timeStamp, midiMessage_t* message);

    void addMIDIPatchTarget(MIDIPatchTarget* patch);
    void removeMIDIPatchTarget(MIDIPatchTarget* patch, bool deleteIt);
    void removeMIDIPatchTargetsFrom(MIDIPatchTarget* patch, bool deleteIt);
    void moveMIDIPatchTargetToIndex(MIDIPatchTarget* patch, int newIndex);
    void replaceMIDIPatchTarget(MIDIPatchTarget* oldPatch, MIDIPatchTarget* newPatch);
    // The operations that make patches make none, and post why, when the
    // output, its input or its setup has no room for them (SetupCapacity):
    // they return null, and copyAllPatchesFrom stops at the first patch
    // that does not fit and returns how many it copied.
    MIDIPatchTarget* addNewCloneOfMIDIPatchTarget(MIDIPatchTarget* source);
    int copyAllPatchesFrom(MIDIOutput* source);
    MIDIPatchTarget* duplicateMIDIPatchTarget(MIDIPatchTarget* source);
    MIDIPatchTarget* createNewMIDIPatchTarget(bool requestNameEdit, const QString& portName);

    void setMuteStateOfAllPatchesTo(bool muted);
    void setMuteStateFromPatch(MIDIPatchTarget* patch, bool muted);
    void muteAllPatchesExcept(MIDIPatchTarget* patch);
    void clearColorLabelsForPatches(MIDIPatchTarget* from);
    void setColorLabelsForPatches(int colorLabelIndex, MIDIPatchTarget* from);
    void setAllMIDIOutputPortsTo(const QString& portName);
    // Returns the channel that would follow the last patch set.
    int setOutputPortAndIncrementChannelFrom(MIDIPatchTarget* from, const QString& portName,
                                             int channel);
    // -1 as old channel: any; as new channel: keep. Returns the patches
    // that matched, unchanged ones included.
    int rerouteOutputPort(const QString& oldPortName, int oldChannel, const QString& newPortName,
                          int newChannel);

signals:
    // receivedMIDIMessage and activeChangedTo may be emitted on a receive
    // thread: connect widgets to them queued. receivedMIDIMessage is emitted
    // only while something is connected; the activity light follows
    // getActivityCount() on the notices of LiveDisplayNotifier instead.
    void receivedMIDIMessage();
    void activeChangedTo(bool nowActive);
    void mainActivationValueChangedTo(int newActivationValue);
    void activationRangeValueChangedTo(int newActivationRangeValue);
    void midiPatchTargetAdded(MIDIPatchTarget* mpt);
    void midiPatchTargetRemoved(MIDIPatchTarget* mpt);
    void midiPatchTargetMovedTo(MIDIPatchTarget* mpt, int newIndex);
    void colorLabelCleared();
    void colorLabelChangedTo(int colorLabelIndex);

public slots:
    void setModified(bool modified) override;

private slots:
    void _mptModifiedChangedToSLOT(bool modified);

private:
    friend class MIDIRoute;
    friend class MIDIPatchTarget;

    // Routing lock held. The flag alone; true when it changed.
    bool _storeActive(bool nowActive);
    // Routing lock held: the input no longer hears the keys and pedals held
    // here, so the patches turn off what they started and let go of the
    // pedals they hold, and the table is emptied.
    void _leaveHeldNotes();
    void _trackNotes(midiMessage_t* message);
    // Routing lock held, in a pass of the input (any thread). Whether a
    // patch here may hold a pedal that the player's controller pressed, and
    // the controller's message to follow to them, as a key's release follows
    // its note.
    bool _followsPedal(BYTE channel, BYTE controller) const;
    void _followPedal(double timeStamp, midiMessage_t* message);
    // Routing lock held (any thread): switched away.
    void _letGoOfUnjudgedPedals();

    // What a pass reads is stored under the routing lock (RoutedValue).
    // `active` is also switched by passes: read under the lock everywhere.
    RoutedValue<bool> active{false};
    RoutedValue<BYTE> mainActivationValue{0};
    RoutedValue<BYTE> activationRangeValue{0};
    QList<MIDIPatchTarget*> patches;
    // By channel and note, so the input finds this output for the release of
    // each note it started.
    OutputSoundingNotes notesSounding;
    std::atomic<quint32> activityCount{0};
    int loadIndex = -1;
    int colorLabelIndex = -1;
    // Set under the routing lock while the patch list changes. The engine
    // waits for the lock instead of finding it set, so it only matters to a
    // pass on the thread making the change, which then still passes every
    // note-off on.
    RoutedValue<bool> patchListBusy{false};
};

// The next channel index: 0..14 give one more; 15, 127 (any) and anything
// else give 0.
BYTE channelAfter(BYTE channel);

// Appends each patch's element to parent, in list order.
void populatePatchTargetsElement(MIDIOutput* output, QDomDocument& doc, QDomElement& parent);
