/*
 * Drives the main window's menu actions and the dialogs they open, with no user present.
 * TestableMainWindow points the update check at a local CannedHttpServer. ScriptedDialogs answers
 * file questions and records message boxes instead of showing them. onNextModalDialog registers a
 * handler before an action is triggered, because the trigger blocks in the dialog's loop until the
 * handler presses a button. init builds a fresh window after removing all preferences; cleanup
 * clears the current setup, deletes the window and flushes deferred deletes, so nothing carries
 * into the next test.
 */
#include "app/AboutBox.h"
#include "app/MIDIRoutingSetupOutputMergerDialog.h"
#include "app/MainWindow.h"
#include "app/PrefsDialog.h"
#include "app/RecentFilesMenu.h"
#include "app/RerouteDialog.h"
#include "app/UpdateChecker.h"
#include "midi/AppPrefs.h"
#include "midi/RecentFilesTracker.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"
#include "widgets/ApplicationLook.h"

#include "../app/ScriptedDialogs.h"
#include "../model/ModelTestRig.h"
#include "CannedHttpServer.h"
#include "MessageBoxCatcher.h"
#include "support/WhenShown.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A main window whose update check asks a local server.
class TestableMainWindow : public MainWindow
{
public:
    // Each update test sets this to the local server's address before it triggers the check.
    QString updateInfoURL;

protected:
    QString _getUpdateInfoURL() const override { return updateInfoURL; }
};

// Answers the window's file questions as scripted, but shows its message
// boxes as the toolkit's own, to see how large they come up.
class ScriptedQuestionsRealBoxes : public ScriptedDialogs
{
public:
    void showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                        const QString& text) override
    {
        // Calls MainWindowDialogs' own version, skipping ScriptedDialogs' recording, so a real
        // QMessageBox appears for MessageBoxCatcher to measure.
        MainWindowDialogs::showMessageBox(parent, icon, title, text);
    }
};

// Runs `handle` on the next modal dialog once it is up, then lets it go.
void onNextModalDialog(std::function<void(QDialog*)> handle)
{
    // whenShown receives a finder that returns the active modal dialog and a handler that runs
    // with it.
    whenShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
              [handle](QWidget* dialog) { handle(static_cast<QDialog*>(dialog)); });
}

void pressButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    // Clicks the standard button in the dialog's button box, as a user would, so the dialog's own
    // accept or reject path runs.
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// What the user's choice from a list sends.
void choose(QComboBox* combo, int index)
{
    // Setting the index alone sends only the index-change signal. The dialogs may listen for
    // activated or textActivated, which a user's choice also sends, so both are emitted here by
    // hand.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

void chooseData(QComboBox* combo, const QString& portName)
{
    // Items are looked up by the port name stored as user data, not by their shown text. A missing
    // port fails the check with the port's name.
    const int index = combo->findData(portName, Qt::UserRole);
    QVERIFY2(index >= 0, qPrintable(portName));
    choose(combo, index);
}

} // namespace

class TestMainWindowDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestableMainWindow> window;
    ScriptedDialogs* dialogs = nullptr;
    QTemporaryDir dir;

    // Finds an action by its exact menu text, ellipsis included, or returns nullptr.
    QAction* action(const QString& text) const
    {
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->text() == text) {
                return a;
            }
        }
        return nullptr;
    }

    // Input1 on Keys In ch 1, Input2 on Keys In ch 3, Input3 on Pads In (any
    // channel); their patches on Synth A ch 1, Synth A ch 2, Synth B (the
    // incoming channel).
    MIDIRoutingSetup* makeCurrentSetup()
    {
        MIDIRoutingSetup* setup =
            MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
        const QStringList inputPorts{"Keys In", "Keys In", "Pads In"};
        // Channels are stored from zero, so 0 and 2 are channels 1 and 3. AnyMIDIChannel reads
        // back as 127 in the descriptions below.
        const QList<int> inputChannels{0, 2, AnyMIDIChannel};
        const QStringList patchPorts{"Synth A", "Synth A", "Synth B"};
        const QList<int> patchChannels{0, 1, AnyMIDIChannel};
        for (int i = 0; i < 3; ++i) {
            MIDIRoute* route = setup->createNewMIDIRoute(false);
            route->setMIDIInputPortName(inputPorts.at(i));
            route->setMIDIChannel(BYTE(inputChannels.at(i)));
            // Each new route holds one output with one patch target, and that target is changed
            // here.
            MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
            patch->setMIDIOutputPortName(patchPorts.at(i));
            patch->setMIDIChannel(BYTE(patchChannels.at(i)));
        }
        return setup;
    }

    // Describes each route as "port/channel", joined by commas in route order. The table rows
    // compare against these strings.
    static QString describeInputs(MIDIRoutingSetup* setup)
    {
        QStringList parts;
        for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
            MIDIRoute* route = setup->getMIDIRouteAtIndex(i);
            parts << route->getMIDIInputPortName() + "/" + QString::number(route->getMIDIChannel());
        }
        return parts.join(", ");
    }
    static QString describePatches(MIDIRoutingSetup* setup)
    {
        QStringList parts;
        for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
            MIDIPatchTarget* patch =
                setup->getMIDIRouteAtIndex(i)->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(
                    0);
            parts << patch->getMIDIOutputPortName() + "/" +
                         QString::number(patch->getMIDIChannel());
        }
        return parts.join(", ");
    }

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        styleTheApplication();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(dir.isValid());
    }
    void init()
    {
        // Preferences are removed before each window is made, because the window reads saved
        // values such as the preferences dialog's size and the reroute side.
        removeAllPrefValues();
        window = std::make_unique<TestableMainWindow>();
        auto scripted = std::make_unique<ScriptedDialogs>();
        // The test keeps a pointer to the scripted dialogs the window now owns, to read the
        // recorded boxes and set saveAnswer.
        dialogs = scripted.get();
        window->setDialogs(std::move(scripted));
    }
    void cleanup()
    {
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
        window.reset();
        // Deletes still queued by deleteLater, such as a finished preferences dialog, are carried
        // out now instead of during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void openRecentListsTheRecentFilesAndOpensTheChosenOne()
    {
        MIDIRoutingSetup* setup = makeCurrentSetup();
        const QString path = dir.filePath("Recent Rig.ms");
        QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, path));
        setMostRecentlyOpenedFile(path);
        // The setup is cleared after saving, so the recent-files menu is the only way back to it.
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);

        auto* menu = window->findChild<RecentFilesMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->title(), QString("Open Recent"));
        QVERIFY(!menu->icon().isNull());
        QCOMPARE(menu->actions().first()->text(), QString("Recent Rig.ms"));

        // Triggering the entry opens the file at once; afterwards the same file is still the first
        // entry.
        menu->actions().first()->trigger();
        MIDIRoutingSetup* opened = getCurrentRoutingSetup();
        QVERIFY(opened);
        QCOMPARE(opened->getFilePath(), QDir::toNativeSeparators(path));
        QCOMPARE(opened->getNumMIDIRoutes(), 3);
        QCOMPARE(menu->actions().first()->text(), QString("Recent Rig.ms"));
    }

    void preferencesRunsTheDialogAndKeepsItsSize()
    {
        QPointer<QDialog> first;
        QWidget* parentAtOpening = nullptr;
        // The handler is set before the trigger, because the trigger does not return until the
        // dialog closes.
        onNextModalDialog([&first, &parentAtOpening](QDialog* dialog) {
            first = dialog;
            parentAtOpening = dialog->parentWidget();
            QVERIFY(qobject_cast<PrefsDialog*>(dialog));
            dialog->resize(700, 520);
            pressButton(dialog, QDialogButtonBox::Cancel);
        });
        action("Preferences...")->trigger();
        // The size was saved even though the dialog was cancelled.
        QCOMPARE(getSizePrefValue(PrefKeys::PreferencesDialogSize, QSize()), QSize(700, 520));
        QCOMPARE(parentAtOpening, window.get());
        QVERIFY(first);
        QCOMPARE(first->parent(), nullptr); // taken out of the tree, deleted later
        // Waits for the deferred deletion to take place.
        QTRY_VERIFY(first.isNull());

        QSize sizeAtOpening;
        onNextModalDialog([&sizeAtOpening](QDialog* dialog) {
            sizeAtOpening = dialog->size();
            pressButton(dialog, QDialogButtonBox::Ok);
        });
        action("Preferences...")->trigger();
        // The second opening restores the size saved by the first.
        QCOMPARE(sizeAtOpening, QSize(700, 520));
    }

    void rerouteAppliesTheChoiceToTheCurrentSetup_data()
    {
        QTest::addColumn<bool>("inputSide");
        QTest::addColumn<QString>("lookFor");
        QTest::addColumn<int>("sourceChannelItem");
        QTest::addColumn<QString>("replaceWith");
        QTest::addColumn<int>("targetChannelItem");
        QTest::addColumn<QString>("inputsAfter");
        QTest::addColumn<QString>("patchesAfter");
        QTest::addColumn<bool>("warned");

        // The unchanged descriptions; 127 is the any-channel value.
        const QString inputs = "Keys In/0, Keys In/2, Pads In/127";
        const QString patches = "Synth A/0, Synth A/1, Synth B/127";
        QTest::newRow("every input on a port")
            << true << "Keys In" << 0 << "Pads In" << 0 << "Pads In/0, Pads In/2, Pads In/127"
            << patches << false;
        // Source item 3 picks stored channel 2, so only the second input moves. It goes to Pads In
        // with stored channel 4 from target item 5, and the target item 0 in the first row keeps
        // each input's own channel.
        QTest::newRow("inputs on one channel, onto another")
            << true << "Keys In" << 3 << "Pads In" << 5 << "Keys In/0, Pads In/4, Pads In/127"
            << patches << false;
        // Item 9 means stored channel 8, which no input uses, so nothing changes and a warning box
        // appears.
        QTest::newRow("no input on that channel")
            << true << "Keys In" << 9 << "Pads In" << 0 << inputs << patches << true;
        QTest::newRow("an any-channel input matches only Any/All")
            << true << "Pads In" << 1 << "Keys In" << 0 << inputs << patches << true;
        // The port and channel stay the same, yet no warning appears, so the warning depends on
        // finding matches and not on making changes.
        QTest::newRow("onto itself counts the matches")
            << true << "Keys In" << 3 << "Keys In" << 0 << inputs << patches << false;
        // Target item 16 gives stored channel 15 to both Synth A patches. Synth B's any-channel
        // patch was already on the target port, and its channel stays 127.
        QTest::newRow("every patch on a port, onto channel 16")
            << false << "Synth A" << 0 << "Synth B" << 16 << inputs
            << "Synth B/15, Synth B/15, Synth B/127" << false;
    }
    void rerouteAppliesTheChoiceToTheCurrentSetup()
    {
        QFETCH(bool, inputSide);
        QFETCH(QString, lookFor);
        QFETCH(int, sourceChannelItem);
        QFETCH(QString, replaceWith);
        QFETCH(int, targetChannelItem);
        QFETCH(QString, inputsAfter);
        QFETCH(QString, patchesAfter);
        QFETCH(bool, warned);

        MIDIRoutingSetup* setup = makeCurrentSetup();
        bool startedOnInputs = false;
        onNextModalDialog([&](QDialog* dialog) {
            auto* reroute = qobject_cast<RerouteDialog*>(dialog);
            QVERIFY(reroute);
            startedOnInputs = reroute->isInputSelected();
            // The combo boxes are taken by position: side (item 0 for inputs, 1 for patches),
            // source port, source channel, target port, target channel.
            const QList<QComboBox*> combos = dialog->findChildren<QComboBox*>();
            choose(combos.at(0), inputSide ? 0 : 1);
            chooseData(combos.at(1), lookFor);
            choose(combos.at(2), sourceChannelItem);
            chooseData(combos.at(3), replaceWith);
            choose(combos.at(4), targetChannelItem);
            pressButton(dialog, QDialogButtonBox::Ok);
        });
        action("Reroute Port/Channel...")->trigger();

        // The side is read before anything is chosen; with preferences cleared in init, the dialog
        // starts on inputs.
        QVERIFY(startedOnInputs); // the default side
        QCOMPARE(describeInputs(setup), inputsAfter);
        QCOMPARE(describePatches(setup), patchesAfter);
        // The fallback passed is the opposite of the side chosen, so a value that was never saved
        // fails.
        QCOMPARE(getBoolPrefValue(PrefKeys::ReroutingInputIsSelected, !inputSide), inputSide);
        if (warned) {
            QCOMPARE(dialogs->boxes.size(), 1);
            QCOMPARE(dialogs->boxes.first().icon, QMessageBox::Warning);
            QCOMPARE(dialogs->boxes.first().title, QString("Plexwyn Warning"));
            QCOMPARE(dialogs->boxes.first().text, QString("No port rerouting changes made."));
        } else {
            QVERIFY(dialogs->boxes.isEmpty());
        }
    }

    // The first run chooses patches and presses OK, which saves that side. The second run must
    // open on patches; it chooses inputs but cancels, so the saved side stays patches.
    void rerouteRemembersTheSideOnlyOnOk()
    {
        makeCurrentSetup();
        onNextModalDialog([](QDialog* dialog) {
            choose(dialog->findChildren<QComboBox*>().at(0), 1);
            pressButton(dialog, QDialogButtonBox::Ok);
        });
        action("Reroute Port/Channel...")->trigger();
        QCOMPARE(getBoolPrefValue(PrefKeys::ReroutingInputIsSelected, true), false);

        bool startedOnInputs = true;
        onNextModalDialog([&startedOnInputs](QDialog* dialog) {
            startedOnInputs = qobject_cast<RerouteDialog*>(dialog)->isInputSelected();
            choose(dialog->findChildren<QComboBox*>().at(0), 0);
            pressButton(dialog, QDialogButtonBox::Cancel);
        });
        action("Reroute Port/Channel...")->trigger();
        QVERIFY(!startedOnInputs);
        QCOMPARE(getBoolPrefValue(PrefKeys::ReroutingInputIsSelected, true), false);
    }

    void mergeNeedsTwoInputsBeforeItsDialogOpens()
    {
        MIDIRoutingSetup* setup =
            MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
        setup->createNewMIDIRoute(false);
        bool dialogOpened = false;
        // With one route, the action shows an error box and no dialog opens. The handler set here
        // is still waiting then, and it runs on the dialog opened by the second trigger.
        onNextModalDialog([&dialogOpened](QDialog* dialog) {
            dialogOpened = true;
            pressButton(dialog, QDialogButtonBox::Cancel);
        });
        action("Merge Outputs...")->trigger();
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes.first().icon, QMessageBox::Critical);
        QCOMPARE(dialogs->boxes.first().title, QString("Merge Error"));
        QCOMPARE(dialogs->boxes.first().text, QString("Insufficient outputs for merging."));

        setup->createNewMIDIRoute(false);
        action("Merge Outputs...")->trigger();
        QVERIFY(dialogOpened);
        // The second trigger adds no box of its own.
        QCOMPARE(dialogs->boxes.size(), 1);
    }

    void aboutShowsTheAboutBox()
    {
        QString title;
        onNextModalDialog([&title](QDialog* dialog) {
            QVERIFY(qobject_cast<AboutBox*>(dialog));
            title = dialog->windowTitle();
            pressButton(dialog, QDialogButtonBox::Ok);
        });
        action("About Plexwyn...")->trigger();
        QCOMPARE(title, QString("About Plexwyn"));
    }

    void theUpdateCheckAnswersInABox_data()
    {
        // The icon and text format are kept as ints, so no enum types need to be registered for
        // the table.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<int>("textFormat");

        QTest::newRow("up to date")
            << CannedHttpServer::response("200 OK", "<product version=\"2.0.1\"/>")
            << int(QMessageBox::Information) << "Update Check"
            << "Plexwyn is up-to-date." << int(Qt::PlainText);
        QTest::newRow("newer version")
            << CannedHttpServer::response(
                   "200 OK", "<product version=\"2.2\"><update note=\"&lt;b&gt;x\"/></product>")
            << int(QMessageBox::Information) << "Update Avaiable"
            << "<p><b>Plexwyn version 2.2 is now available.</b></p><p>Details:\n<ul>\n  "
               "<li>&nbsp;&lt;b&gt;x</li>"
            << int(Qt::RichText);
        // Only the start of this text is fixed; what follows it is not compared.
        QTest::newRow("not found") << CannedHttpServer::response("404 Not Found", "<b>gone</b>")
                                   << int(QMessageBox::Critical) << "Update Check"
                                   << "Unable to retrieve update information:\n\n"
                                   << int(Qt::PlainText);
        QTest::newRow("unreadable")
            << CannedHttpServer::response("200 OK", "<html><b>hello</b>")
            << int(QMessageBox::Critical) << "Update Check"
            << "Unable to retrieve update information:\n\nThe update information from the "
               "server could not be read.\n\nCheck your network connection and try again."
            << int(Qt::PlainText);
    }
    void theUpdateCheckAnswersInABox()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        QFETCH(int, textFormat);

        CannedHttpServer server;
        server.reply = reply;
        // With zero bytes before the stall, the server takes the request but sends nothing until
        // finishStalledReplies, so the check stays busy.
        server.stallAfterBytes = 0;
        window->updateInfoURL = server.url("/software/products/Plexwyn/update_info_mac.xml");
        action("Check For Updates...")->trigger();

        // Busy while the server thinks; a second request waits its turn.
        auto* progress = window->findChild<QProgressDialog*>("updateCheckProgressDialog");
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->windowTitle(), QString("Update Check"));
        QCOMPARE(progress->labelText(), QString("Checking for updates..."));
        QTRY_COMPARE(server.requests.size(), 1);
        // This trigger comes while the first check waits. The request and box counts after the
        // reply show that it started no request and showed no box of its own.
        action("Check For Updates...")->trigger();
        server.finishStalledReplies();

        QTRY_COMPARE_WITH_TIMEOUT(dialogs->boxes.size(), 1, 10000);
        const ScriptedDialogs::Box& box = dialogs->boxes.first();
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.title, title);
        QVERIFY2(box.text.startsWith(textStart), qPrintable(box.text));
        QCOMPARE(int(box.textFormat), textFormat);
        QVERIFY(!progress->isVisible());
        QCOMPARE(server.requests.size(), 1);

        // The checker is gone, and a new check can start.
        QTRY_VERIFY(window->findChildren<UpdateChecker*>().isEmpty());
        // The next reply is sent at once, so the third check ends without the test releasing it.
        server.stallAfterBytes = -1;
        action("Check For Updates...")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs->boxes.size(), 2, 10000);
        QCOMPARE(server.requests.size(), 2);
    }

    // A save during the check took over the one busy dialog, and hid it when
    // done: "Checking for updates..." vanished while the check ran on.
    void aSaveDuringTheUpdateCheckKeepsItsBusyDialog()
    {
        // The window is shown, so the progress dialogs' visibility means something.
        window->show();
        makeCurrentSetup();
        CannedHttpServer server;
        server.reply = CannedHttpServer::response("200 OK", "<product version=\"2.0.1\"/>");
        server.stallAfterBytes = 0;
        window->updateInfoURL = server.url("/software/products/Plexwyn/update_info_mac.xml");
        action("Check For Updates...")->trigger();
        QTRY_COMPARE(server.requests.size(), 1);
        auto* checking = window->findChild<QProgressDialog*>("updateCheckProgressDialog");
        // The two busy dialogs are told apart by object name.
        auto* saving = window->findChild<QProgressDialog*>("fileProgressDialog");
        QVERIFY(checking && saving && checking != saving);

        QStringList savingShown;
        // Records the saving dialog's label each time save progress is reported while it is shown.
        // The connection is removed right after the save, so later reports never touch the
        // lambda's references.
        auto connection =
            connect(SetupFileReaderWriter::GetInstance(),
                    &SetupFileReaderWriter::setupFileSaveProgress, this, [&](int, int) {
                        if (saving->isVisible()) {
                            savingShown << saving->labelText();
                        }
                    });
        // The scripted Save As question answers with this path.
        dialogs->saveAnswer = dir.filePath("during the check.ms");
        action("Save As...")->trigger();
        disconnect(connection);
        QVERIFY(!savingShown.isEmpty());
        QCOMPARE(savingShown.first(), QString("Saving during the check.ms"));
        QTRY_VERIFY(!saving->isVisible());
        // After the save, the saving dialog is hidden while the checking dialog stays up with its
        // own title and text.
        QVERIFY(checking->isVisible());
        QCOMPARE(checking->windowTitle(), QString("Update Check"));
        QCOMPARE(checking->labelText(), QString("Checking for updates..."));

        // The reply is released only now, so the check ran through the whole save.
        server.finishStalledReplies();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs->boxes.size(), 1, 10000);
        QCOMPARE(dialogs->boxes.first().text, QString("Plexwyn is up-to-date."));
        QVERIFY(!checking->isVisible());
    }

    // Fault guarded: a box that quoted a name of 512 characters was wider
    // than the screen, its button out of reach. Names of objects, ports,
    // kinds and files are shortened in the middle, as menus shorten them.
    void boxesQuotingLongNamesFitOnTheScreen_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<int>("numBoxes");
        // An input's and a patch's names, a port's and a kind's: a warning
        // box and an error box.
        QTest::newRow("names a file holds") << "read" << 2;
        QTest::newRow("a file that cannot be opened") << "open" << 1;
        QTest::newRow("a file of another kind") << "foreign" << 1;
        QTest::newRow("a file that cannot be saved") << "save" << 1;
        QTest::newRow("asking to replace a file") << "replace" << 1;
    }

    void boxesQuotingLongNamesFitOnTheScreen()
    {
        QFETCH(QString, flow);
        QFETCH(int, numBoxes);
        // Long names with recognisable ends around a long run of x; the file name is 251
        // characters.
        const QString name = "Start" + QString(502, 'x') + "End";
        const QString fileName = "Start" + QString(240, 'x') + "End.ms";
        auto realBoxes = std::make_unique<ScriptedQuestionsRealBoxes>();
        ScriptedQuestionsRealBoxes* scripted = realBoxes.get();
        // Real boxes are needed for measuring. The scripted pointer is kept to set the save
        // answer, and the window owns the object.
        window->setDialogs(std::move(realBoxes));
        window->show();
        // The window must be on screen so the boxes have a screen to lay out on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // The catcher answers each box as it comes up and records its frame, because each flow
        // below blocks while a box is open.
        MessageBoxCatcher boxes;
        if (flow == "read") {
            // The names of the route, the patch, its output port, an initializer and a transform
            // are all long, in a file that still opens.
            const QString patch =
                "<MIDIPatchTarget name='" + name + "' midiOutputPortName='" + name +
                "' messageDelay='900'><MIDIPatchInitializers><MIDIPatchInitializer name='" + name +
                "'/></MIDIPatchInitializers><MIDIDataTransforms><MIDIDataTransform name='" + name +
                "'/></MIDIDataTransforms></MIDIPatchTarget>";
            const QString text =
                "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name='S'><MIDIRoutes>"
                "<MIDIRoute name='" +
                name +
                "' midiPortName='Keys In' midiChannelIndex='40'>"
                "<MIDIOutputs><MIDIOutput name='O'><MIDIPatchTargets>" +
                patch +
                "</MIDIPatchTargets></MIDIOutput></MIDIOutputs></MIDIRoute></MIDIRoutes>"
                "</MIDIRoutingSetup>\n";
            QFile file(dir.filePath("long names.ms"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            file.close();
            QVERIFY(window->doFileOpen(file.fileName()));
        } else if (flow == "open") {
            // This file was never written, so opening it fails.
            QVERIFY(!window->doFileOpen(dir.filePath(fileName)));
        } else if (flow == "foreign") {
            QFile file(dir.filePath("foreign.ms"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A root element named with the long name makes a file of another kind.
            file.write(("<" + name + "/>\n").toUtf8());
            file.close();
            QVERIFY(!window->doFileOpen(file.fileName()));
        } else if (flow == "save") {
            makeCurrentSetup();
            // The folder does not exist, so saving fails.
            scripted->saveAnswer = dir.filePath("no such folder/" + fileName);
            QVERIFY(!window->doSaveAs());
        } else {
            // A separate MainWindowDialogs asks the question directly, and the catcher presses OK
            // or the box's first button.
            MainWindowDialogs().askToReplaceFile(window.get(), dir.filePath(fileName));
        }

        QCOMPARE(boxes.boxes.size(), numBoxes);
        // Each box is measured against the available area of the window's screen.
        const QRect screen = window->screen()->availableGeometry();
        for (const MessageBoxCatcher::Box& box : boxes.boxes) {
            QVERIFY2(box.frame.width() <= screen.width(),
                     qPrintable(QString("%1 wide on a screen %2 wide: %3")
                                    .arg(box.frame.width())
                                    .arg(screen.width())
                                    .arg(box.text)));
            // Both ends of each name are there to recognise it by.
            QVERIFY2(box.text.contains("Start") && box.text.contains("End"), qPrintable(box.text));
            // No run of 100 x is left, so every long name was shortened rather than shown whole.
            QVERIFY(!box.text.contains(QString(100, 'x')));
        }
    }
};

QTEST_MAIN(TestMainWindowDialogs)
#include "tst_main_window_dialogs.moc"
