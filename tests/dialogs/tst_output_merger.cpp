/*
 * Qt Test cases for a merger that copies patches from the outputs of a source input into matching
 * outputs of a target input, and for the dialog that drives it. Helpers build a two-input setup
 * from short text descriptions, fill a setup up to a chosen object count, and read back patch
 * counts and names. Tests give the merger a source, a target and a rule before calling doMerge,
 * which returns how many patches it copied. Dialog tests preset the match-mode pref, press OK or
 * Cancel, and check the message boxes, status messages and pref that result. Each test's setup
 * lives in the `setup` member, which cleanup releases; init clears every pref.
 */
#include "app/MIDIRoutingSetupOutputMerger.h"
#include "app/MIDIRoutingSetupOutputMergerDialog.h"
#include "midi/AppPrefs.h"
#include "midi/StatusManager.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/SetupCapacity.h"
#include "model/SetupXml.h"
#include "widgets/ApplicationLook.h"

#include "../model/ModelTestRig.h"
#include "MessageBoxCatcher.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// "Name@value-range:patches,..." describes an input's outputs; each output's
// patches are named "<output>.<n>".
void giveOutputs(MIDIRoute* route, const QString& description)
{
    // Each comma-separated part describes one output, so "Piano@0-0:1,Strings@1-1:2" yields two
    // outputs.
    const QStringList outputs = description.split(',');
    for (int o = 0; o < outputs.size(); ++o) {
        // For "Strings@1-1:2" the name is "Strings", the value part is "1-1" and the patch count
        // is 2.
        const QString name = outputs.at(o).section('@', 0, 0);
        const QString values = outputs.at(o).section('@', 1).section(':', 0, 0);
        const int numPatches = outputs.at(o).section(':', 1).toInt();
        // The first output reuses the one the input already holds at index 0; later outputs are
        // created.
        MIDIOutput* output =
            o == 0 ? route->getMIDIOutputAtIndex(0) : route->createNewMIDIOutput(false);
        output->setName(name);
        // The main value comes from before the '-' and the range value from after it, so "10-20"
        // gives 10 and 20.
        output->setMainActivationValue(BYTE(values.section('-', 0, 0).toInt()));
        output->setActivationRangeValue(BYTE(values.section('-', 1).toInt()));
        // Only adds patches until the count is reached and never removes any.
        while (output->getNumMIDIPatchTargets() < numPatches) {
            output->createNewMIDIPatchTarget(false, QString());
        }
        // Patches are named "<output>.<n>" counting from 1, which lets later checks tell copies
        // from the target's own patches.
        for (int p = 0; p < numPatches; ++p) {
            output->getMIDIPatchTargetAtIndex(p)->setName(name + "." + QString::number(p + 1));
        }
    }
}

// Inputs full of transforms after the others, until the setup holds
// `objects` objects.
void fillSetupTo(MIDIRoutingSetup* setup, qint64 objects)
{
    // Limits keep each filler input under its per-input cap and each transform list under its list
    // cap.
    const SetupXmlLimits limits;
    // When `objects` is 0 the setup already holds at least that many, so nothing is added.
    while (SetupCapacity::objectsOf(setup) < objects) {
        MIDIRoute* input = setup->createNewMIDIRoute(false);
        MIDIOutput* output = input->getMIDIOutputAtIndex(0);
        MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
        // Stops adding to one filler input at maxObjectsPerInput and moves on to a new input.
        while (SetupCapacity::objectsOf(setup) < objects &&
               SetupCapacity::objectsHeldBy(input) < limits.maxObjectsPerInput) {
            // Starts a new patch once the current patch's transform list reaches maxItemsPerList.
            if (patch->getNumMIDIDataTransforms() == limits.maxItemsPerList) {
                patch = output->createNewMIDIPatchTarget(false, QString());
            } else {
                patch->createNewMIDIDataTransform(QStringLiteral("Transpose"));
            }
        }
    }
}

// Returns one patch count per output, in output order, for example {3, 1}.
QList<int> patchCounts(MIDIRoute* route)
{
    QList<int> counts;
    for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
        counts << route->getMIDIOutputAtIndex(o)->getNumMIDIPatchTargets();
    }
    return counts;
}

// Returns the output's patch names in order, so the position of copies can be checked.
QStringList patchNames(MIDIOutput* output)
{
    QStringList names;
    for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p) {
        names << output->getMIDIPatchTargetAtIndex(p)->getName();
    }
    return names;
}

} // namespace

