/*
 * Checks that the program starts with no MIDI ports on a machine with no ALSA sequencer and no
 * JACK server, and carries on. initTestCase sets up that environment: ALSA is pointed at an empty
 * config file, and JACK looks for a server nobody runs and is told not to start one. QtTest runs
 * the slots in the order they are declared. So the port directory is queried first, and then the
 * port manager is asked to open ports it cannot find. The manager must post one readable error for
 * each failed port and nothing for later removals or deliveries.
 */
#include "midi/AppPrefs.h"
#include "midi/MIDIInputMessageHandler.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/ShownName.h"
#include "midi/StatusManager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Discards every message. It only gives addRequiredInputPortNamed a real handler object to
// register and later unregister.
class IgnoringHandler : public MIDIInputMessageHandler
{
public:
    void handleMIDIInputMessage(double, midiMessage_t*) override {}
};

} // namespace

// A machine with no ALSA sequencer and no JACK server, as a container or CI
// often is: RtMidi's default constructor throws there. The program must come
// up with no ports and carry on.
class TestPortManagerWithoutPorts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void directoryHasNoPorts();
    void managerCopesWithNoPorts();

private:
    // Holds the empty ALSA config file, and lives as long as the test object, so the path put in
    // ALSA_CONFIG_PATH stays valid for every slot.
    QTemporaryDir dir;
};

void TestPortManagerWithoutPorts::initTestCase()
{
    // Clears stored preferences before any port code reads them.
    removeAllPrefValues();
    QVERIFY(dir.isValid());
    // Before any RtMidi client exists: no sequencer, no server to find.
    const QString emptyAlsaConfig = dir.filePath(QStringLiteral("alsa.conf"));
    // Opening with WriteOnly creates the file with zero bytes, and the QFile closes it when it
    // leaves scope.
    QFile file(emptyAlsaConfig);
    QVERIFY(file.open(QIODevice::WriteOnly));
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(emptyAlsaConfig));
    // The server name matches no running server, and JACK_NO_START_SERVER keeps the client from
    // launching one to satisfy it.
    qputenv("JACK_DEFAULT_SERVER", "plexwyn-test-no-such-server");
    qputenv("JACK_NO_START_SERVER", "1");
}

void TestPortManagerWithoutPorts::directoryHasNoPorts()
{
    MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
    // With no ports, every query must give zero or an empty name rather than throw.
    QVERIFY(!hasAnyInputPorts());
    QVERIFY(!hasAnyOutputPorts());
    QCOMPARE(ports->getNumInputPorts(), 0);
    QCOMPARE(ports->getNumOutputPorts(), 0);
    QVERIFY(ports->getDefaultInputPortName().isEmpty());
    QVERIFY(getNameOfFirstOutputPort().isEmpty());
}

void TestPortManagerWithoutPorts::managerCopesWithNoPorts()
{
    MIDIPortIOManager* manager = MIDIPortIOManager::GetInstance();
    // The spy is attached before the first add so both failures are counted, in call order.
    QSignalSpy errors(StatusManager::GetInstance(), &StatusManager::errorMessagePosted);
    IgnoringHandler handler;
    MIDIPatchTarget* patch = reinterpret_cast<MIDIPatchTarget*>(quintptr(0x10));

    manager->addRequiredInputPortNamed(QStringLiteral("Keys"), &handler);
    manager->addRequiredOutputPortNamed(QStringLiteral("Synth"), patch);
    // Exactly two errors: one for the input, then one for the output, in the order the
    // requirements were added.
    QCOMPARE(errors.count(), 2);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Unable to open input port 'Keys'\n\nThe port is not available."));
    QCOMPARE(errors.at(1).at(0).toString(),
             QStringLiteral("Unable to open output port 'Synth'\n\nThe port is not available."));
    // A failed open leaves the port reported as closed rather than half open.
    QVERIFY(!manager->isInputPortOpen(QStringLiteral("Keys")));
    QVERIFY(!manager->isOutputPortOpen(QStringLiteral("Synth")));

    // Fault guarded: a port name of hundreds of characters made the box that
    // quotes it wider than the screen.
    const QString longName = QStringLiteral("Start") + QString(502, u'x') + QStringLiteral("End");
    manager->addRequiredInputPortNamed(longName, &handler);
    QCOMPARE(errors.count(), 3);
    QCOMPARE(errors.at(2).at(0).toString(), QStringLiteral("Unable to open input port '") +
                                                shownName(longName) +
                                                QStringLiteral("'\n\nThe port is not available."));
    QVERIFY(shownName(longName).startsWith(QStringLiteral("Start")));
    QVERIFY(shownName(longName).endsWith(QStringLiteral("End")));
    // The name is 5 + 502 + 3 = 510 characters. It is cut to exactly MaxShownNameLength, and both
    // ends are kept.
    QCOMPARE(shownName(longName).size(), MaxShownNameLength);
    // Removed here so the long-name requirement does not linger into the later removals.
    manager->removeRequiredInputPortNamed(longName, &handler);

    // 0x90 is a Note On on channel 1, here for note 60 at velocity 100.
    midiMessage_t note{0x90, 60, 100};
    // With no output ports, both index 0 and index -1 are out of range. Neither call may crash or
    // post an error, as the count of 3 at the end shows.
    manager->deliverMessageToOutputPort(0, &note);
    manager->deliverMessageToOutputPort(-1, &note);

    manager->removeRequiredInputPortNamed(QStringLiteral("Keys"), &handler);
    manager->removeRequiredOutputPortNamed(QStringLiteral("Synth"), patch);
    manager->removeAllPortRequirements();
    // Still 3: removing the requirements and delivering to missing ports posts nothing.
    QCOMPARE(errors.count(), 3);
}

QTEST_GUILESS_MAIN(TestPortManagerWithoutPorts)
#include "tst_port_manager_without_ports.moc"
