#include "app/MainWindow.h"
#include "midi/AppPrefs.h"
#include "midi/JackServerLink.h"
#include "midi/MIDIPortIOManager.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/ModelMetaTypes.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include "ScriptedDialogs.h"
#include "support/JackScenario.h"
#include "support/JackTestServer.h"
#include "support/SetupFiles.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// The JACK server goes away under the window, as when it is killed or its
// control program stops it to change its settings, and comes back under the
// same name with the musician's programs: the window keeps the setup and
// works on, and says once what happened. libjack frees every client of the
// process when the first new one opens; closing one of those afterwards
// crashed the program at the next File > Open.
class TestJackServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theWindowOutlivesTheServer_data();
    void theWindowOutlivesTheServer();
    void cleanupTestCase();

private:
    void makePorts();
    QString writeSetup(const QString& fileName, const QString& synthPort) const;
    QAction* action(const QString& text) const;
    QList<ScriptedDialogs::Box> boxesOf(QMessageBox::Icon icon) const;

    JackTestServer jack;
    std::unique_ptr<TestKeyboardPort> keys;
    std::unique_ptr<TestSynthPort> synth1;
    std::unique_ptr<TestSynthPort> synth2;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    ScriptedDialogs* dialogs = nullptr;
};

void TestJackServerLoss::initTestCase()
{
    removeAllPrefValues();
    QVERIFY(dir.isValid());
    QVERIFY2(jack.start(), qPrintable(jack.errorText()));
    makePorts();
    registerModelMetaTypes();
    registerBuiltInTransforms();
    registerBuiltInInitializers();
    window = std::make_unique<MainWindow>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    window->setDialogs(std::move(scripted));
    window->show();
}

void TestJackServerLoss::makePorts()
{
    keys = std::make_unique<TestKeyboardPort>(QStringLiteral("kbd1"));
    synth1 = std::make_unique<TestSynthPort>(QStringLiteral("synth1"));
    synth2 = std::make_unique<TestSynthPort>(QStringLiteral("synth2"));
}

QString TestJackServerLoss::writeSetup(const QString& fileName, const QString& synthPort) const
{
    const QString path = dir.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(oneInputSetupFile(keys->portName(), synthPort));
    return path;
}

QAction* TestJackServerLoss::action(const QString& text) const
{
    for (QAction* candidate : window->findChildren<QAction*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    qFatal("no action '%s'", qPrintable(text));
}

QList<ScriptedDialogs::Box> TestJackServerLoss::boxesOf(QMessageBox::Icon icon) const
{
    QList<ScriptedDialogs::Box> found;
    for (const ScriptedDialogs::Box& box : dialogs->boxes) {
        if (box.icon == icon)
            found << box;
    }
    return found;
}

void TestJackServerLoss::theWindowOutlivesTheServer_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("stopped") << int(SIGTERM);
}