class TestOutputMerger : public QObject
{
    Q_OBJECT

private:
    // Owned by the test and rebuilt by each test that needs it; cleanup resets it.
    std::unique_ptr<MIDIRoutingSetup> setup;

    // A setup of two inputs, Source and Target, with the given outputs.
    void makeSetup(const QString& sourceOutputs, const QString& targetOutputs)
    {
        // Source is created first and Target second, so route(0) is Source and route(1) is Target.
        setup = std::make_unique<MIDIRoutingSetup>("merge", nullptr);
        MIDIRoute* source = setup->createNewMIDIRoute(false);
        MIDIRoute* target = setup->createNewMIDIRoute(false);
        source->setName("Source");
        target->setName("Target");
        giveOutputs(source, sourceOutputs);
        giveOutputs(target, targetOutputs);
    }
    MIDIRoute* route(int index) { return setup->getMIDIRouteAtIndex(index); }

    static void pressOk(QDialog& dialog)
    {
        // Clicks OK on the first button box found in the dialog.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // Tests treat index 0 as the source list, 1 as the target list and 2 as the rule list.
    static QList<QComboBox*> combosOf(QDialog& dialog) { return dialog.findChildren<QComboBox*>(); }

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        styleTheApplication();
    }
    // Clears prefs so a match mode stored by one test does not preselect the rule in the next.
    void init() { removeAllPrefValues(); }
    void cleanup() { setup.reset(); }

    // Fewer than two inputs make merging impossible.
    void mergingNeedsTwoInputs_data()
    {
        QTest::addColumn<int>("numInputs");
        QTest::addColumn<bool>("possible");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
    }
    void mergingNeedsTwoInputs()
    {
        QFETCH(int, numInputs);
        QFETCH(bool, possible);
        setup = std::make_unique<MIDIRoutingSetup>("merge", nullptr);
        for (int i = 0; i < numInputs; ++i) {
            setup->createNewMIDIRoute(false);
        }
        MIDIRoutingSetupOutputMerger merger(setup.get());
        // Starting non-empty shows whether canPerformMerging clears the message when merging is
        // possible.
        QString err = "untouched";
        QCOMPARE(merger.canPerformMerging(&err), possible);
        // On success the message is set to an empty string; otherwise it holds the error text.
        QCOMPARE(err, possible ? QString() : QString("Insufficient outputs for merging."));
        // A null message pointer is accepted and gives the same answer.
        QCOMPARE(merger.canPerformMerging(nullptr), possible);
    }

