#include "midi/RtMidiPortClient.h"

#include "midi/MIDIPortInfo.h"

namespace {

// Returns the current index of the named port, -1 when it is gone.
int _currentIndexOfPort(RtMidi& client, int startUpIndex, const QString& name)
{
    const unsigned int count = client.getPortCount();
    if (startUpIndex >= 0 && unsigned(startUpIndex) < count &&
        MIDIPortInfo::portNameFromSystem(client.getPortName(unsigned(startUpIndex))) == name)
        return startUpIndex;
    for (unsigned int i = 0; i < count; ++i) {
        if (MIDIPortInfo::portNameFromSystem(client.getPortName(i)) == name)
            return int(i);
    }
    return -1;
}

void _openPort(RtMidi& client, int startUpIndex, const QString& name, const char* portName,
               QString& failure)
{
    try {
        const int currentIndex = _currentIndexOfPort(client, startUpIndex, name);
        if (currentIndex < 0)
            failure = QLatin1String(MIDIPortClient::PortNotAvailableText);
        else
            client.openPort(unsigned(currentIndex), portName);
    } catch (const RtMidiError& error) {
        failure = QString::fromStdString(error.getMessage());
    }
}

} // namespace

std::unique_ptr<RtMidiPortClient> RtMidiPortClient::openInput(RtMidi::Api api, int startUpIndex,
                                                              const QString& name,
                                                              Receiver receiver, void* context,
                                                              QString& failure)
{
    std::unique_ptr<RtMidiPortClient> made(new RtMidiPortClient);
    try {
        made->input = std::make_unique<RtMidiIn>(api, InputClientName, 100);
        // Before the open, so nothing that arrives right away is queued where
        // no one reads it. RtMidi's callback takes the same arguments.
        made->input->setCallback(receiver, context);
    } catch (const RtMidiError& error) {
        failure = QString::fromStdString(error.getMessage());
        return nullptr;
    }
    _openPort(*made->input, startUpIndex, name, InputPortName, failure);
    return made;
}

std::unique_ptr<RtMidiPortClient> RtMidiPortClient::openOutput(RtMidi::Api api, int startUpIndex,
                                                               const QString& name,
                                                               QString& failure)
{
    std::unique_ptr<RtMidiPortClient> made(new RtMidiPortClient);
    try {
        made->output = std::make_unique<RtMidiOut>(api, OutputClientName);
    } catch (const RtMidiError& error) {
        failure = QString::fromStdString(error.getMessage());
        return nullptr;
    }
    _openPort(*made->output, startUpIndex, name, OutputPortName, failure);
    return made;
}

RtMidiPortClient::~RtMidiPortClient()
{
    try {
        // Port first: under ALSA that joins an input's receive thread, so the
        // callback is no longer read when it is cancelled.
        if (input) {
            input->closePort();
            input->cancelCallback();
        }
        if (output)
            output->closePort();
    } catch (const RtMidiError&) {
    }
}

bool RtMidiPortClient::isOpen() const
{
    return (input && input->isPortOpen()) || (output && output->isPortOpen());
}

bool RtMidiPortClient::send(const midiMessage_t& message)
{
    // The sending thread, one at a time.
    if (!output)
        return false;
    try {
        output->sendMessage(&message);
    } catch (const RtMidiError&) {
        // Lost like a send during suspension; never thrown on a receive thread.
        return false;
    }
    return true;
}
