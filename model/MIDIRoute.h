#pragma once

#include "midi/MIDITypes.h"
#include "midi/RoutedValue.h"
#include "model/BaseMIDIObject.h"
#include "model/ReceivedNoteStates.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVarLengthArray>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

class MIDIOutput;
class MIDIPatchTarget;
class MIDIPortInfo;
class MIDIPortIOManager;
class MIDIRouteInputMessageHandler;
class MIDIRoutingSetup;
class SetupReadBudget;

// One input of a setup: listens on one MIDI input port and one channel (or
// any channel) and holds the outputs, of which one is active. The input's
// activation method and specificity decide which incoming message switches
// the active output.
//
// Threads and locking (see docs/architecture.md): every change of state the
// engine reads (channel, activation fields, the output list, the active
// output) is stored under the routing lock on the GUI thread, and the change
// signals are emitted after the lock is released. The engine
// (_handleMIDIInputMessage) runs with the routing lock held: on the port's
// receive thread for port messages, on the GUI thread for injected ones.
// Values the engine writes (active output and flags) are read by the GUI
// thread through getters that take the lock. What the live displays show
// (activity, received notes, last controller and pitch-bend values) is
// recorded in atomics that the GUI thread reads without the lock, and
// announced through LiveDisplayNotifier. Port registration happens on the
// GUI thread outside the lock.
class MIDIRoute : public BaseMIDIObject
{
    Q_OBJECT

public:
    enum OutputActivationMethod
    {
        ActivationMethodKeyswitch = 0,
        ActivationMethodProgramChange = 1,
        ActivationMethodController = 2 // 2..121: CC0..CC119
    };
    enum OutputActivationSpecificity
    {
        OutputActivationValueSpecific = 0,
        OutputActivationValueRange = 1
    };

    MIDIRoute(QString portName, BYTE channel, QString name, QObject* parent);
    MIDIRoute(const QDomElement& element, QObject* parent);
    ~MIDIRoute() override;

    QString getObjTypeName() override;
    QDomElement toDomElement(QDomDocument& doc) override;
    void initFromDomElement(const QDomElement& elem) override;
    // Charges the input that initFromDomElement makes of the element, with
    // every output it reads and all they hold, and the names.
    static void chargeElement(const QDomElement& elem, SetupReadBudget& budget);

    QString getMIDIInputPortName() const { return inputPortName; }
    BYTE getMIDIChannel() const { return channel; }
    bool isSpecificMIDIChannel() const { return channel != AnyMIDIChannel; }
    int getOutputActivationMethod() const { return activationMethod; }
    bool isActivationMethodKeyswitch() const;
    bool isActivationMethodProgramChange() const;
    bool isActivationMethodController() const;
    BYTE getActivationControllerNumber() const;
    int getOutputActivationSpecificity() const { return activationSpecificity; }
    bool isOutputActivationValueSpecific() const;
    bool isOutputActivationValueRange() const;
    bool hasColorLabel() const { return colorLabelIndex >= 0; }
    int getColorLabel() const { return colorLabelIndex; }
    bool isActive() const;
    MIDIOutput* getActiveMIDIOutput() const;
    int getNumMIDIOutputs() const { return int(outputs.size()); }
    MIDIOutput* getMIDIOutputAtIndex(int index) const { return outputs.at(index); }
    bool hasMIDIOutput(MIDIOutput* output) const { return outputs.contains(output); }
    int getIndexOfMIDIOutput(MIDIOutput* output) const { return int(outputs.indexOf(output)); }
    // Null once the input has been taken out of its setup.
    MIDIRoutingSetup* getParentRoutingSetup() const;
    // GUI thread. False once the input has left its setup (taken out of it,
    // or its setup given up), which turned off every note it had started;
    // true again when it is added back.
    bool isReceiving() const { return receiving; }
    // Any thread. 0 for a controller never received on this input.
    BYTE getLastCCValue(BYTE ccNum) const;
    pitchBendValue_t getLastPitchBendValue() const;
    // Any thread. Counts the messages that passed the channel filter,
    // received or injected: the activity light blinks when it moves.
    quint32 getActivityCount() const { return activityCount.load(std::memory_order_relaxed); }
    // Any thread. The notes received or injected, as the latest message
    // left each one; the keyboard panel shows them.
    const ReceivedNoteStates& getReceivedNotes() const { return receivedNotes; }
    QString getTextualDescriptionOfOutput(MIDIOutput* output) const;
    QString getTextualDescriptionOfOutputs() const;