    void theRuleDecidesWhichOutputsReceive_data()
    {
        QTest::addColumn<QString>("sourceOutputs");
        QTest::addColumn<QString>("targetOutputs");
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("sourceMethod");
        QTest::addColumn<int>("targetMethod");
        QTest::addColumn<int>("sourceSpecificity");
        QTest::addColumn<int>("targetSpecificity");
        QTest::addColumn<int>("copied");
        QTest::addColumn<QList<int>>("targetPatchCounts");

        // Rule values are passed as ints and cast back to the enum in the test.
        const int byName = MIDIRoutingSetupOutputMerger::AcceptByOutputName;
        const int byValue = MIDIRoutingSetupOutputMerger::AcceptByActivationValue;

        // Only Strings matches by name: its 2 patches are appended to the target's Strings, giving
        // {3, 1} and 2 copied, while Brass stays at 1.
        QTest::newRow("by name: only the same name receives")
            << "Piano@0-0:1,Strings@1-1:2"
            << "Strings@0-0:1,Brass@1-1:1" << byName << 0 << 0 << 0 << 0 << 2 << QList<int>{3, 1};
        // "strings" and "Strings" do not match, so nothing is copied.
        QTest::newRow("by name: letter case counts")
            << "strings@0-0:1"
            << "Strings@0-0:1" << byName << 0 << 0 << 0 << 0 << 0 << QList<int>{1};
        // The Pad output's 2 patches go into each of the two Pad targets: 4 copied and {3, 3}.
        QTest::newRow("by name: one source to several targets")
            << "Pad@0-0:2"
            << "Pad@0-0:1,Pad@1-1:1" << byName << 0 << 0 << 0 << 0 << 4 << QList<int>{3, 3};
        // Both source Pads, with 1 and 2 patches, feed the one target: 3 copied and 1 + 3 = 4.
        QTest::newRow("by name: several sources to one target")
            << "Pad@0-0:1,Pad@1-1:2"
            << "Pad@5-5:1" << byName << 0 << 0 << 0 << 0 << 3 << QList<int>{4};
        // Different activation methods and specificities on the two inputs still let equal names
        // match.
        QTest::newRow("by name: activation settings do not matter")
            << "Pad@0-0:1"
            << "Pad@9-9:1" << byName << 0 << 1 << 0 << 1 << 1 << QList<int>{2};
        // Only B (11) equals X (11); A (10) and Y (12) have no partner, so 1 is copied and X grows
        // to 2.
        QTest::newRow("by value: equal values")
            << "A@10-10:1,B@11-11:1"
            << "X@11-11:1,Y@12-12:1" << byValue << 1 << 1 << 0 << 0 << 1 << QList<int>{2, 1};
        // With specificity 0 on both inputs, main value 10 matches 10 even though the range ends
        // differ (20 and 21).
        QTest::newRow("by value: single values ignore range ends")
            << "A@10-20:1"
            << "X@10-21:1" << byValue << 0 << 0 << 0 << 0 << 1 << QList<int>{2};
        // With specificity 1 both ends must agree: X (10-21) is skipped and Y (10-20) gets the
        // patch, giving {1, 2}.
        QTest::newRow("by value: ranges need equal ends")
            << "A@10-20:1"
            << "X@10-21:1,Y@10-20:1" << byValue << 0 << 0 << 1 << 1 << 1 << QList<int>{1, 2};
        // Equal values do not match when the inputs use different activation methods.
        QTest::newRow("by value: activation methods differ")
            << "A@10-10:1"
            << "X@10-10:1" << byValue << 0 << 1 << 0 << 0 << 0 << QList<int>{1};
        // Methods 2 and 3 differ, so equal values still copy nothing.
        QTest::newRow("by value: controllers differ")
            << "A@10-10:1"
            << "X@10-10:1" << byValue << 2 << 3 << 0 << 0 << 0 << QList<int>{1};
        // Specificity 0 against 1 copies nothing even though the values are equal.
        QTest::newRow("by value: specificities differ")
            << "A@10-10:1"
            << "X@10-10:1" << byValue << 0 << 0 << 0 << 1 << 0 << QList<int>{1};
    }
    void theRuleDecidesWhichOutputsReceive()
    {
        QFETCH(QString, sourceOutputs);
        QFETCH(QString, targetOutputs);
        QFETCH(int, rule);
        QFETCH(int, sourceMethod);
        QFETCH(int, targetMethod);
        QFETCH(int, sourceSpecificity);
        QFETCH(int, targetSpecificity);
        QFETCH(int, copied);
        QFETCH(QList<int>, targetPatchCounts);

        makeSetup(sourceOutputs, targetOutputs);
        // Method and specificity are set on the inputs, not on single outputs.
        route(0)->setOutputActivationMethod(sourceMethod);
        route(1)->setOutputActivationMethod(targetMethod);
        route(0)->setOutputActivationSpecificity(sourceSpecificity);
        route(1)->setOutputActivationSpecificity(targetSpecificity);
        // Snapshot used to check afterwards that the source input's patch counts did not change.
        const QList<int> sourceCountsBefore = patchCounts(route(0));

        MIDIRoutingSetupOutputMerger merger(setup.get());
        merger.setSourceRoute(route(0));
        merger.setTargetRoute(route(1));
        merger.setTargetAcceptanceFactor(
            static_cast<MIDIRoutingSetupOutputMerger::TargetAcceptanceFactor>(rule));
        // doMerge returns the number of patches copied across all matching pairs.
        QCOMPARE(merger.doMerge(), copied);
        QCOMPARE(patchCounts(route(1)), targetPatchCounts);
        QCOMPARE(patchCounts(route(0)), sourceCountsBefore); // the source is left alone
        // The setup is reported modified in every row, including rows where nothing was copied.
        QCOMPARE(setup->isModified(), true);
    }

