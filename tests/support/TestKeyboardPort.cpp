#include "support/TestKeyboardPort.h"

#include <rtmidi/RtMidi.h>

TestKeyboardPort::TestKeyboardPort(const QString& clientName)
    : name(clientName + QStringLiteral(":out")),
      output(std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, clientName.toStdString()))
{
    output->openVirtualPort("out");
}

TestKeyboardPort::~TestKeyboardPort() = default;

void TestKeyboardPort::send(const midiMessage_t& message)
{
    output->sendMessage(&message);
}

void TestKeyboardPort::send(std::initializer_list<BYTE> bytes)
{
    send(midiMessage_t(bytes));
}