void TestJackServerLoss::theWindowOutlivesTheServer()
{
    QFETCH(int, signal);
    const QString first = writeSetup(QStringLiteral("first.ms"), synth1->portName());
    const QString second = writeSetup(QStringLiteral("second.ms"), synth2->portName());
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    MIDIPortIOManager* ports = MIDIPortIOManager::GetInstance();

    // On stage: the first setup plays, a note and the pedal held.
    dialogs->openAnswer = first;
    action(QStringLiteral("Open..."))->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("first.ms[*] - Plexwyn"));
    QVERIFY(dialogs->boxes.isEmpty());
    runJackScenario(jack, [&] {
        synth1->clear();
        QVERIFY(jack.waitUntilConnected(keys->portName()));
        QVERIFY(jack.waitUntilConnected(synth1->portName()));
        keys->send({0x90, 60, 100});
        keys->send({0xB0, 64, 127});
        JACK_VERIFY(synth1->waitForMessages(2));
        JACK_COMPARE(synth1->messages(),
                     (std::vector<midiMessage_t>{{0x90, 60, 100}, {0xB0, 64, 127}}));
    });
    MIDIPatchTarget* patch = getCurrentRoutingSetup()->getMIDIRouteAtIndex(0)
                                 ->getMIDIOutputAtIndex(0)
                                 ->getMIDIPatchTargetAtIndex(0);
    patch->setName(QStringLiteral("Edited before"));

    // The server goes away: said once, in the musician's words.
    QVERIFY(jack.killServer(signal));
    QVERIFY2(QTest::qWaitFor([&] { return !boxesOf(QMessageBox::Warning).isEmpty(); }, 10000),
             "nothing told the musician");
    QTest::qWait(500);
    const QList<ScriptedDialogs::Box> warnings = boxesOf(QMessageBox::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.at(0).title, QStringLiteral("Plexwyn Warning"));
    QCOMPARE(warnings.at(0).text,
             QStringLiteral("The JACK server has stopped, so no MIDI passes through Plexwyn any "
                            "more.\n\nYour setup stays open: save it if you changed it. Once the "
                            "JACK server and your MIDI programs run again, quit Plexwyn and start "
                            "it again to play through them."));
    QVERIFY(!ports->isInputPortOpen(keys->portName()));
    QVERIFY(!ports->isOutputPortOpen(synth1->portName()));

    // The window works on: editing and saving.
    patch->setMuted(true);
    patch->setMuted(false);
    const QString saved = dir.filePath(QStringLiteral("saved.ms"));
    dialogs->saveAnswer = saved;
    action(QStringLiteral("Save As..."))->trigger();
    QVERIFY(QFile::exists(saved));
    QVERIFY(!window->isWindowModified());

    // The server and the musician's programs come back; libjack frees the
    // clients of the server that went as the first new one opens.
    keys.reset();
    synth1.reset();
    synth2.reset();
    QVERIFY2(jack.startAgain(), qPrintable(jack.errorText()));
    makePorts();
    dialogs->boxes.clear();

    // Another setup: its ports are ports that cannot be opened, and say why.
    dialogs->openAnswer = second;
    action(QStringLiteral("Open..."))->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("second.ms[*] - Plexwyn"));
    const QList<ScriptedDialogs::Box> errors = boxesOf(QMessageBox::Critical);
    QCOMPARE(errors.size(), 1);
    const QString why = QStringLiteral("The JACK server stopped while Plexwyn was running: quit "
                                       "Plexwyn and start it again once the server runs.");
    QVERIFY2(errors.at(0).text.contains(QStringLiteral("Unable to open input port '") +
                                        keys->portName() + QStringLiteral("'\n\n") + why),
             qPrintable(errors.at(0).text));
    QVERIFY2(errors.at(0).text.contains(QStringLiteral("Unable to open output port '") +
                                        synth2->portName() + QStringLiteral("'\n\n") + why),
             qPrintable(errors.at(0).text));
    QCOMPARE(boxesOf(QMessageBox::Warning).size(), 0);
    // Nothing of the program's on the new server: it plays through none of
    // its ports, not some.
    QVERIFY(jack.waitForCycles(5));
    QCOMPARE(jack.connectionsOf(keys->portName()), QStringList());
    QCOMPARE(jack.connectionsOf(synth2->portName()), QStringList());

    // A reroute, a port change, a new setup, a close: every old client
    // given up.
    QCOMPARE(getCurrentRoutingSetup()->rerouteOutputPort(synth2->portName(), -1,
                                                         synth1->portName(), -1),
             1);
    QVERIFY(!ports->isOutputPortOpen(synth1->portName()));
    MIDIPatchTarget* moved = getCurrentRoutingSetup()->getMIDIRouteAtIndex(0)
                                 ->getMIDIOutputAtIndex(0)
                                 ->getMIDIPatchTargetAtIndex(0);
    moved->setMIDIOutputPortName(synth2->portName());
    QVERIFY(!ports->isOutputPortOpen(synth2->portName()));
    dialogs->saveChoice = MainWindowDialogs::SaveChoice::DontSave;
    action(QStringLiteral("New"))->trigger();
    QVERIFY(MIDIRoutingSetupManager::GetInstance()->hasCurrentRoutingSetup());
    action(QStringLiteral("Close"))->trigger();
    QVERIFY(!MIDIRoutingSetupManager::GetInstance()->hasCurrentRoutingSetup());

    // And quit, as main() ends.
    dialogs->openAnswer = first;
    action(QStringLiteral("Open..."))->trigger();
    QVERIFY(window->close());
    ports->removeAllPortRequirements();
    QCOMPARE(ports->portsClosing(), 0);
}

void TestJackServerLoss::cleanupTestCase()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    keys.reset();
    synth1.reset();
    synth2.reset();
    jack.stop();
}

QTEST_MAIN(TestJackServerLoss)
#include "tst_jack_server_loss.moc"
