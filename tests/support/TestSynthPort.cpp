#include "support/TestSynthPort.h"

#include "midi/JackMIDIClient.h"

#include <QTest>

#include <stdexcept>

TestSynthPort::TestSynthPort(const QString& clientName) : name(clientName + QStringLiteral(":in"))
{
    QString failure;
    input = JackMIDIClient::open(clientName, JackMIDIClient::Direction::Input, QStringLiteral("in"),
                                 failure);
    if (!input)
        throw std::runtime_error(
            qPrintable(QStringLiteral("synth '%1': %2").arg(clientName, failure)));
    // Record everything, so a system message the program lets through shows.
    input->setReceiver(&TestSynthPort::_record, this, true);
    name = input->fullPortName();
}

TestSynthPort::~TestSynthPort()
{
    // Stop the JACK thread before the recorder it writes to goes away.
    input.reset();
}

std::vector<midiMessage_t> TestSynthPort::messages() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

midiMessage_t TestSynthPort::bytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    midiMessage_t all;
    for (const midiMessage_t& message : received)
        all.insert(all.end(), message.begin(), message.end());
    return all;
}

int TestSynthPort::messageCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(received.size());
}

int TestSynthPort::byteCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return receivedBytes;
}

void TestSynthPort::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    received.clear();
    receivedBytes = 0;
}

bool TestSynthPort::waitForMessages(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return messageCount() >= count; }, timeoutMs);
}

bool TestSynthPort::waitForBytes(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return byteCount() >= count; }, timeoutMs);
}

void TestSynthPort::_record(double, midiMessage_t* message, void* synth)
{
    // The port's JACK thread.
    auto* self = static_cast<TestSynthPort*>(synth);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->received.push_back(*message);
    self->receivedBytes += int(message->size());
}