    // False when the port is missing and a substitute was taken (with a
    // warning or an error posted).
    bool setMIDIInputPortName(QString portName);
    void setMIDIChannel(BYTE newChannel);
    // A port and a channel chosen together, applied as one change: no
    // message passes with the new port and the old channel or the reverse.
    // False as for setMIDIInputPortName.
    bool setMIDIInputPortNameAndChannel(QString portName, BYTE newChannel);
    void setOutputActivationMethod(int method);
    void setOutputActivationSpecificity(int specificity);
    void setColorLabel(int colorLabelIndex);
    void clearColorLabel();
    // Only the setup calls this (its active input). Any thread.
    void setActive(bool nowActive);
    // Only MIDIOutput::setActive(true) calls this. Any thread.
    void setActiveMIDIOutput(MIDIOutput* output);

    void addMIDIOutput(MIDIOutput* output);
    void removeMIDIOutput(MIDIOutput* output, bool deleteIt);
    void removeMIDIOutputsFrom(MIDIOutput* output, bool deleteIt);
    void moveMIDIOutputToIndex(MIDIOutput* output, int newIndex);
    // Null, with the reason posted, when the input or its setup has no room
    // for what they make (SetupCapacity).
    MIDIOutput* duplicateMIDIOutput(MIDIOutput* source);
    MIDIOutput* createNewMIDIOutput(bool requestNameEdit);
    MIDIOutput* activateNextMIDIOutput();
    MIDIOutput* activatePreviousMIDIOutput();

    void showInnardsOfAllOutputs(bool show);
    void showInnardsOfActiveOutput(bool show);
    void clearColorLabelsForOutputs(MIDIOutput* from);
    void setColorLabelsForOutputs(int colorLabelIndex, MIDIOutput* from);
    void setAllMIDIOutputPortsTo(const QString& portName);
    void setOutputPortAndIncrementChannelFrom(MIDIOutput* output, MIDIPatchTarget* patch,
                                              const QString& portName, int channel);
    int rerouteOutputPort(const QString& oldPortName, int oldChannel, const QString& newPortName,
                          int newChannel);

    // Injection: run one message through this input on the calling thread
    // (the GUI thread: on-screen keyboard and sliders), as if it had come
    // from the port, with the input's channel (channel index 0 for an input
    // on any channel).
    void injectNoteOnMessage(BYTE note, BYTE velocity);
    void injectNoteOffMessage(BYTE note);
    void injectControllerMessage(BYTE ccNum, BYTE ccVal);
    void injectPitchBendMessage(pitchBendValue_t pbVal);
    void injectMessage(midiMessage_t* message);

signals:
    // The received signals, activeChangedTo and activeMIDIOutputChangedTo may
    // be emitted on a receive thread: connect widgets to them queued. The
    // received signals are emitted only while something is connected; the
    // program's own displays follow the recorded state instead (one notice
    // per event-loop turn, not one queued event per message).
    void receivedMIDIInput();
    void receivedNoteOn(int noteNum, int velocity);
    void receivedNoteOff(int noteNum);
    void receivedControlMessage(int ccNum, int ccVal);
    void receivedPitchBendMessage(int pbVal);
    void midiPortNameChangedTo(QString newPortName);
    void midiChannelChangedTo(BYTE newChannel);
    void outputActivationMethodChangedTo(int outputActMethod);
    void outputActivationSpecificityChangedTo(int actSpecificity);
    void midiOutputAdded(MIDIOutput* midiOutput);
    void midiOutputRemoved(MIDIOutput* midiOutput);
    void midiOutputMovedTo(MIDIOutput* midiOutput, int newIndex);
    void activeMIDIOutputChangedTo(MIDIOutput* outputNowActive);
    void MIDIOutputNameChanged(MIDIOutput* output);
    void activeChangedTo(bool nowActive);
    void outputValueOrRangeChanged(MIDIOutput* midiOutput);
    void colorLabelCleared();
    void colorLabelChangedTo(int colorLabelIndex);

public slots:
    void setModified(bool modified) override;

private slots:
    void _midiOutputModifiedChangedToSLOT(bool modified);
    void _midiOutputNameChangedSLOT();
    void _midiOutputMainValueChangedToSLOT(int newMainValue);
    void _midiOutputValeRangeChangedToSLOT(int newValueRange);

private:
    friend class MIDIRouteInputMessageHandler;
    friend class MIDIRoutingSetup;
    friend class MIDIOutput;

