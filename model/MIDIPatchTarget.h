#pragma once

#include "midi/MIDITypes.h"
#include "midi/RoutedValue.h"
#include "model/BaseMIDIObject.h"
#include "model/PatchPedals.h"
#include "model/PatchSoundingNotes.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class MIDIDataTransform;
class MIDIOutput;
class MIDIPatchInitializer;
class MIDIPortInfo;
class MIDIPortIOManager;
class SetupReadBudget;

// One patch of an output: sends everything that reaches its output to one
// output port and channel, through its mute, delay and transform chain, and
// sends its initializers' messages when its output becomes active.
//
// Threads and locking (see docs/architecture.md):
//  - Every change (mute, port, channel, delay, colour, both lists) runs on
//    the GUI thread, stores under the routing lock and emits afterwards. Port
//    registration happens outside the lock.
//  - handleMIDIMessage, performNeededActivationSteps: routing lock held, on a
//    receive thread (port messages) or on the GUI thread (injection).
//  - Delayed messages, initializer edits and the note-offs on muting are sent
//    from the GUI thread, which takes the routing lock for them.
//  - Lock order: routing lock -> delayQueueMutex -> messageMutex. Sends run
//    under the routing lock.
//
// A patch never leaves sounding a note that it started, nor holds a hold
// pedal down where it no longer plays: it keeps what it sent
// (PatchSoundingNotes, PatchPedals), a key's release ends what it started
// whatever changed meanwhile, the player's pedal lets go of what it pressed
// as the patch's own chain judges it, also after a switch, and muting, a
// port or channel change and leaving the routing turn off exactly what
// sounds and let go of what it holds. Its messages leave in the order they
// came, also when the delay is lowered while some wait.
class MIDIPatchTarget : public BaseMIDIObject
{
    Q_OBJECT

public:
    enum MessageDelayType
    {
        ConstantDelay = 0,
        RandomDelay = 1
    };

    // The longest delay a patch takes; longer ones are clamped.
    static constexpr int MaxMessageDelayInMillisecs = 500;

    MIDIPatchTarget(QString portName, BYTE channel, QString name, QObject* parent);
    MIDIPatchTarget(const QDomElement& element, QObject* parent);
    ~MIDIPatchTarget() override;

    QString getObjTypeName() override;
    QDomElement toDomElement(QDomDocument& doc) override;
    void initFromDomElement(const QDomElement& elem) override;
    // Charges the patch that initFromDomElement makes of the element, with
    // its initializers (those older files kept in its attributes too) and
    // transforms, and the names.
    static void chargeElement(const QDomElement& elem, SetupReadBudget& budget);

    bool isMuted() const { return muted; }
    QString getMIDIOutputPortName() const { return outputPortName; }
    bool isConnectedToMIDIPort() const { return !outputPortName->isEmpty(); }
    BYTE getMIDIChannel() const { return channel; }
    bool isSpecificMIDIChannel() const { return channel != AnyMIDIChannel; }
    int getMessageDelayInMillisecs() const { return messageDelay; }
    bool hasMessageDelay() const { return messageDelay >= 1; }
    int getMessageDelayType() const { return messageDelayType; }
    bool isMessageDelayRandom() const { return messageDelayType == RandomDelay; }
    bool isMessageDelayConstant() const { return messageDelayType == ConstantDelay; }
    int getColorLabel() const { return colorLabelIndex; }
    bool hasColorLabel() const { return colorLabelIndex >= 0; }
    MIDIOutput* getParentMIDIOutput() const;

    int getNumMIDIPatchInitializers() const { return int(initializers.size()); }
    MIDIPatchInitializer* getMIDIPatchInitializerAtIndex(int index) const
    {
        return initializers.at(index);
    }
    bool hasMIDIPatchInitializer(MIDIPatchInitializer* mpi) const
    {
        return initializers.contains(mpi);
    }
    int getIndexOfMIDIPatchInitializer(MIDIPatchInitializer* mpi) const
    {
        return int(initializers.indexOf(mpi));
    }
    bool hasAnyMIDIPatchInitializers() const { return !initializers.isEmpty(); }
    bool areAnyActivationStepsRequired() const { return !initializers.isEmpty(); }
    MIDIPatchInitializer* getFirstMIDIPatchInitializerOfType(const QString& typeName) const;

    int getNumMIDIDataTransforms() const { return int(transforms.size()); }
    MIDIDataTransform* getMIDIDataTransformAtIndex(int index) const { return transforms.at(index); }
    bool hasMIDIDataTransform(MIDIDataTransform* mdt) const { return transforms.contains(mdt); }
    int getIndexOfMIDIDataTransform(MIDIDataTransform* mdt) const
    {
        return int(transforms.indexOf(mdt));
    }
    bool hasAnyMIDIDataTransforms() const { return !transforms.isEmpty(); }

