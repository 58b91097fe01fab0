/*
 * Runs one end-to-end check against a JACK test server: a test keyboard port plays a fixed
 * sequence of channel messages into the program's MIDI port manager, which must pass every byte on
 * to a test synth port in the order played. initTestCase starts the server and creates both ports.
 * The test body requires the keyboard input and the synth output through the manager singleton.
 * cleanupTestCase drops every requirement before it destroys the ports and stops the server.
 */
#include "midi/AppPrefs.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"

#include "support/ForwardingHandler.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QTest>

#include <memory>

namespace {

// Passed as the patch for the synth output requirement; the test never dereferences it, and the
// same value goes to the matching add and remove calls.
MIDIPatchTarget* const SomePatch = reinterpret_cast<MIDIPatchTarget*>(quintptr(0x10));

} // namespace

class TestMIDIEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyByteArrivesInOrder();
    void cleanupTestCase();

private:
    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keyboard;
    std::unique_ptr<TestSynthPort> synth;
};

void TestMIDIEndToEnd::initTestCase()
{
    // Starts from empty preferences, so stored port aliases or not-use marks do not affect how
    // ports are found.
    removeAllPrefValues();
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keyboard = std::make_unique<TestKeyboardPort>(QStringLiteral("keyboard"));
    synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
}

void TestMIDIEndToEnd::everyByteArrivesInOrder()
{
    MIDIPortIOManager* manager = MIDIPortIOManager::GetInstance();
    const int synthIndex =
        MIDIPortInfo::GetInstance()->getIndexOfOutputPortNamed(synth->portName());
    // A negative index means the directory has no output port with the synth's name, so the route
    // would have nowhere to go.
    QVERIFY(synthIndex >= 0);
    // Given to the manager as the keyboard input's handler; the comparisons below pass only if
    // what it receives reaches the output at synthIndex.
    ForwardingHandler route(synthIndex);
    // A retry starts with the ports closed and nothing heard.
    auto startAgain = [&] {
        manager->removeAllPortRequirements();
        QVERIFY(jack.waitForCycles());
        synth->clear();
    };
    runJackScenario(jack, [&] {
        manager->addRequiredOutputPortNamed(synth->portName(), SomePatch);
        manager->addRequiredInputPortNamed(keyboard->portName(), &route);
        JACK_VERIFY(jack.waitUntilConnected(keyboard->portName()));

        // Every channel-message shape, 2- and 3-byte, on every channel.
        std::vector<midiMessage_t> played;
        for (int i = 0; i < 240; ++i) {
            const BYTE channel = BYTE(i % 16);
            const BYTE a = BYTE((i * 7) % 128);
            const BYTE b = BYTE((i * 13) % 128);
            switch (i % 8) {
            case 0:
                // Velocity is forced odd, so never 0, which keeps this case a real Note On apart
                // from case 1.
                played.push_back({BYTE(0x90 | channel), a, BYTE(b | 1)});
                break;
            case 1:
                played.push_back({BYTE(0x90 | channel), a, 0});
                break;
            case 2:
                played.push_back({BYTE(0x80 | channel), a, b});
                break;
            case 3:
                played.push_back({BYTE(0xA0 | channel), a, b});
                break;
            case 4:
                played.push_back({BYTE(0xB0 | channel), a, b});
                break;
            case 5:
                played.push_back({BYTE(0xC0 | channel), a});
                break;
            case 6:
                played.push_back({BYTE(0xD0 | channel), b});
                break;
            default:
                played.push_back({BYTE(0xE0 | channel), a, b});
                break;
            }
        }

        midiMessage_t expectedBytes;
        for (size_t i = 0; i < played.size(); ++i) {
            keyboard->send(played[i]);
            expectedBytes.insert(expectedBytes.end(), played[i].begin(), played[i].end());
            // Clock, active sensing and system exclusive stay at the input:
            // RtMidi's default filter, which the program keeps.
            if (i % 20 == 0) {
                keyboard->send({0xF8});
                keyboard->send({0xFE});
                keyboard->send({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
            }
            // Blocks after messages 59, 119, 179 and 239 until the synth has received every
            // expected byte sent so far.
            if ((i + 1) % 60 == 0)
                JACK_VERIFY(synth->waitForBytes(int(expectedBytes.size())));
        }
        JACK_VERIFY(synth->waitForBytes(int(expectedBytes.size())));
        // More cycles pass after the count is reached, so bytes that arrive late still show up as
        // a mismatch in the exact comparisons.
        JACK_VERIFY(jack.waitForCycles());

        JACK_COMPARE(synth->bytes(), expectedBytes);
        // Besides the raw stream, the synth's split into messages must match, so 2-byte program
        // change and channel pressure messages keep their length.
        JACK_COMPARE(synth->messages(), played);

        manager->removeRequiredInputPortNamed(keyboard->portName(), &route);
        manager->removeRequiredOutputPortNamed(synth->portName(), SomePatch);
    }, startAgain);
    manager->removeAllPortRequirements();
}

void TestMIDIEndToEnd::cleanupTestCase()
{
    // Requirements go first, while both test ports and the server still exist.
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    keyboard.reset();
    synth.reset();
    jack.stop();
}

QTEST_GUILESS_MAIN(TestMIDIEndToEnd)
#include "tst_midi_end_to_end.moc"