    void _init(BYTE initialChannel);

    // The engine. Routing lock held; receive thread or GUI thread.
    void _handleMIDIInputMessage(double timeStamp, midiMessage_t* message);
    bool _canThisMessageCauseAnOutputActivationChange(midiMessage_t* message) const;
    // Step 5 for a Control Change: consumed when it switched outputs.
    void _forwardControlChange(double timeStamp, midiMessage_t* message, bool consumed);
    void _setActivationMessageTypeFromActivationMethod();
    void _setInjectionMessageMIDIChannel();
    void _deliverInjectionMessage();

    // Routing lock held. Stores the output as the active one and clears the
    // active flag of every other output; returns false when it already was
    // the active output. The outputs whose flag changed are appended to
    // deactivated, for _emitActiveMIDIOutputChange once the lock is gone.
    // Inline room: a switching message runs this on the receive thread,
    // where it must not allocate (normally one output was active).
    using DeactivatedOutputs = QVarLengthArray<MIDIOutput*, 4>;
    bool _storeActiveMIDIOutput(MIDIOutput* output, DeactivatedOutputs& deactivated);
    void _emitActiveMIDIOutputChange(MIDIOutput* output, const DeactivatedOutputs& deactivated);
    // Routing lock held: stores the flag, true when it changed.
    bool _storeActive(bool nowActive);

    // Routing lock held: every output turns off what its patches started,
    // and the received notes show released, since this input no longer
    // hears the keys that would end them.
    void _leaveHeldNotes();

    // GUI thread, routing lock not held.
    bool _setPortAndChannel(const QString& portName, std::optional<BYTE> newChannel);
    // Starting runs the activation steps kept meanwhile, in order.
    void _startReceiving();
    void _stopReceiving();
    // GUI thread, routing lock held, while the input does not receive: the
    // patch's activation steps (its initializers) wait for _startReceiving.
    void _keepActivationStepsOf(MIDIPatchTarget* patch);

    // What a pass reads is stored under the routing lock (RoutedValue).
    QString inputPortName;
    RoutedValue<BYTE> channel{0};
    RoutedValue<int> activationMethod{ActivationMethodKeyswitch};
    RoutedValue<BYTE> activationMessageType{0x90};
    RoutedValue<int> activationSpecificity{OutputActivationValueSpecific};
    int colorLabelIndex = -1;
    MIDIRouteInputMessageHandler* inputHandler = nullptr;
    // Also switched by passes: read under the lock on every thread.
    RoutedValue<MIDIOutput*> activeOutput{nullptr};
    RoutedValue<bool> active{false};
    MIDIPortIOManager* portManager = nullptr;
    MIDIPortInfo* portDirectory = nullptr;
    // Written by the engine, read by displays on the GUI thread without the
    // lock. A fixed table rather than a map, so the receive path never
    // allocates.
    std::atomic<pitchBendValue_t> lastPitchBendValue{8192};
    std::array<std::atomic<BYTE>, 128> lastCCValues{};
    std::atomic<quint32> activityCount{0};
    ReceivedNoteStates receivedNotes;
    midiMessage_t injectionMessage;
    QList<MIDIOutput*> outputs;

    // The setup whose list holds this input; set and cleared under the
    // routing lock by the setup, read by the engine. Null while detached.
    RoutedValue<MIDIRoutingSetup*> owningSetup{nullptr};
    // Whether the handler is registered for inputPortName. An input receives
    // from construction until it is taken out of its setup; one read from a
    // file from when its setup takes it in (when that setup becomes current,
    // if it holds its routing until then). Written on the GUI thread under
    // the routing lock, so a pass may read it under the lock.
    RoutedValue<bool> receiving{false};
    // Routing lock held: the patches whose activation steps came due while
    // the input did not receive, in order.
    std::vector<QPointer<MIDIPatchTarget>> keptActivationSteps;
};

// The next 7-bit value: value + 1 for 0..126, 0 for 127 (and above).
BYTE valueNumberAfter(BYTE value);
