/*
 * Tests the reroute dialog's five combo boxes against a three-route setup that init builds and
 * cleanup clears, so every test starts from the same ports and channels. combosOf takes the combos
 * in creation order. choose acts like a user's pick. itemTexts and itemPorts read back the shown
 * names and the real port names stored as item data. The tests cover the layout, which ports each
 * side lists, how the source channel or the looked-for port rebuilds the replacement list, and how
 * channel items map to zero-based channel indexes.
 */
#include "app/RerouteDialog.h"
#include "midi/AppPrefs.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "widgets/ApplicationLook.h"

#include "../model/ModelTestRig.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

// Ports (see ModelTestRig): inputs "Thru In" (not to use), "Keys In", "Pads In"
// (display name "Stage"); outputs "Thru Out" (not to use), "Synth A",
// "Synth B" (display name "Stage").
//
// The setup: Input1 on Keys In ch 1, Input2 on Pads In ch 3, Input3 on the
// unused Thru In ch 6; their patches on Synth A ch 1, Synth A ch 4 and the
// unused Thru Out.
class TestRerouteDialog : public QObject
{
    Q_OBJECT

private:
    // The dialog's combo boxes in the order combosOf reads them: side, looked-for port, source
    // channel, replacement port and target channel.
    struct Combos
    {
        QComboBox* side;
        QComboBox* lookFor;
        QComboBox* sourceChannel;
        QComboBox* replaceWith;
        QComboBox* targetChannel;
    };

    // Assumes the dialog creates at least five combos and that findChildren returns them in
    // creation order; a new combo created earlier would shift every field.
    static Combos combosOf(RerouteDialog& dialog)
    {
        const QList<QComboBox*> all = dialog.findChildren<QComboBox*>();
        return {all.at(0), all.at(1), all.at(2), all.at(3), all.at(4)};
    }

    // What the user's choice from the list sends.
    static void choose(QComboBox* combo, int index)
    {
        // Qt sends activated and textActivated only for user interaction, never for
        // setCurrentIndex, so both are emitted here to reach handlers connected to either signal.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        emit combo->textActivated(combo->itemText(index));
    }

    static QStringList itemTexts(QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }
    // Reads the real port name kept under Qt::UserRole, because the shown text can be a display
    // name, such as "Stage" for Pads In.
    static QStringList itemPorts(QComboBox* combo)
    {
        QStringList ports;
        for (int i = 0; i < combo->count(); ++i) {
            ports << combo->itemData(i, Qt::UserRole).toString();
        }
        return ports;
    }

    // Replaced by init before each test; cleanup clears the current setup, so the pointer is not
    // valid between tests.
    MIDIRoutingSetup* setup = nullptr;

private slots:
    void initTestCase()
    {
        // Done once, so the rig's ports and their display names exist before any dialog is built.
        ModelTestRig::setUp();
        styleTheApplication();
    }

