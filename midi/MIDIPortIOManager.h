#ifndef PLEXWYN_MIDI_MIDIPORTIOMANAGER_H
#define PLEXWYN_MIDI_MIDIPORTIOMANAGER_H

#include "midi/JackClientKeeper.h"
#include "midi/MIDITypes.h"
#include "midi/QueuedTurnOffs.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class MIDIInputMessageHandler;
class MIDIPatchTarget; // registered as the owner of an output requirement only
class MIDIPortClient;
class MIDIPortInfo;

// Where MIDI enters and leaves the program. A port is opened on its first
// registration and closed on its last: inputs register a handler for their
// input port, patches register themselves for their output port. Port names
// and indexes are the directory's. Under JACK the program's own clients
// (JackMIDIClient) carry the ports; under the other systems RtMidi's, with
// the API MIDIPortInfo chose (RtMidiPortClient).
//
// Table changes do not suspend I/O: the handler tables and the output slots
// change under the routing lock, which every
// delivery holds, so a delivery sees a table either before or after a change
// and MIDI on other ports, note-offs included, keeps flowing while a port
// opens or closes. suspendIO stays for callers that want everything silent.
//
// Under JACK the slow work is done away from the GUI thread
// (JackClientKeeper): a port opens on a client made beforehand, and an
// output that closes first passes on what it was sent (the turn-off that
// precedes a close above all) and then closes there; wanted again
// meanwhile, it is taken back as it is. When the JACK server goes away the
// musician is told once (a warning); the ports stay recorded as ports that
// failed, and no port opens again in this run, also once the server is back
// (JackServerLink).
//
// Threads:
//  - add/remove/removeAll/isXPortOpen: GUI thread, never while holding the
//    routing lock (closing an input waits for a delivery under way, which
//    may be waiting for that lock). Errors from opening a port are posted to
//    StatusManager after I/O has been resumed.
//  - Input delivery: one receive thread per open input port (under JACK, the
//    port's client's process thread). The routing lock is held while one
//    message goes to all handlers of its port.
//  - deliverMessageToOutputPort: any thread; sends are serialised by the
//    routing lock (taken here when the caller does not hold it).
//  - suspendIO/isIOSuspended: any thread (atomic).
//  - queueNoteOffs, queuePedalUp, sendQueuedTurnOffs: GUI thread (see
//    TurnOffBurst), the first two with the routing lock held.
class MIDIPortIOManager : public QObject
{
    Q_OBJECT

public:
    // Made on first call, never deleted.
    static MIDIPortIOManager* GetInstance();

    // Registers the handler (once) and opens the port if it is not open here
    // yet. An empty name does nothing. A port that failed to open is not
    // retried while it has registrations.
    void addRequiredInputPortNamed(const QString& portName, MIDIInputMessageHandler* handler);
    // Unregisters the handler; the port's last handler closes it.
    void removeRequiredInputPortNamed(const QString& portName, MIDIInputMessageHandler* handler);
    // Opens the port if needed and registers the patch (once).
    void addRequiredOutputPortNamed(const QString& portName, MIDIPatchTarget* patch);
    // Unregisters the patch; the port's last patch closes it.
    void removeRequiredOutputPortNamed(const QString& portName, MIDIPatchTarget* patch);
    // Closes every port and empties every table; called once, at exit. Waits
    // (at most ExitCloseTimeoutMs) until the JACK ports have passed on what
    // they were sent and closed, so the last turn-off reaches the synths.
    void removeAllPortRequirements();

    // True when the port was opened here and is connected.
    bool isInputPortOpen(const QString& portName) const;
    bool isOutputPortOpen(const QString& portName) const;

    // Sends through the output port at the directory index. Dropped while
    // suspended, for an index out of range (-1: a patch without a port), or
    // when the port is not open here. Errors of the MIDI system are
    // swallowed.
    void deliverMessageToOutputPort(int outputPortIndex, midiMessage_t* message);

    // A turn-off's Note Offs (velocity 127) for the channel and note on the
    // port: count of them, one for every Note On it ends. They wait for the
    // TurnOffBurst to close and then leave with the others of the port,
    // within what the port takes at once (QueuedTurnOffs). A message of that
    // note sent to that port meanwhile takes the waiting Note Offs out and
    // sends them first, so a note played after a turn-off is never cut by
    // it. GUI thread, inside a burst, routing lock held.
    void queueNoteOffs(int outputPortIndex, BYTE channel, BYTE note, int count);
    // A turn-off's pedal-up (the controller, 64 or 66, with value 0) for the
    // channel on the port, sent after the port's Note Offs when the burst
    // closes. A message of that pedal sent to that port meanwhile takes it
    // out (and sends it first when it presses the pedal again). GUI thread,
    // inside a burst, routing lock held.
    void queuePedalUp(int outputPortIndex, BYTE channel, BYTE controller);
    // Sends everything the turn-offs queued. Called when the outermost
    // TurnOffBurst closes; a port's share also leaves before the port
    // closes. GUI thread; takes the routing lock.
    void sendQueuedTurnOffs();
    // How long a closing JACK output may take to pass on what it was sent
    // before it closes anyway (a server that stopped running it).
    static constexpr int PassOnTimeoutMs = 2000;
    // The longest the exit waits for the closing ports.
    static constexpr int ExitCloseTimeoutMs = 3000;
    // GUI thread. JACK clients handed to close that have not closed yet.
    int portsClosing() const;