    void copiesAreFullClonesAppendedAfterTheTargetsOwnPatches()
    {
        makeSetup("Strings@0-0:2", "Strings@0-0:1");
        // The second source patch, "Strings.2", gets non-default settings so the copy can be
        // checked field by field.
        MIDIPatchTarget* original = route(0)->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(1);
        original->setMIDIOutputPortName("Synth B");
        original->setMIDIChannel(7);
        original->setMuted(true);
        original->setMessageDelayInMillisecs(120);

        MIDIRoutingSetupOutputMerger merger(setup.get());
        merger.setSourceRoute(route(0));
        merger.setTargetRoute(route(1));
        QCOMPARE(merger.doMerge(), 2);

        MIDIOutput* target = route(1)->getMIDIOutputAtIndex(0);
        // The target's own "Strings.1" stays first, and the source's two patches follow in source
        // order.
        QCOMPARE(patchNames(target), QStringList({"Strings.1", "Strings.1", "Strings.2"}));
        MIDIPatchTarget* copy = target->getMIDIPatchTargetAtIndex(2);
        // The copy is a new object, yet it carries every setting of the source patch.
        QVERIFY(copy != original);
        QCOMPARE(copy->getMIDIOutputPortName(), QString("Synth B"));
        QCOMPARE(copy->getMIDIChannel(), BYTE(7));
        QVERIFY(copy->isMuted());
        QCOMPARE(copy->getMessageDelayInMillisecs(), 120);
    }

    // Merging an input into itself must copy each patch once per matching
    // pair: copying pair by pair from the live lists copied the copies made
    // for earlier pairs too, so two outputs of one name with a patch each
    // ended with 5 and 6 patches instead of 3 and 3.
    void mergingAnInputIntoItselfCopiesOnlyThePatchesItHadBefore()
    {
        // Source and target are the same input: two Piano outputs with one patch each, and Organ
        // with two patches.
        makeSetup("Piano@0-0:1,Piano@1-1:1,Organ@2-2:2", "Other@0-0:1");
        MIDIRoutingSetupOutputMerger merger(setup.get());
        merger.setSourceRoute(route(0));
        merger.setTargetRoute(route(0));
        // Each Piano output receives the patch of both Pianos (2 + 2), and Organ receives its own
        // two patches (2).
        QCOMPARE(merger.doMerge(), 2 + 2 + 2);
        QCOMPARE(patchCounts(route(0)), QList<int>({3, 3, 4}));
        // The second Piano output holds its own patch followed by copies of both original Piano
        // patches.
        QCOMPARE(patchNames(route(0)->getMIDIOutputAtIndex(1)),
                 QStringList({"Piano.1", "Piano.1", "Piano.1"}));
        // Organ gains one copy of each of its two original patches, and no copies of those copies.
        QCOMPARE(patchNames(route(0)->getMIDIOutputAtIndex(2)),
                 QStringList({"Organ.1", "Organ.2", "Organ.1", "Organ.2"}));
    }