    void init()
    {
        setup = MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
        const QStringList inputPorts{"Keys In", "Pads In", "Thru In"};
        // Channels are zero-based: inputs 0, 2 and 5 are channels 1, 3 and 6, and patches 0 and 3
        // are channels 1 and 4.
        const QList<int> inputChannels{0, 2, 5};
        const QStringList patchPorts{"Synth A", "Synth A", "Thru Out"};
        const QList<int> patchChannels{0, 3, 9};
        for (int i = 0; i < 3; ++i) {
            // Each new route is assumed to come with one output holding one patch target, both
            // reached at index 0 below.
            MIDIRoute* route = setup->createNewMIDIRoute(false);
            route->setMIDIInputPortName(inputPorts.at(i));
            route->setMIDIChannel(BYTE(inputChannels.at(i)));
            MIDIPatchTarget* patch = route->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
            patch->setMIDIOutputPortName(patchPorts.at(i));
            patch->setMIDIChannel(BYTE(patchChannels.at(i)));
        }
    }
    void cleanup() { MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true); }

    void theDialogIsLaidOutInThreeRows()
    {
        RerouteDialog dialog(true, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Reroute MIDI Port/Channel"));
        // Equal minimum and maximum heights mean the dialog can only grow sideways.
        QCOMPARE(dialog.minimumHeight(), dialog.maximumHeight());
        QCOMPARE(dialog.maximumWidth(), QWIDGETSIZE_MAX);

        QStringList labelTexts;
        QLabel* reroute = nullptr;
        QList<QLabel*> portLabels;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            labelTexts << label->text();
            if (label->text() == "Reroute") {
                reroute = label;
            } else if (label->text() == "Port") {
                portLabels << label;
            }
        }
        QCOMPARE(labelTexts,
                 QStringList({"Reroute", "Port", "Channel", "To", "Port", "Channel", ""}));
        QCOMPARE(portLabels.size(), 2);
        // The Reroute label has a fixed width, and both Port labels share its maximum, so the
        // first column has one width in every row.
        QCOMPARE(reroute->minimumWidth(), reroute->maximumWidth());
        QCOMPARE(portLabels.at(0)->maximumWidth(), reroute->maximumWidth());
        QCOMPARE(portLabels.at(1)->maximumWidth(), reroute->maximumWidth());

        const Combos c = combosOf(dialog);
        QCOMPARE(itemTexts(c.side), QStringList({"Input", "Output"}));
        QCOMPARE(c.lookFor->minimumWidth(), 200);
        QCOMPARE(c.replaceWith->minimumWidth(), 200);
        QCOMPARE(c.sourceChannel->maximumWidth(), c.targetChannel->maximumWidth());
        // Seventeen items: Any/All plus channels 1 to 16. The target list has the same count, with
        // (same) in place of Any/All.
        QCOMPARE(c.sourceChannel->count(), 17);
        QCOMPARE(c.sourceChannel->itemText(0), QString("Any/All"));
        QCOMPARE(c.targetChannel->itemText(0), QString("(same)"));
        QCOMPARE(c.targetChannel->itemText(16), QString("16"));
    }

    void theListsFollowTheSideAndTheSetup_data()
    {
        QTest::addColumn<bool>("inputSide");
        QTest::addColumn<QStringList>("lookForTexts");
        QTest::addColumn<QStringList>("lookForPorts");
        QTest::addColumn<QStringList>("replaceTexts");
        QTest::addColumn<QStringList>("replacePorts");

        // Ports not to use are in neither list, although the setup uses them.
        QTest::newRow("inputs") << true << QStringList{"Keys In", "Stage"}
                                << QStringList{"Keys In", "Pads In"} << QStringList{"Stage"}
                                << QStringList{"Pads In"};
        // Only Synth A carries a used patch, so it is the only port to look for. Synth B, shown as
        // Stage, is the only replacement, because the looked-for port is excluded.
        QTest::newRow("outputs") << false << QStringList{"Synth A"} << QStringList{"Synth A"}
                                 << QStringList{"Stage"} << QStringList{"Synth B"};
    }
    void theListsFollowTheSideAndTheSetup()
    {
        QFETCH(bool, inputSide);
        QFETCH(QStringList, lookForTexts);
        QFETCH(QStringList, lookForPorts);
        QFETCH(QStringList, replaceTexts);
        QFETCH(QStringList, replacePorts);

        RerouteDialog dialog(inputSide, nullptr);
        const Combos c = combosOf(dialog);
        QCOMPARE(dialog.isInputSelected(), inputSide);
        QCOMPARE(itemTexts(c.lookFor), lookForTexts);
        QCOMPARE(itemPorts(c.lookFor), lookForPorts);
        // The dialog starts on the first looked-for port and on the last replacement port.
        QCOMPARE(dialog.getLookForPortName(), lookForPorts.first());
        QCOMPARE(itemTexts(c.replaceWith), replaceTexts);
        QCOMPARE(itemPorts(c.replaceWith), replacePorts);
        QCOMPARE(dialog.getReplaceWithPortName(), replacePorts.last());

        // The same lists when the user switches to this side.
        RerouteDialog other(!inputSide, nullptr);
        const Combos o = combosOf(other);
        // Index 0 is Input and index 1 is Output, as the layout test checks.
        choose(o.side, inputSide ? 0 : 1);
        QCOMPARE(itemPorts(o.lookFor), lookForPorts);
        QCOMPARE(itemPorts(o.replaceWith), replacePorts);
    }

    // With source channel 3 chosen, Keys In can be rerouted onto itself on another channel, so it
    // joins the replacements. The selection moves to the last entry and the target channel resets
    // to (same).
    void aSpecificSourceChannelOffersTheLookedForPortToo()
    {
        RerouteDialog dialog(true, nullptr);
        const Combos c = combosOf(dialog);
        // Set without activation, so a later (same) can only come from the source-channel choice.
        c.targetChannel->setCurrentIndex(5);
        choose(c.sourceChannel, 3);

        QCOMPARE(itemPorts(c.replaceWith), QStringList({"Keys In", "Pads In"}));
        QCOMPARE(c.replaceWith->currentIndex(), 1); // the last entry
        QCOMPARE(c.targetChannel->currentText(), QString("(same)"));

        // Back to "Any/All": the looked-for port is left out again.
        choose(c.sourceChannel, 0);
        QCOMPARE(itemPorts(c.replaceWith), QStringList{"Pads In"});

        // Choosing another port to look for rebuilds the replacements.
        choose(c.lookFor, 1);
        QCOMPARE(dialog.getLookForPortName(), QString("Pads In"));
        QCOMPARE(itemPorts(c.replaceWith), QStringList{"Keys In"});
    }

    void switchingTheSideKeepsTheChannels()
    {
        RerouteDialog dialog(true, nullptr);
        const Combos c = combosOf(dialog);
        choose(c.sourceChannel, 3);
        c.targetChannel->setCurrentIndex(5);
        // Switching to Output rebuilds both port lists but leaves both channel combos at their
        // current indexes.
        choose(c.side, 1);
        QCOMPARE(itemPorts(c.lookFor), QStringList{"Synth A"});
        QCOMPARE(c.sourceChannel->currentIndex(), 3);
        QCOMPARE(c.targetChannel->currentIndex(), 5);
    }

    void theOnlyUsablePortIsOfferedAsItsOwnReplacement_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::newRow("no display name") << "Synth A";
        QTest::newRow("display name") << "Main";
    }
    void theOnlyUsablePortIsOfferedAsItsOwnReplacement()
    {
        QFETCH(QString, displayName);
        MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
        // With Synth B disabled, Synth A is the only usable output. It is looked for and is also
        // the only replacement, shown by its alias when it has one.
        ports->setUseOutputPort("Synth B", false);
        ports->setOutputPortAlias("Synth A", displayName);

        RerouteDialog dialog(false, nullptr);
        const Combos c = combosOf(dialog);
        QCOMPARE(itemTexts(c.replaceWith), QStringList{displayName});
        QCOMPARE(dialog.getReplaceWithPortName(), QString("Synth A"));

        // The port settings belong to the instance GetInstance returns, which persists across
        // tests, so they are restored here.
        ports->setUseOutputPort("Synth B", true);
        ports->setOutputPortAlias("Synth A", "Synth A");
    }

    void aSideTheSetupDoesNotUseGivesAnEmptyLookForList()
    {
        // Clearing every patch's port leaves the output side with nothing to look for. No port is
        // excluded, so both usable outputs are replacements, and the last one, Synth B, is picked.
        for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
            setup->getMIDIRouteAtIndex(i)
                ->getMIDIOutputAtIndex(0)
                ->getMIDIPatchTargetAtIndex(0)
                ->setMIDIOutputPortName(QString());
        }
        RerouteDialog dialog(false, nullptr);
        const Combos c = combosOf(dialog);
        QCOMPARE(c.lookFor->count(), 0);
        QCOMPARE(dialog.getLookForPortName(), QString(""));
        QCOMPARE(itemPorts(c.replaceWith), QStringList({"Synth A", "Synth B"}));
        QCOMPARE(dialog.getReplaceWithPortName(), QString("Synth B"));
    }

    void channelChoicesGiveChannelIndexes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("channelIndex");
        // Item 0 means no specific channel and gives -1. Item n gives channel index n-1, so item
        // 16 gives 15.
        QTest::newRow("Any/All and (same)") << 0 << -1;
        QTest::newRow("channel 1") << 1 << 0;
        QTest::newRow("channel 3") << 3 << 2;
        QTest::newRow("channel 16") << 16 << 15;
    }
    void channelChoicesGiveChannelIndexes()
    {
        QFETCH(int, item);
        QFETCH(int, channelIndex);
        RerouteDialog dialog(true, nullptr);
        const Combos c = combosOf(dialog);
        choose(c.sourceChannel, item);
        choose(c.targetChannel, item);
        QCOMPARE(dialog.isSpecificSourceChannelSelected(), item != 0);
        QCOMPARE(dialog.getLookForChannelIndex(), channelIndex);
        QCOMPARE(dialog.isSpecificTargetChannelSelected(), item != 0);
        QCOMPARE(dialog.getReplaceWithChannelIndex(), channelIndex);
    }
};

QTEST_MAIN(TestRerouteDialog)
#include "tst_reroute_dialog.moc"