    void setMuted(bool nowMuted);
    void muteToggle();
    // False when the port is missing and a substitute was taken (with a
    // warning or an error posted).
    bool setMIDIOutputPortName(QString portName);
    void setMIDIChannel(BYTE newChannel);
    // A port and a channel chosen together, applied as one change: no
    // message leaves on the new port with the old channel or on the old port
    // with the new one. The notes sounding on the old port are turned off
    // there, as for a port change alone. False as for setMIDIOutputPortName.
    bool setMIDIOutputPortNameAndChannel(QString portName, BYTE newChannel);
    // Clamped to 0..MaxMessageDelayInMillisecs.
    void setMessageDelayInMillisecs(int delay);
    void setMessageDelayType(int delayType);
    void chooseNextMessageDelayType();
    void setColorLabel(int colorLabelIndex);
    void clearColorLabel();

    void addMIDIPatchInitializer(MIDIPatchInitializer* mpi);
    void removeMIDIPatchInitializer(MIDIPatchInitializer* mpi, bool deleteIt);
    void removeAllMIDIPatchInitializers(bool deleteThem);
    void removeMIDIPatchInitializersFrom(MIDIPatchInitializer* mpi, bool deleteThem);
    void moveMIDIPatchInitializerToIndex(MIDIPatchInitializer* mpi, int newIndex);
    // Null, with the error "Invalid initializer: <name>" posted, for a type
    // name that no registry entry carries; null, with the reason posted,
    // when the patch, its input or its setup has no room (SetupCapacity).
    MIDIPatchInitializer* createNewMIDIPatchInitializer(const QString& typeName);

    void addMIDIDataTransform(MIDIDataTransform* mdt);
    void removeMIDIDataTransform(MIDIDataTransform* mdt, bool deleteIt);
    void removeAllMIDIDataTransforms(bool deleteThem);
    void removeMIDIDataTransformsFrom(MIDIDataTransform* mdt, bool deleteThem);
    void moveMIDIDataTransformToIndex(MIDIDataTransform* mdt, int newIndex);
    // Null, with the error "Invalid transform: <name>" posted, for a type
    // name that no registry entry carries; null, with the reason posted,
    // when the patch, its input or its setup has no room (SetupCapacity).
    MIDIDataTransform* createNewMIDIDataTransform(const QString& typeName);
    void setBypassStateForTransforms(bool bypass, MIDIDataTransform* from);

    // The engine. Routing lock held; a receive thread, or the GUI thread for
    // injected messages.
    void handleMIDIMessage(double timeStamp, midiMessage_t* message);
    // Routing lock held; whichever thread activates the output.
    void performNeededActivationSteps();

    // The notes this patch has sent and not yet ended (a copy taken under the
    // routing lock). GUI thread.
    std::vector<PatchSoundingNotes::Note> getSentNotesSounding() const;
    // Whether this patch still holds a hold pedal on its port (left it not
    // wholly up there). GUI thread.
    bool hasSentPedalsDown() const;

signals:
    void mutedChangedTo(bool muted);
    void colorLabelCleared();
    void colorLabelChangedTo(int colorLabelIndex);
    // Emitted inside engine passes, possibly on a receive thread.
    void receivedMIDIMessage();
    void midiPortNameChangedTo(QString newPortName);
    void midiChannelChangedTo(BYTE newChannel);
    void messageDelayChangedTo(int newDelay);
    void messageDelayTypeChangedTo(int newDelayType);
    void midiDataTransformAdded(MIDIDataTransform* mdt);
    void midiDataTransformRemoved(MIDIDataTransform* mdt);
    void midiDataTransformMovedTo(MIDIDataTransform* mdt, int newIndex);
    void midiPatchInitializerAdded(MIDIPatchInitializer* mpi);
    void midiPatchInitializerRemoved(MIDIPatchInitializer* mpi);
    void midiPatchInitializerMovedTo(MIDIPatchInitializer* mpi, int newIndex);
    // One per queued message; carries the timer start to the GUI thread.
    void _doDelayedMessageHandling();

public slots:
    void setModified(bool modified) override;

private slots:
    void _doDelayedMessageTimerSLOT();
    bool _processMessageFromDelayedQueueSLOT();
    void _mdtModifiedChangedToSLOT(bool modified);
    void _mpiModifiedChangedToSLOT(bool modified);
    void _mpiMessageDeliveryReqSLOT(midiMessage_t* message);

private:
    friend class MIDIOutput;
    friend class MIDIRoute;