    void theDialogListsTheInputsAndTheRules()
    {
        makeSetup("A@0-0:1", "B@0-0:1");
        // A third input is made active so the target list's preselection can be checked.
        MIDIRoute* third = setup->createNewMIDIRoute(false);
        third->setName("Third");
        setup->setActiveRoute(third);
        // Stored match mode 1 should preselect the second rule.
        setIntPrefValue(PrefKeys::OutputMergeMatchMode, 1);

        MIDIRoutingSetupOutputMerger merger(setup.get());
        MIDIRoutingSetupOutputMergerDialog dialog(&merger, nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Merge Outputs"));
        QStringList labels;
        // Exactly three labels are expected, each aligned right and vertically centred.
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
            QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        }
        QCOMPARE(labels, QStringList({"Merge Patches From", "Into Outputs Of", "According To"}));

        const QList<QComboBox*> combos = combosOf(dialog);
        QCOMPARE(combos.size(), 3);
        // Both input lists list all three inputs in setup order.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(combos.at(i)->count(), 3);
            QCOMPARE(combos.at(i)->itemText(0), QString("Source"));
            QCOMPARE(combos.at(i)->itemText(2), QString("Third"));
        }
        // The source list starts at the first input.
        QCOMPARE(combos.at(0)->currentIndex(), 0);
        QCOMPARE(combos.at(1)->currentIndex(), 2); // the active input
        QCOMPARE(combos.at(2)->itemText(0), QString("Output Name"));
        QCOMPARE(combos.at(2)->itemText(1), QString("Activation Value/Range"));
        // The rule list starts at the stored match mode, 1.
        QCOMPARE(combos.at(2)->currentIndex(), 1);
        // All three lists share one maximum width.
        QCOMPARE(combos.at(0)->maximumWidth(), combos.at(2)->maximumWidth());
        QCOMPARE(combos.at(1)->maximumWidth(), combos.at(2)->maximumWidth());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Once shown, the dialog's minimum and maximum sizes are equal, so it cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void okReportsTheCountOrStaysOpen_data()
    {
        QTest::addColumn<QString>("sourceOutputs");
        QTest::addColumn<QString>("targetOutputs");
        QTest::addColumn<QString>("status"); // empty: nothing merged

        // One patch gives the singular "patch" in the status text.
        QTest::newRow("one patch") << "Pad@0-0:1"
                                   << "Pad@0-0:1"
                                   << "1 patch merged into Target.";
        QTest::newRow("two patches") << "Pad@0-0:2"
                                     << "Pad@0-0:1"
                                     << "2 patches merged into Target.";
        // Pad and Lead do not match by name, so nothing is merged and a warning is expected
        // instead of a status message.
        QTest::newRow("no match") << "Pad@0-0:2"
                                  << "Lead@0-0:1" << QString();
    }
    void okReportsTheCountOrStaysOpen()
    {
        QFETCH(QString, sourceOutputs);
        QFETCH(QString, targetOutputs);
        QFETCH(QString, status);

        makeSetup(sourceOutputs, targetOutputs);
        // Making Target the active input preselects it in the target list.
        setup->setActiveRoute(route(1));
        // The stored mode starts at 1; the test then picks 0 so it can see OK store the new rule.
        setIntPrefValue(PrefKeys::OutputMergeMatchMode, 1);
        MessageBoxCatcher boxes;
        // qOverload picks the (QString, int) overload of statusMessagePosted.
        QSignalSpy posted(StatusManager::GetInstance(),
                          qOverload<QString, int>(&StatusManager::statusMessagePosted));

        MIDIRoutingSetupOutputMerger merger(setup.get());
        MIDIRoutingSetupOutputMergerDialog dialog(&merger, nullptr);
        dialog.show();
        combosOf(dialog).at(2)->setCurrentIndex(0); // by name
        pressOk(dialog);

        // The rule is remembered also when nothing was copied.
        QCOMPARE(getIntPrefValue(PrefKeys::OutputMergeMatchMode, -1), 0);
        // When nothing was merged a warning box parented to the dialog appears, the dialog stays
        // open and no status message is posted.
        if (status.isEmpty()) {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes.first().icon, QMessageBox::Warning);
            QCOMPARE(boxes.boxes.first().title, QString("Merge Warning"));
            QCOMPARE(boxes.boxes.first().text, QString("No outputs merged."));
            QCOMPARE(boxes.boxes.first().parent, &dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(posted.count(), 0);
            return;
        }
        // When patches were merged no box appears and exactly one status message is posted, with
        // 3000 as its second argument.
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.at(0).at(0).toString(), status);
        QCOMPARE(posted.at(0).at(1).toInt(), 3000);
        // A successful merge accepts the dialog and hides it.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    // Copies that would take an output, the target input or the setup past
    // what a setup file may hold made a setup that saved, and then never
    // opened again.
    void mergeBeyondTheLimitsMergesNothing_data()
    {
        const SetupXmlLimits limits;
        QTest::addColumn<QString>("sourceOutputs");
        QTest::addColumn<QString>("targetOutputs");
        QTest::addColumn<qint64>("setupObjects"); // filled up to this; 0: as made
        QTest::addColumn<QString>("reason");

        // The target output holds maxItemsPerList - 1 patches, so the two incoming patches would
        // take it to maxItemsPerList + 1.
        QTest::newRow("patches of a target output")
            << "Pad@0-0:2" << QString("Pad@0-0:%1").arg(limits.maxItemsPerList - 1) << qint64(0)
            << QString("An output may hold at most %1 patches: split them over two outputs.").arg(limits.maxItemsPerList);
        // Twelve outputs nearly filling the input; the 101 patches merged
        // in take it past its limit, and no output past its own.
        const qint64 perOutput = (limits.maxOutputsAndPatchesPerInput - 12) / 12 - 5;
        QStringList targets;
        for (int t = 0; t < 12; ++t)
            targets.append(QString("%1@%2-%2:%3").arg(QChar('A' + t)).arg(t).arg(perOutput));
        QTest::newRow("outputs and patches of the target input")
            << "A@0-0:50,B@1-1:51" << targets.join(',') << qint64(0)
            << QString("An input may hold at most %1 outputs and patches in all: split the "
                       "outputs over two inputs.")
                   .arg(limits.maxOutputsAndPatchesPerInput);
        // The setup is filled to maxObjects - 1, so two copied patches would take it past
        // maxObjects.
        QTest::newRow("objects of the setup")
            << "Pad@0-0:2"
            << "Pad@0-0:1" << limits.maxObjects - 1
            << QString("A setup may hold at most %1 inputs, outputs, patches, initializers and "
                       "transforms in all: split the inputs over two setups.")
                   .arg(limits.maxObjects);
    }
    void mergeBeyondTheLimitsMergesNothing()
    {
        QFETCH(QString, sourceOutputs);
        QFETCH(QString, targetOutputs);
        QFETCH(qint64, setupObjects);
        QFETCH(QString, reason);

        makeSetup(sourceOutputs, targetOutputs);
        fillSetupTo(setup.get(), setupObjects);
        setup->setActiveRoute(route(1));
        // Clearing the flag shows that a refused merge leaves the setup unmodified.
        setup->setModified(false);
        const QList<int> sourceCounts = patchCounts(route(0));
        const QList<int> targetCounts = patchCounts(route(1));
        // Object count before the attempt, compared again after the refused merge.
        const qint64 objects = SetupCapacity::objectsOf(setup.get());
        MessageBoxCatcher boxes;

        MIDIRoutingSetupOutputMerger merger(setup.get());
        MIDIRoutingSetupOutputMergerDialog dialog(&merger, nullptr);
        dialog.show();
        combosOf(dialog).at(2)->setCurrentIndex(0); // by name
        pressOk(dialog);

        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(boxes.boxes.first().title, QString("Merge Warning"));
        // The warning text is the plain message, a blank line, and then the reason.
        QCOMPARE(boxes.boxes.first().text, "No outputs merged.\n\n" + reason);
        QCOMPARE(boxes.boxes.first().parent, &dialog);
        QVERIFY(dialog.isVisible());
        // The dialog has left its source, target and rule on the merger, so roomForMerge reports
        // the same reason.
        QCOMPARE(merger.roomForMerge(), reason);
        // A direct doMerge call also refuses and copies nothing.
        QCOMPARE(merger.doMerge(), 0);
        QCOMPARE(patchCounts(route(0)), sourceCounts);
        QCOMPARE(patchCounts(route(1)), targetCounts);
        QCOMPARE(SetupCapacity::objectsOf(setup.get()), objects);
        QVERIFY(!setup->isModified());
    }

