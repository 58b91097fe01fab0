#include "support/TestKeyboardPort.h"

#include "midi/JackMIDIClient.h"

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<int> refusedOverAll{0};

} // namespace

TestKeyboardPort::TestKeyboardPort(const QString& clientName)
    : name(clientName + QStringLiteral(":out"))
{
    QString failure;
    output = JackMIDIClient::open(clientName, JackMIDIClient::Direction::Output,
                                  QStringLiteral("out"), failure);
    // A failed open throws, so a constructed keyboard always has an output for send to use.
    if (!output)
        throw std::runtime_error(
            qPrintable(QStringLiteral("keyboard '%1': %2").arg(clientName, failure)));
    output->startSending();
    // Taken from the open client, so portName() returns the name the client reports rather than
    // the one built from clientName.
    name = output->fullPortName();
}

TestKeyboardPort::~TestKeyboardPort() = default;

void TestKeyboardPort::send(const midiMessage_t& message)
{
    // JACK carries no empty event: nothing to send, nothing refused.
    if (!message.empty() && !output->send(message))
        refusedOverAll.fetch_add(1, std::memory_order_relaxed);
}

void TestKeyboardPort::send(std::initializer_list<BYTE> bytes)
{
    send(midiMessage_t(bytes));
}

int TestKeyboardPort::refusedByKeyboards()
{
    return refusedOverAll.load(std::memory_order_relaxed);
}