    void _init(BYTE initialChannel);
    void _connectDelayedMessageHandling();
    void _handleMIDIMessageNow(double timeStamp, midiMessage_t* message,
                               PatchPedals::Pass how = PatchPedals::Pass::Play);
    void _handleMIDIMessageLater(double timeStamp, midiMessage_t* message, PatchPedals::Pass how);
    // Routing lock held, in a pass of the input (any thread): a controller
    // of the player that the output no longer plays, to let go of the hold
    // pedals it pressed here once the chain lets them up.
    bool _followsPedal(BYTE channel, BYTE controller) const;
    void _followPedal(double timeStamp, midiMessage_t* message);
    // Routing lock held (any thread): the output was switched away, so the
    // holds no player's pedal judges are let go.
    void _letGoOfUnjudgedPedals();
    // Routing lock held (from setMuted): drops the queued Note Ons and turns
    // off the notes sounding, keeping their keys' releases.
    void _turnOffAnySoundingNotes();
    enum class HeldNotes
    {
        Mute,       // queued Note Ons dropped; the keys' releases still pass
        PortChange, // only the sounding notes, before the port changes
        Forget      // queued Note Ons dropped; no release will come here
    };
    // Routing lock held. Turns off every note the patch sent and has not
    // ended, on the port and channel where it sounds, and lifts the hold
    // pedals it holds.
    void _turnOffHeldNotes(HeldNotes why);
    // GUI thread, routing lock held: lets go of every hold pedal, the
    // instrument told what it holds now after the burst's Note Offs.
    void _letGoOfPedals();
    // Routing lock held: the output's input stopped hearing the keys that
    // would end this patch's notes (removal, another port or channel).
    void _leaveRouting();
    // Routing lock held. Sends one message to the patch's port (of a pass,
    // or its own, with NoKey) and records what it starts or ends: notes and
    // hold pedals.
    void _sendAndTrack(midiMessage_t* message, PatchSoundingNotes::Key key);
    void _sendNoteOff(int port, BYTE channel, BYTE note);
    // The instrument's pedal now stands at value there.
    void _sendPedalValue(BYTE channel, BYTE controller, BYTE value);
    // Routing lock held. Gives sendBuffer the patch's channel (channel index
    // 0 for a patch on any channel) and sends it.
    void _sendBufferOnPatchChannel();
    BYTE _channelForOwnMessages() const;

    // GUI thread, routing lock not held. Sets the port, and the channel when
    // one is given, in one locked step, between registering with the new
    // port and giving up the old one.
    bool _setPortAndChannel(const QString& portName, std::optional<BYTE> newChannel);
    QString _findSuitableReplacementOutputPortNameFor(const QString& missingPortName);
    void _startUsingPort();
    void _stopUsingPort();
    // Each child element below the first container element names a kind,
    // which create makes (with this patch as parent); the object reads its
    // element and is added. An unknown kind is skipped with invalidText and
    // its name posted.
    template <typename Item>
    void _readChildrenFromElement(const QDomElement& elem, const QString& containerTag,
                                  const QString& childTag,
                                  Item* (*create)(const QString&, QObject*),
                                  const QString& invalidText, void (MIDIPatchTarget::*add)(Item*));
    // What the initializer list and the transform chain share. GUI thread.
    // Takes the item out under the routing lock and announces it through
    // removed; the item loses its connections to this patch and its parent.
    template <typename Item>
    void _removeChild(QList<Item*>& list, Item* item, bool deleteIt,
                      void (MIDIPatchTarget::*removed)(Item*));
    // Null, with invalidText and the type name posted as an error, for a
    // type name that create does not know; otherwise the new item, added.
    template <typename Item>
    Item* _createNewChild(const QString& typeName, Item* (*create)(const QString&, QObject*),
                          const QString& invalidText, void (MIDIPatchTarget::*add)(Item*));

    // What a pass reads is stored under the routing lock (RoutedValue).
    RoutedValue<bool> muted{false};
    RoutedValue<QString> outputPortName;
    RoutedValue<int> outputPortIndex{-1};
    RoutedValue<BYTE> channel{0};
    int colorLabelIndex = -1;
    RoutedValue<int> messageDelay{0};
    RoutedValue<int> messageDelayType{ConstantDelay};
    MIDIPortIOManager* portManager = nullptr;
    MIDIPortInfo* portDirectory = nullptr;
    midiMessage_t workMessage;
    QMutex messageMutex;
    QList<MIDIDataTransform*> transforms;
    QList<MIDIPatchInitializer*> initializers;
    std::vector<midiMessage_t*> messageList;
    QMutex delayQueueMutex;
    // Entries emptied by a mute or by leaving the routing stay in place, so
    // every timer still finds its message or passes on to the next one.
    struct WaitingMessage
    {
        midiMessage_t message;
        PatchPedals::Pass how;
    };
    std::deque<WaitingMessage> delayQueue;
    // Whether a waiting message may press a hold pedal when it is played.
    static bool _mayPress(const WaitingMessage& waiting);
    // The queue's messages that are not emptied: while there are any, new
    // messages queue behind them whatever the delay, so none overtakes.
    int liveQueuedMessages = 0;
    // The queue's controllers that are to be played: each may press a hold
    // pedal by the time the player's release of it gets here.
    int queuedPressingControllers = 0;
    // Routing lock held for every use.
    PatchSoundingNotes sentNotes;
    // On outputPortIndex: a port change lets go of them before the port
    // changes.
    PatchPedals pedals;
    midiMessage_t turnOffMessage;
    // For the sends outside the immediate path (initializers, note-offs), so
    // they never share workMessage with it.
    midiMessage_t sendBuffer;
    // GUI thread: whether the patch holds a requirement for its port. A
    // patch holds one from construction until it is taken out of its output.
    bool usingPort = false;
};