    void cancelMergesNothingAndKeepsTheRule()
    {
        makeSetup("Pad@0-0:1", "Pad@0-0:1");
        MIDIRoutingSetupOutputMerger merger(setup.get());
        MIDIRoutingSetupOutputMergerDialog dialog(&merger, nullptr);
        dialog.show();
        // The rule is changed before Cancel so the test can see that Cancel stores nothing.
        combosOf(dialog).at(2)->setCurrentIndex(1);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!hasPrefValueFor(PrefKeys::OutputMergeMatchMode));
        // The target keeps its single patch.
        QCOMPARE(patchCounts(route(1)), QList<int>{1});
    }

    // Without an active input the target list starts without a choice.
    void okWithoutATargetMergesNothing()
    {
        makeSetup("Pad@0-0:1", "Pad@0-0:1");
        // With no active input the target list has no current item, index -1.
        setup->setActiveRoute(nullptr);
        MessageBoxCatcher boxes;
        MIDIRoutingSetupOutputMerger merger(setup.get());
        MIDIRoutingSetupOutputMergerDialog dialog(&merger, nullptr);
        dialog.show();
        QCOMPARE(combosOf(dialog).at(1)->currentIndex(), -1);
        pressOk(dialog);
        QCOMPARE(boxes.boxes.size(), 1);
        // With no target the warning holds only the plain message, with no reason appended.
        QCOMPARE(boxes.boxes.first().text, QString("No outputs merged."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(patchCounts(route(0)), QList<int>{1});
        QCOMPARE(patchCounts(route(1)), QList<int>{1});
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestOutputMerger)
#include "tst_output_merger.moc"
