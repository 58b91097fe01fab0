#pragma once

// A port layout without any MIDI system, for the model's tests: a port
// directory over fixed names, a send tap that records what the patches send,
// the status hub's posts, and test kinds of initializer and transform.
//
// The built-in initializer and transform kinds are registered.
//
// ModelTestRig::setUp() must run before anything touches MIDIPortInfo or
// MIDIPortIOManager (first thing in initTestCase). One layout per process.
//
//   input ports:  "Thru In" (marked not to use), "Keys In", "Pads In"
//   output ports: "Thru Out" (marked not to use), "Synth A", "Synth B"
//   display names remembered from an earlier run: input "Old Keys" and
//   output "Old Synth" were both called "Stage"; present "Pads In" and
//   "Synth B" carry that display name now.

#include "midi/MIDITypes.h"
#include "model/GeneratedMessagePool.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIPatchInitializer.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <vector>

class MIDIRoute;

struct SentMessage
{
    int port;
    midiMessage_t bytes;
    Qt::HANDLE thread;
};

class ModelTestRig : public QObject
{
    Q_OBJECT

public:
    static ModelTestRig& setUp();
    static ModelTestRig& get();

    static const QStringList InputPorts;
    static const QStringList OutputPorts;
    static int outputPortIndex(const QString& name);
    static int inputPortIndex(const QString& name);

    // Sends recorded by the tap since the last clear, in order.
    std::vector<SentMessage> sent() const;
    // Only the bytes of the sends to one port.
    std::vector<midiMessage_t> sentTo(const QString& outputPortName) const;
    // The same, each message as hex text ("90 3C 64").
    static QStringList sentHexTo(const QString& outputPortName);
    void clearSent();

    QStringList errors;
    QStringList warnings;
    void clearPosts();

    // Delivers bytes as the input port's receive thread would (any thread).
    static void receive(const QString& inputPortName, const midiMessage_t& bytes);

private:
    ModelTestRig();
    static void _tap(int port, const midiMessage_t& message, void* rig);

    mutable std::mutex mutex;
    std::vector<SentMessage> sends;
};

// An initializer that sends Control Change byte1 with value byte2.
class TestCCInitializer : public MIDIPatchInitializer
{
public:
    TestCCInitializer(BYTE controller, BYTE value, QObject* parent = nullptr);
    midiMessage_t* getInitializationMessage() override;
};

// Appends, for each message offered, a Control Change 100 whose value is
// the message's second byte: lets a test see the order of a pass.
class TestTaggingTransform : public MIDIDataTransform
{
public:
    explicit TestTaggingTransform(QObject* parent = nullptr);
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* list) override;

private:
    GeneratedMessagePool generated{*this};
};

// Removes every message from the pass.
class TestSwallowingTransform : public MIDIDataTransform
{
public:
    explicit TestSwallowingTransform(QObject* parent = nullptr);
    void transformWhatYouCan(midiMessageList_t* list) override;
};

// Adds one semitone to every note (Note On and Note Off) in place.
class TestTransposeUpTransform : public MIDIDataTransform
{
public:
    explicit TestTransposeUpTransform(QObject* parent = nullptr);
    void transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* list) override;
};
