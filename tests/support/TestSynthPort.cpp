/*
 * Records MIDI arriving at one JACK input port so tests can check what the program sent. The
 * constructor opens a client through JackServerLink, registers the port, installs _process as the
 * process callback and activates. _process appends each event's bytes to received under mutex, and
 * the readers copy or count under that same mutex. The destructor sets parked so later cycles
 * record nothing, then waits for a running callback to leave before closing the client.
 * setReadDelayMs can be called at any time and delays each cycle's read.
 */
#include "support/TestSynthPort.h"

#include "midi/JackServerLink.h"

#include <QTest>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <chrono>
#include <stdexcept>
#include <thread>

TestSynthPort::TestSynthPort(const QString& clientName)
{
    JackServerLink* link = JackServerLink::GetInstance();
    jack_status_t status = jack_status_t(0);
    // openClient writes lifetime, and every later link call on this client passes it back.
    client = link->openClient(clientName.toUtf8(), JackNullOption, nullptr, &status, &lifetime);
    bool activated = false;
    if (client) {
        // Returning early from the lambda leaves activated false, which sends the constructor to
        // the close-and-throw path.
        link->withClient(lifetime, [&] {
            // Before activation, and never unregistered (see the class).
            port = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            if (!port)
                return;
            // JACK's full port name, "client:in".
            name = QString::fromUtf8(jack_port_name(port));
            // JACK requires the process callback to be set before jack_activate.
            jack_set_process_callback(client, &TestSynthPort::_process, this);
            link->watchForShutdown(client, lifetime);
            activated = jack_activate(client) == 0;
        });
    }
    // A missing client, a refused port and a failed activation all end here. The client is closed
    // before the throw because a throwing constructor never runs the destructor.
    if (!activated) {
        link->closeClient(client, lifetime);
        // The status is shown in hex; for example, status 17 prints as 0x11.
        throw std::runtime_error(
            qPrintable(QStringLiteral("synth '%1': JACK refused it (status 0x%2)")
                           .arg(clientName)
                           .arg(int(status), 0, 16)));
    }
}

TestSynthPort::~TestSynthPort()
{
    // jack2 deactivates a client by cancelling its process thread wherever
    // it is: not inside the recorder's lock.
    parked.store(true, std::memory_order_seq_cst);
    const auto since = std::chrono::steady_clock::now();
    // The wait is capped at two seconds so a callback that never returns cannot hang the test.
    while (inCallback.load(std::memory_order_seq_cst) &&
           std::chrono::steady_clock::now() - since < std::chrono::seconds(2))
        std::this_thread::yield();
    // The client closes only after parked is set and the wait is over.
    JackServerLink::GetInstance()->closeClient(client, lifetime);
}

std::vector<midiMessage_t> TestSynthPort::messages() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

// Concatenates in arrival order; for example, messages {0x90, 0x3C, 0x64} and {0xF8} give four
// bytes.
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
    // receivedBytes is kept in step with received by _process and clear, so no sum is needed.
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
    // qWaitFor keeps processing events between checks, and each check takes the lock through
    // messageCount.
    return QTest::qWaitFor([&] { return messageCount() >= count; }, timeoutMs);
}

bool TestSynthPort::waitForBytes(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return byteCount() >= count; }, timeoutMs);
}

int TestSynthPort::_process(std::uint32_t frames, void* synth)
{
    // The port's JACK process thread.
    auto* self = static_cast<TestSynthPort*>(synth);
    // inCallback is set before parked is read, both seq_cst. So either the destructor sees
    // inCallback true and waits, or this thread sees parked true and records nothing.
    self->inCallback.store(true, std::memory_order_seq_cst);
    if (!self->parked.load(std::memory_order_seq_cst)) {
        // The sleep happens before the lock is taken, so readers are not blocked during the delay.
        if (const int delay = self->readDelayMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        void* buffer = jack_port_get_buffer(self->port, frames);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        std::lock_guard<std::mutex> lock(self->mutex);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            // An event that cannot be read is skipped and counts toward neither total.
            if (jack_midi_event_get(&event, buffer, i) != 0)
                continue;
            self->received.emplace_back(event.buffer, event.buffer + event.size);
            self->receivedBytes += int(event.size);
        }
    }
    self->inCallback.store(false, std::memory_order_seq_cst);
    // Returning 0 reports a successful cycle to JACK.
    return 0;
}
