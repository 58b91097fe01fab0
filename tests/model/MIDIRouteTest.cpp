/*
 * Exercises MIDIRoute, an input with its list of outputs, through the shared ModelTestRig. It
 * covers which output is active as outputs are added, removed, duplicated and stepped through, and
 * how a new output takes its values from the last one. It also covers the descriptions and
 * controller number each activation method gives, input-port fallback, and how output changes are
 * relayed. Each slot builds a route on the stack with a null parent and fills it through
 * makeOutput, and init() empties the rig's warnings and errors before each function and data row.
 * The port tests change the shared MIDIPortInfo use flags and set them back before they finish.
 */
#include "ModelTestRig.h"

#include "midi/EditRequestManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <climits>

namespace {

// An output with one patch on the given port and channel.
MIDIOutput* makeOutput(const QString& name, int value, int range = -1,
                       const QString& port = "Synth A", int channel = 0)
{
    // The value and range are cast to BYTE as given, and a negative range leaves the output's
    // default range alone. The single patch is named after the output with P appended, so a
    // duplicate can be traced back by its patch name.
    auto* output = new MIDIOutput(name, nullptr);
    output->setMainActivationValue(BYTE(value));
    if (range >= 0)
        output->setActivationRangeValue(BYTE(range));
    output->addMIDIPatchTarget(new MIDIPatchTarget(port, BYTE(channel), name + "P", nullptr));
    return output;
}

QStringList outputNames(MIDIRoute* route)
{
    QStringList names;
    for (int i = 0; i < route->getNumMIDIOutputs(); ++i)
        names << route->getMIDIOutputAtIndex(i)->getName();
    return names;
}

QString activeName(MIDIRoute* route)
{
    // Returns an empty string when no output is active, so the result can be compared without a
    // null check.
    MIDIOutput* active = route->getActiveMIDIOutput();
    return active ? active->getName() : QString();
}

} // namespace

class MIDIRouteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestRig::setUp(); }
    void init() { ModelTestRig::get().clearPosts(); }

    void theFirstOutputBecomesActiveAndTheLastStays()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        QSignalSpy switched(&route, &MIDIRoute::activeMIDIOutputChangedTo);
        MIDIOutput* a = makeOutput("A", 1);
        // The first output added becomes active, with one change signal.
        route.addMIDIOutput(a);
        QCOMPARE(route.getActiveMIDIOutput(), a);
        QVERIFY(a->isActive());
        QCOMPARE(switched.count(), 1);

        // Removing the only output is refused both singly and as a range, so A remains.
        route.removeMIDIOutput(a, true);
        route.removeMIDIOutputsFrom(a, true);
        QCOMPARE(outputNames(&route), QStringList{"A"});
    }

    void removingOutputs_data()
    {
        // active and index are positions in A, B, C, and how picks removeMIDIOutput or
        // removeMIDIOutputsFrom.
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("activeAfter");
        // Removing the active output makes index 0 active.
        QTest::newRow("the active one: index 0 takes over")
            << 2 << "one" << 2 << QStringList{"A", "B"} << "A";
        // Removing an inactive output leaves the active one as it was.
        QTest::newRow("an inactive one") << 2 << "one" << 1 << QStringList{"A", "C"} << "C";
        // Starting at index 0, only that output is removed, not the rest, and B, already active,
        // stays so.
        QTest::newRow("from the first: only it")
            << 1 << "from" << 0 << QStringList{"B", "C"} << "B";
        // From index 1, both B and C go; C was active, so A takes over.
        QTest::newRow("from the second: it and the rest")
            << 2 << "from" << 1 << QStringList{"A"} << "A";
    }

    void removingOutputs()
    {
        QFETCH(int, active);
        QFETCH(QString, how);
        QFETCH(int, index);
        MIDIRoute route("Keys In", 0, "In", nullptr);
        route.addMIDIOutput(makeOutput("A", 1));
        route.addMIDIOutput(makeOutput("B", 2));
        route.addMIDIOutput(makeOutput("C", 3));
        // Activating through the output itself must also switch off the one active before. The
        // count below checks that exactly one output is active after the removal.
        route.getMIDIOutputAtIndex(active)->setActive(true);
        QPointer<MIDIOutput> removed = route.getMIDIOutputAtIndex(index);

        if (how == "one")
            route.removeMIDIOutput(removed, true);
        else
            route.removeMIDIOutputsFrom(removed, true);

        QTEST(outputNames(&route), "left");
        QTEST(activeName(&route), "activeAfter");
        int activeCount = 0;
        for (int i = 0; i < route.getNumMIDIOutputs(); ++i)
            activeCount += route.getMIDIOutputAtIndex(i)->isActive() ? 1 : 0;
        QCOMPARE(activeCount, 1);
        // Removal with true deletes later, so the posted deferred deletions must run before the
        // QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(removed.isNull());
    }

    void newOutputsFollowTheLastOne_data()
    {
        // Specificity 0 is value mode and 1 is range mode. The last three columns are what the new
        // output should get.
        QTest::addColumn<int>("specificity");
        QTest::addColumn<int>("lastValue");
        QTest::addColumn<int>("lastRange");
        QTest::addColumn<int>("lastChannel");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("channel");
        // In value mode the new value is the last value plus 1, wrapping 127 to 0, and the range
        // equals the new value. The channel also steps, from 3 to 4.
        QTest::newRow("value mode after 127 wraps") << 0 << 127 << 127 << 3 << 0 << 0 << 4;
        // A last value of 5 gives 6 with range 6, ignoring the last range of 9. Channel 15 wraps
        // to 0.
        QTest::newRow("value mode after 5") << 0 << 5 << 9 << 15 << 6 << 6 << 0;
        // In range mode the new output starts just past the last range, so 20..30 gives 31..31,
        // and channel 127 gives 0.
        QTest::newRow("range mode after 20..30") << 1 << 20 << 30 << 127 << 31 << 31 << 0;
    }

    void newOutputsFollowTheLastOne()
    {
        QFETCH(int, specificity);
        QFETCH(int, lastValue);
        QFETCH(int, lastRange);
        QFETCH(int, lastChannel);
        MIDIRoute route("Keys In", 0, "In", nullptr);
        route.setOutputActivationSpecificity(specificity);
        // The first output is there so that the new one is third and follows the last output, not
        // the first.
        route.addMIDIOutput(makeOutput("First", 0, 0, "Synth A", 0));
        route.addMIDIOutput(makeOutput("Last", lastValue, lastRange, "Synth B", lastChannel));
        // Creating with true asks once for a name edit through the shared EditRequestManager.
        QSignalSpy nameEdits(EditRequestManager::GetInstance(),
                             &EditRequestManager::objectNameEditRequested);

        MIDIOutput* output = route.createNewMIDIOutput(true);

        // The default name counts the outputs: two plus the new one gives Output3. The patch
        // inside is Patch1, on the last output's port.
        QCOMPARE(output->getName(), QString("Output3"));
        QCOMPARE(route.getIndexOfMIDIOutput(output), 2);
        QTEST(int(output->getMainActivationValue()), "value");
        QTEST(int(output->getActivationRangeValue()), "range");
        QCOMPARE(route.getActiveMIDIOutput(), output);
        QCOMPARE(output->getNumMIDIPatchTargets(), 1);
        MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
        QCOMPARE(patch->getName(), QString("Patch1"));
        QCOMPARE(patch->getMIDIOutputPortName(), QString("Synth B"));
        QTEST(int(patch->getMIDIChannel()), "channel");
        QCOMPARE(nameEdits.count(), 1);
    }

    void theFirstNewOutputUsesTheDefaultPort()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        // With no outputs there is nothing to follow, so the new output gets value 0, channel 0
        // and the default port.
        MIDIOutput* output = route.createNewMIDIOutput(false);
        QCOMPARE(output->getName(), QString("Output1"));
        QCOMPARE(int(output->getMainActivationValue()), 0);
        QVERIFY(output->isActive());
        // "Thru Out" is kept out of use, so the default is the next port.
        QCOMPARE(output->getMIDIPatchTargetAtIndex(0)->getMIDIOutputPortName(), QString("Synth A"));
        QCOMPARE(int(output->getMIDIPatchTargetAtIndex(0)->getMIDIChannel()), 0);
    }

    void duplicatingTheActiveOutputMakesTheCopyActive()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        route.addMIDIOutput(makeOutput("A", 1));
        route.addMIDIOutput(makeOutput("B", 2));
        route.addMIDIOutput(makeOutput("C", 3));
        MIDIOutput* a = route.getMIDIOutputAtIndex(0);
        QStringList order;
        connect(&route, &MIDIRoute::activeMIDIOutputChangedTo,
                [&](MIDIOutput* o) { order << "active " + o->getName(); });
        connect(&route, &MIDIRoute::midiOutputAdded,
                [&](MIDIOutput* o) { order << "added " + o->getName(); });
        connect(&route, &MIDIRoute::midiOutputMovedTo, [&](MIDIOutput* o, int i) {
            order << QString("moved %1 %2").arg(o->getName()).arg(i);
        });

        // The copy goes in right after its source, at index 1, and is named with .dup appended.
        MIDIOutput* copy = route.duplicateMIDIOutput(a);

        QCOMPARE(outputNames(&route), (QStringList{"A", "A.dup", "B", "C"}));
        // The source was active, so the copy takes over and the source is switched off.
        QCOMPARE(route.getActiveMIDIOutput(), copy);
        QVERIFY(!a->isActive());
        // The copy reads its active flag before it is added.
        QCOMPARE(order, (QStringList{"active A", "added A.dup", "moved A.dup 1"}));
        QCOMPARE(copy->getNumMIDIPatchTargets(), 1);
        // The copy carries the source's patch under the same name.
        QCOMPARE(copy->getMIDIPatchTargetAtIndex(0)->getName(), QString("AP"));

        // After the insertion, index 3 is C. Copying an inactive output yields an inactive copy,
        // and the active one stays.
        MIDIOutput* inactiveCopy = route.duplicateMIDIOutput(route.getMIDIOutputAtIndex(3));
        QVERIFY(!inactiveCopy->isActive());
        QCOMPARE(route.getActiveMIDIOutput(), copy);
        MIDIOutput stranger("x", nullptr);
        // An output the route does not hold gives nullptr.
        QVERIFY(route.duplicateMIDIOutput(&stranger) == nullptr);
    }

    void nextAndPreviousDoNotWrap()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        // With no outputs, stepping returns nullptr.
        QVERIFY(route.activateNextMIDIOutput() == nullptr);
        route.addMIDIOutput(makeOutput("A", 1));
        route.addMIDIOutput(makeOutput("B", 2));
        // A is active at the start of the list, so stepping back stays on A.
        QCOMPARE(route.activatePreviousMIDIOutput()->getName(), QString("A"));
        QCOMPARE(route.activateNextMIDIOutput()->getName(), QString("B"));
        QSignalSpy switched(&route, &MIDIRoute::activeMIDIOutputChangedTo);
        // At the end of the list, stepping forward returns B again without a change signal.
        QCOMPARE(route.activateNextMIDIOutput()->getName(), QString("B"));
        QCOMPARE(switched.count(), 0);
    }

    void outputDescriptions_data()
    {
        // Method 0 is keyswitch, 1 is program change and higher values are controllers.
        // Specificity 0 lists values and 1 lists ranges.
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("specificity");
        QTest::addColumn<QString>("text");
        // Outputs: A on 0 (range to 9), B on 60 (range to 64).
        QTest::newRow("program change values") << 1 << 0 << "Program Changes:\n\nA: 1\nB: 61";
        QTest::newRow("program change ranges") << 1 << 1 << "Program Changes:\n\nA: 1-10\nB: 61-65";
        // Keyswitches are shown as note names: 0 is C-1, 9 is A-1, 60 is C4 and 64 is E4.
        QTest::newRow("keyswitch values") << 0 << 0 << "Keyswitches:\n\nA: C-1\nB: C4";
        QTest::newRow("keyswitch ranges") << 0 << 1 << "Keyswitches:\n\nA: C-1 to A-1\nB: C4 to E4";
        // Controllers use the method minus 2, so 66 is CC64, and their values are shown counting
        // from 0.
        QTest::newRow("controller values") << 66 << 0 << "CC64 Output Activations:\n\nA: 0\nB: 60";
        QTest::newRow("controller ranges")
            << 66 << 1 << "CC64 Output Activations:\n\nA: 0-9\nB: 60-64";
        // Fault guarded: the controller number of a hand-edited method at the
        // bottom of int was computed past its range.
        QTest::newRow("smallest int")
            << INT_MIN << 0 << "CC-2147483650 Output Activations:\n\nA: 0\nB: 60";
    }

    void outputDescriptions()
    {
        QFETCH(int, method);
        QFETCH(int, specificity);
        MIDIRoute route("Keys In", 0, "In", nullptr);
        route.setOutputActivationMethod(method);
        route.setOutputActivationSpecificity(specificity);
        route.addMIDIOutput(makeOutput("A", 0, 9));
        route.addMIDIOutput(makeOutput("B", 60, 64));
        QTEST(route.getTextualDescriptionOfOutputs(), "text");
        MIDIOutput stranger("x", nullptr);
        // An output the route does not hold gets this fixed text instead of a description.
        QCOMPARE(route.getTextualDescriptionOfOutput(&stranger),
                 QString("ERROR - output not owned by this input."));
    }

    void activationMethodsAndTheirQueries_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("keyswitch");
        QTest::addColumn<bool>("programChange");
        QTest::addColumn<bool>("controller");
        QTest::addColumn<int>("controllerNumber");
        // The expected numbers fit the method minus 2 kept to one byte: 0 gives 254, 1 gives 255,
        // 2 gives 0, 121 gives 119 and 122 gives 120.
        QTest::newRow("note on") << 0 << true << false << false << 254;
        QTest::newRow("program change") << 1 << false << true << false << 255;
        QTest::newRow("CC0") << 2 << false << false << true << 0;
        QTest::newRow("CC119") << 121 << false << false << true << 119;
        // 122 is past the controller methods, so no query holds true, though the number is still
        // 120.
        QTest::newRow("beyond") << 122 << false << false << false << 120;
        // Fault guarded: a hand-edited method at the bottom of int overflowed
        // on its way to a controller number (it wraps, and switches nothing).
        QTest::newRow("smallest int") << INT_MIN << false << false << false << 254;
    }

    void activationMethodsAndTheirQueries()
    {
        QFETCH(int, method);
        MIDIRoute route("", 0, "In", nullptr);
        QSignalSpy changed(&route, &MIDIRoute::outputActivationMethodChangedTo);
        route.setOutputActivationMethod(method);
        // Method 0 is the starting method, so setting it emits nothing.
        QCOMPARE(changed.count(), method == 0 ? 0 : 1);
        QTEST(route.isActivationMethodKeyswitch(), "keyswitch");
        QTEST(route.isActivationMethodProgramChange(), "programChange");
        QTEST(route.isActivationMethodController(), "controller");
        QTEST(int(route.getActivationControllerNumber()), "controllerNumber");
    }

    // Fault guarded: a missing port fell back to input port 0 even when the
    // user keeps it out of use (here a through port).
    void missingInputPortsAreSubstituted_data()
    {
        // The columns mirror the output-port test: the name asked for, whether it was taken
        // unchanged, the name used, and the posts expected.
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("errors");
        // Pads In differs from the starting port Thru In, so even a port that is found counts as
        // one change.
        QTest::newRow("present") << "Pads In" << true << "Pads In" << QStringList{}
                                 << QStringList{};
        QTest::newRow("by its remembered display name")
            << "Old Keys" << false << "Pads In"
            << QStringList{"MIDI input port \"Old Keys\" not found.\n\nUsing \"Pads In\" (which "
                           "is also aliased to \"Stage\") instead."}
            << QStringList{};
        // Gone falls back to the first input port in use; Thru In is kept out, so Keys In is used,
        // reported as an error.
        QTest::newRow("the first port in use")
            << "Gone" << false << "Keys In" << QStringList{}
            << QStringList{"MIDI input port \"Gone\" not found.\n\nUsing \"Keys In\" instead."};
        // Fault guarded: a name was quoted raw, so the message held the bytes
        // of the characters that show as nothing.
        QTest::newRow("a name of characters that show as nothing")
            << QString("Keys") + QChar(0x200B) + "In" + QChar(0xFFFF) << false << "Keys In"
            << QStringList{}
            << QStringList{"MIDI input port \"KeysU+200BInU+FFFF\" not found.\n\nUsing \"Keys In\" "
                           "instead."};
        // An empty name is accepted as no port, and it still counts as one change from Thru In.
        QTest::newRow("no port") << "" << true << "" << QStringList{} << QStringList{};
    }

    void missingInputPortsAreSubstituted()
    {
        QFETCH(QString, requested);
        // Starting on Thru In makes every row a change, so each row expects one signal and the
        // modified flag set again.
        MIDIRoute route("Thru In", 0, "In", nullptr);
        route.setModified(false);
        QSignalSpy portChanged(&route, &MIDIRoute::midiPortNameChangedTo);

        QTEST(route.setMIDIInputPortName(requested), "taken");

        QTEST(route.getMIDIInputPortName(), "port");
        QCOMPARE(portChanged.count(), 1);
        QVERIFY(route.isModified());
        QTEST(ModelTestRig::get().warnings, "warnings");
        QTEST(ModelTestRig::get().errors, "errors");
    }

    void portZeroOnlyWhenEveryPortIsKeptOut()
    {
        MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
        // With every input port out of use at construction, port 0, Thru In, is left as the
        // fallback.
        for (const QString& name : ModelTestRig::InputPorts)
            ports->setUseInputPort(name, false);
        MIDIRoute route("Gone", 0, "In", nullptr);
        // Flags are restored to the rig's setting, every port in use but Thru In, before the
        // check; the route keeps the port it chose.
        for (const QString& name : ModelTestRig::InputPorts)
            ports->setUseInputPort(name, name != "Thru In");
        QCOMPARE(route.getMIDIInputPortName(), QString("Thru In"));
        QCOMPARE(ModelTestRig::get().errors,
                 QStringList{"MIDI input port \"Gone\" not found.\n\nUsing \"Thru In\" instead."});
    }

    void theCurrentPortAgainChangesNothing()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        route.setModified(false);
        QSignalSpy portChanged(&route, &MIDIRoute::midiPortNameChangedTo);
        // Asking for the current port returns true, sends no signal and leaves the route
        // unmodified.
        QVERIFY(route.setMIDIInputPortName("Keys In"));
        QCOMPARE(portChanged.count(), 0);
        QVERIFY(!route.isModified());
    }

    void outputChangesAreRelayed()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        MIDIOutput* a = makeOutput("A", 1);
        route.addMIDIOutput(a);
        // The route relays an output's rename with the output as the argument, and relays a range
        // change as one outputValueOrRangeChanged.
        QSignalSpy named(&route, &MIDIRoute::MIDIOutputNameChanged);
        QSignalSpy values(&route, &MIDIRoute::outputValueOrRangeChanged);
        a->setName("Piano");
        a->setActivationRangeValue(5);
        QCOMPARE(named.count(), 1);
        QCOMPARE(named.at(0).at(0).value<MIDIOutput*>(), a);
        QCOMPARE(values.count(), 1);

        route.removeMIDIOutput(a, false); // refused: the only one
        MIDIOutput* b = makeOutput("B", 2);
        route.addMIDIOutput(b);
        // Once removed without being deleted, b is no longer relayed: its rename is not counted,
        // and the test must delete it.
        route.removeMIDIOutput(b, false);
        b->setName("Gone");
        QCOMPARE(named.count(), 1);
        delete b;
    }

    void portAndChannelRunAcrossOutputs()
    {
        MIDIRoute route("Keys In", 0, "In", nullptr);
        route.addMIDIOutput(makeOutput("A", 1));
        // A second patch on A gives a starting point inside an output rather than at its first
        // patch.
        route.getMIDIOutputAtIndex(0)->addMIDIPatchTarget(
            new MIDIPatchTarget("Synth A", 0, "A2", nullptr));
        route.addMIDIOutput(new MIDIOutput("Empty", nullptr)); // passed over
        route.addMIDIOutput(makeOutput("C", 3));
        MIDIOutput* a = route.getMIDIOutputAtIndex(0);

        // From A2 onward each patch gets Synth B and the next channel: A2 gets 14 and C's patch
        // gets 15, while A's first patch comes before the start and keeps Synth A.
        route.setOutputPortAndIncrementChannelFrom(a, a->getMIDIPatchTargetAtIndex(1), "Synth B",
                                                   14);

        QCOMPARE(a->getMIDIPatchTargetAtIndex(0)->getMIDIOutputPortName(), QString("Synth A"));
        QCOMPARE(int(a->getMIDIPatchTargetAtIndex(1)->getMIDIChannel()), 14);
        MIDIPatchTarget* c = route.getMIDIOutputAtIndex(2)->getMIDIPatchTargetAtIndex(0);
        QCOMPARE(c->getMIDIOutputPortName(), QString("Synth B"));
        QCOMPARE(int(c->getMIDIChannel()), 15);

        MIDIOutput stranger("x", nullptr);
        // An output the route does not hold leaves every patch unchanged.
        route.setOutputPortAndIncrementChannelFrom(&stranger, c, "Synth A", 1);
        QCOMPARE(c->getMIDIOutputPortName(), QString("Synth B"));
    }

    void colourLabelSetters()
    {
        MIDIRoute route("", 0, "In", nullptr);
        QStringList order;
        connect(&route, &MIDIRoute::colorLabelChangedTo,
                [&](int i) { order << QString("changed %1").arg(i); });
        connect(&route, &MIDIRoute::colorLabelCleared, [&] { order << "cleared"; });
        route.clearColorLabel(); // no label: nothing
        QVERIFY(order.isEmpty());
        QVERIFY(!route.isModified());
        route.setColorLabel(-1); // no label yet: still announced
        QCOMPARE(order, (QStringList{"changed -1", "cleared"}));
        QVERIFY(route.isModified());
        // Setting the same label twice emits once, and clearing a set label emits only
        // colorLabelCleared.
        route.setColorLabel(3);
        route.setColorLabel(3);
        route.clearColorLabel();
        QCOMPARE(order, (QStringList{"changed -1", "cleared", "changed 3", "cleared"}));
        QVERIFY(!route.hasColorLabel());
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(MIDIRouteTest)
#include "MIDIRouteTest.moc"
