/*
 * Checks, against a JACK server the test starts itself, that the MIDI port directory lists exactly
 * the three keyboard ports and one synth port made in initTestCase, maps names and indices both
 * ways, decodes a non-ASCII name, and reads its listing only once. Qt Test runs the slots in
 * declaration order, so initTestCase clears preferences, starts the server and creates the ports
 * before any check. cleanupTestCase destroys the ports before the server stops.
 */
#include "midi/AppPrefs.h"
#include "midi/MIDIPortInfo.h"

#include "support/JackTestServer.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QTest>

#include <memory>

class TestPortDirectoryJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsTheSystemPorts();
    void decodesNonAsciiNames();
    void listsOnlyOnce();
    void cleanupTestCase();

private:
    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keys;
    std::unique_ptr<TestKeyboardPort> pads;
    std::unique_ptr<TestKeyboardPort> accented;
    std::unique_ptr<TestSynthPort> synth;
};

void TestPortDirectoryJack::initTestCase()
{
    removeAllPrefValues();
    // A failed start ends the whole test case, with the server's own error text as the message.
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    keys = std::make_unique<TestKeyboardPort>(QStringLiteral("keys"));
    pads = std::make_unique<TestKeyboardPort>(QStringLiteral("pads"));
    accented = std::make_unique<TestKeyboardPort>(QStringLiteral("Clavier à queue"));
    synth = std::make_unique<TestSynthPort>(QStringLiteral("synth"));
}

void TestPortDirectoryJack::listsTheSystemPorts()
{
    MIDIPortInfo* dir = MIDIPortInfo::GetInstance();
    QCOMPARE(dir->getMIDIApi(), RtMidi::UNIX_JACK);

    QCOMPARE(dir->getNumInputPorts(), 3);
    QStringList inputs = dir->getInputPortNames();
    // Sorting removes any dependence on listing order: QString compares by code point, so "Clavier
    // à queue" with capital 'C' comes before "keys" and "pads".
    inputs.sort();
    QCOMPARE(inputs, (QStringList{accented->portName(), keys->portName(), pads->portName()}));
    // Each index's name must map back to that same index, which also requires the names to be
    // distinct.
    for (int i = 0; i < dir->getNumInputPorts(); ++i)
        QCOMPARE(dir->getIndexOfInputPortNamed(dir->getNameOfInputPortAtIndex(i)), i);

    QCOMPARE(dir->getNumOutputPorts(), 1);
    QCOMPARE(dir->getOutputPortNames(), QStringList{synth->portName()});
    QCOMPARE(dir->getDefaultOutputPortName(), synth->portName());
    QVERIFY(hasAnyInputPorts());
    QVERIFY(hasAnyOutputPorts());
}

void TestPortDirectoryJack::decodesNonAsciiNames()
{
    // JACK (like ALSA) reports names in UTF-8; read as Latin-1 they came out
    // as "Clavier Ã  queue:out".
    QVERIFY(hasInputPortNamed(QStringLiteral("Clavier à queue:out")));
}

void TestPortDirectoryJack::listsOnlyOnce()
{
    // This port is made after listsTheSystemPorts has already read the directory, so it must stay
    // unlisted and the count stays at 3.
    TestKeyboardPort late(QStringLiteral("late"));
    QVERIFY(!hasInputPortNamed(late.portName()));
    QCOMPARE(MIDIPortInfo::GetInstance()->getNumInputPorts(), 3);
}

void TestPortDirectoryJack::cleanupTestCase()
{
    // The ports go before the server they are registered with.
    keys.reset();
    pads.reset();
    accented.reset();
    synth.reset();
    jack.stop();
}

QTEST_GUILESS_MAIN(TestPortDirectoryJack)
#include "tst_port_directory_jack.moc"
