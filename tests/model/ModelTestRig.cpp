/*
 * Builds one process-wide test rig that stands in for a MIDI system. It sets port preferences,
 * installs a port directory over fixed names, taps every send of the port manager into a
 * mutex-guarded list, and registers the built-in kinds. It also collects the status hub's errors
 * and warnings. Tests read recorded sends by port name and feed input through the manager's
 * simulated input. Small test kinds complete it: a Control Change initializer, a transform that
 * appends a tag message, one that empties the pass and one that raises notes.
 */
#include "ModelTestRig.h"

#include "midi/AppPrefs.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/MIDIUtils.h"
#include "midi/StatusManager.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "support/HexMessages.h"

const QStringList ModelTestRig::InputPorts = {"Thru In", "Keys In", "Pads In"};
const QStringList ModelTestRig::OutputPorts = {"Thru Out", "Synth A", "Synth B"};

ModelTestRig& ModelTestRig::setUp()
{
    return get();
}

ModelTestRig& ModelTestRig::get()
{
    // Created on first call and never deleted, so the rig outlives every test and the pointer
    // handed to the send tap stays valid; a function-local static is initialized only once.
    static ModelTestRig* rig = new ModelTestRig;
    return *rig;
}

ModelTestRig::ModelTestRig()
{
    // Preferences are cleared first, so values left from another run cannot rename ports or change
    // which ports are used.
    removeAllPrefValues();
    setMapPrefValue(QLatin1String(PrefKeys::MIDIInputPortNameAliases),
                    {{"Old Keys", "Stage"}, {"Pads In", "Stage"}});
    setMapPrefValue(QLatin1String(PrefKeys::MIDIOutputPortNameAliases),
                    {{"Old Synth", "Stage"}, {"Synth B", "Stage"}});
    setStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse), {"Thru In"});
    setStringListPrefValue(QLatin1String(PrefKeys::MIDIOutputPortsToNotUse), {"Thru Out"});
    // The directory must be in place before MIDIPortInfo is first used, which is why setUp runs
    // first in initTestCase.
    MIDIPortInfo::setInstanceBeforeFirstUse(new MIDIPortInfo(InputPorts, OutputPorts));
    // The tap gets this rig as its context pointer; _tap casts it back.
    MIDIPortIOManager::GetInstance()->setSendTap(&ModelTestRig::_tap, this);
    registerBuiltInTransforms();
    registerBuiltInInitializers();

    StatusManager* status = StatusManager::GetInstance();
    // Posts are appended in arrival order; clearPosts empties both lists between tests.
    connect(status, &StatusManager::errorMessagePosted, this,
            [this](const QString& text) { errors << text; });
    connect(status, &StatusManager::warningMessagePosted, this,
            [this](const QString& text) { warnings << text; });
}

int ModelTestRig::outputPortIndex(const QString& name)
{
    // The index is the name's position in OutputPorts, e.g. "Synth A" is 1; indexOf gives -1 for
    // an unknown name.
    return int(OutputPorts.indexOf(name));
}

int ModelTestRig::inputPortIndex(const QString& name)
{
    return int(InputPorts.indexOf(name));
}

void ModelTestRig::_tap(int port, const midiMessage_t& message, void* rig)
{
    auto* self = static_cast<ModelTestRig*>(rig);
    // Sends come from receiving threads as well as the GUI thread, so the list is locked; the
    // thread id lets tests tell which thread sent.
    std::lock_guard<std::mutex> lock(self->mutex);
    self->sends.push_back({port, message, QThread::currentThreadId()});
}

std::vector<SentMessage> ModelTestRig::sent() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy taken under the lock, so callers can iterate while sends continue.
    return sends;
}

std::vector<midiMessage_t> ModelTestRig::sentTo(const QString& outputPortName) const
{
    // Filters by the port's index, keeping the order of sending.
    const int port = outputPortIndex(outputPortName);
    std::vector<midiMessage_t> bytes;
    for (const SentMessage& message : sent()) {
        if (message.port == port)
            bytes.push_back(message.bytes);
    }
    return bytes;
}

QStringList ModelTestRig::sentHexTo(const QString& outputPortName)
{
    QStringList texts;
    for (const midiMessage_t& bytes : get().sentTo(outputPortName))
        texts << hexFromMessage(bytes);
    return texts;
}

void ModelTestRig::clearSent()
{
    std::lock_guard<std::mutex> lock(mutex);
    sends.clear();
}

void ModelTestRig::clearPosts()
{
    errors.clear();
    warnings.clear();
}

void ModelTestRig::receive(const QString& inputPortName, const midiMessage_t& bytes)
{
    // The copy is needed because simulateInputMessage takes a non-const pointer; the time stamp
    // passed is 0.0.
    midiMessage_t message = bytes;
    MIDIPortIOManager::GetInstance()->simulateInputMessage(inputPortIndex(inputPortName), 0.0,
                                                           &message);
}

TestCCInitializer::TestCCInitializer(BYTE controller, BYTE value, QObject* parent)
    : MIDIPatchInitializer("Test CC", parent)
{
    byte1 = controller;
    byte2 = value;
}

midiMessage_t* TestCCInitializer::getInitializationMessage()
{
    setControlChangeMessage(&initializationMessage);
    setControlNumberAndValue(&initializationMessage, byte1, byte2);
    return &initializationMessage;
}

TestTaggingTransform::TestTaggingTransform(QObject* parent) : MIDIDataTransform("Tagger", parent) {}

void TestTaggingTransform::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t* list)
{
    // take() may give null, in which case nothing is appended for this message.
    if (midiMessage_t* tag = generated.take()) {
        setControlChangeMessage(tag);
        // The tag's value is the offered message's second byte, or 0 for a one-byte message: for
        // Note On 90 3C 64 the tag is Control Change 100 with value 0x3C.
        setControlNumberAndValue(tag, 100, message->size() > 1 ? (*message)[1] : 0);
        list->push_back(tag);
    }
}

TestSwallowingTransform::TestSwallowingTransform(QObject* parent)
    : MIDIDataTransform("Swallower", parent)
{
}

void TestSwallowingTransform::transformWhatYouCan(midiMessageList_t* list)
{
    // Clearing the list removes the original and anything added earlier in the pass.
    list->clear();
}

TestTransposeUpTransform::TestTransposeUpTransform(QObject* parent)
    : MIDIDataTransform("Up", parent)
{
}

void TestTransposeUpTransform::transformThisIfYouCan(midiMessage_t* message, midiMessageList_t*)
{
    // Only note messages change; the note number rises by one, so 3C becomes 3D.
    if (isNoteMessage(message))
        setNote(message, BYTE(getNote(message) + 1));
}