    void suspendIO(bool suspend);
    bool isIOSuspended() const;

    // Tests and tools that route MIDI without a MIDI system. With a tap set,
    // no client of a MIDI system is ever made (ports count as open, without errors) and
    // every send that passes the checks of deliverMessageToOutputPort goes to
    // the tap instead, under the routing lock, on the sending thread. Set
    // it once, before the first port is required.
    using SendTap = void (*)(int outputPortIndex, const midiMessage_t& message, void* context);
    void setSendTap(SendTap tap, void* context);
    // Tests that move real MIDI and must know exactly what the program sent,
    // whatever the MIDI system loses on the way: the observer sees every
    // message handed to an output port's client, just before the client
    // sends it, under the routing lock, on the sending thread. Set it once,
    // before the first port is required.
    void setSendObserver(SendTap observer, void* context);
    // Delivers the message to the handlers of the input port at the directory
    // index exactly as that port's receive thread would (suspension check,
    // routing lock, registration order). Any thread. Works beside real ports
    // too, as a feed that the MIDI system cannot drop.
    void simulateInputMessage(int inputPortIndex, double timeStamp, midiMessage_t* message);

private:
    MIDIPortIOManager();

    // GUI thread: the JACK server went away; tells the musician once.
    void _tellJackServerStopped();

    friend void _midiInMessageCallbackFcn(double timeStamp, midiMessage_t* message, void* userData);
    void _deliverInputMessage(int portIndex, double timeStamp, midiMessage_t* message);

    bool _usesJack() const;
    // GUI thread: a client of the direction, connected with the named port,
    // or null with failure set; failure is also set for a client returned
    // whose connection failed.
    std::unique_ptr<JackMIDIClient> _openJackClient(JackMIDIClient::Direction direction,
                                                    const QString& name, int index,
                                                    QString& failure);
    void _openInputPort(const QString& name, QStringList& errors);
    void _closeInputPort(const QString& name);
    void _openOutputPort(const QString& name, QStringList& errors);
    void _closeOutputPort(const QString& name);
    // Routing lock held. Sends one message through the port's client (or the
    // tap).
    void _send(int outputPortIndex, midiMessage_t* message);
    // Routing lock held: what a turn-off queued for this message's note or
    // pedal goes first, or not at all when the message does its work.
    void _sendTurnOffsWaitingFor(int outputPortIndex, midiMessage_t* message);
    void _sendNoteOffNow(int outputPortIndex, BYTE channel, BYTE note);
    void _sendPedalUpNow(int outputPortIndex, BYTE channel, BYTE controller);
    void _sendQueuedTurnOffsTo(int outputPortIndex);

    std::atomic<bool> suspended{false};
    SendTap sendTap = nullptr; // set before any port is used, then only read
    void* sendTapContext = nullptr;
    SendTap sendObserver = nullptr; // the same
    void* sendObserverContext = nullptr;
    MIDIPortInfo* portInfo;
    const int numInputPorts;
    const int numOutputPorts;

    // GUI thread only.
    std::vector<MIDIPortClient*> inputPorts;
    // Slot i holds i; its address is the user data of input port i's callback,
    // so it never moves.
    std::unique_ptr<int[]> inputPortIndexSlots;
    // Written on the GUI thread under the routing lock; read by senders
    // under it.
    std::unique_ptr<MIDIPortClient*[]> outputPorts;
    // GUI thread only; the clients are owned here. A null client marks a
    // port whose client could not be made; it counts as open (and failed)
    // like a client whose open failed.
    QMap<QString, MIDIPortClient*> openInputPorts;
    // Written on the GUI thread under the routing lock; read by deliveries
    // under the routing lock.
    QMap<int, QList<MIDIInputMessageHandler*>> inputHandlersByPortIndex;
    // GUI thread only; owned as openInputPorts.
    QMap<QString, MIDIPortClient*> openOutputPorts;
    QMap<QString, QList<MIDIPatchTarget*>> outputRequirements;
    JackClientKeeper jackClients;
    bool jackServerStoppedTold = false; // GUI thread only
    // Routing lock held for every use.
    QueuedTurnOffs queuedTurnOffs;
    midiMessage_t turnOffMessage;
};

// The receiver of every input client. Receive thread of that port.
// userData points at the port's index slot.
void _midiInMessageCallbackFcn(double timeStamp, midiMessage_t* message, void* userData);

#endif // PLEXWYN_MIDI_MIDIPORTIOMANAGER_H
