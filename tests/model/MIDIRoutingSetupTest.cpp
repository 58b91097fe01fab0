/*
 * Drives the MIDI routing-setup model through Qt Test and checks what each change leaves behind:
 * route order, which route is active, the modified flag and the signals emitted, in their order.
 * Most slots build a parentless setup with makeSetup, change it, compare the result and delete it.
 * routeNames and activeName turn a setup into values that are easy to compare. Later slots parse
 * and write DOM elements and use the singleton MIDIRoutingSetupManager, whose current setup the
 * usage mole reads, so those slots clear it again. Pending DeferredDelete events are flushed where
 * a QPointer must be seen to go null.
 */
#include "ModelTestRig.h"

#include "midi/AppPrefs.h"
#include "midi/EditRequestManager.h"
#include "midi/ProgressReporter.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIPortChannelUsageMole.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A setup of inputs named "I1".. on the given ports and channels, each with
// one output of one patch on "Synth A" channel 0; flags clear.
MIDIRoutingSetup* makeSetup(const QList<QPair<QString, int>>& inputs)
{
    // No parent, so the caller owns the setup and every test deletes it at the end.
    auto* setup = new MIDIRoutingSetup("S", nullptr);
    // Pre-incremented, so names run I1, I2, … in the order the pairs are given.
    int n = 0;
    for (const auto& [port, channel] : inputs) {
        // The route is parented to the setup; the channel goes through BYTE, so 127 reaches the
        // route unchanged.
        auto* route = new MIDIRoute(port, BYTE(channel), QString("I%1").arg(++n), setup);
        route->createNewMIDIOutput(false);
        setup->addMIDIRoute(route);
    }
    // Building the setup may mark it modified; clearing here lets tests assert that a later call
    // leaves the flag clear or sets it.
    setup->setModified(false);
    return setup;
}

// Collects names in index order, so order after removals, moves and duplications compares as one
// list.
QStringList routeNames(MIDIRoutingSetup* setup)
{
    QStringList names;
    for (int i = 0; i < setup->getNumMIDIRoutes(); ++i)
        names << setup->getMIDIRouteAtIndex(i)->getName();
    return names;
}

// Gives "(none)" for a setup without an active route, so a failed comparison still prints
// something readable.
QString activeName(MIDIRoutingSetup* setup)
{
    MIDIRoute* route = setup->getActiveRoute();
    return route ? route->getName() : QString("(none)");
}

} // namespace

class MIDIRoutingSetupTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test slot.
    void initTestCase() { ModelTestRig::setUp(); }

    // Removing routes, whether active or not, makes the first remaining route active, and
    // announces that before the removal.
    void removingAnyInputMakesTheFirstActive()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}, {"Keys In", 2}});
        setup->setActiveRoute(setup->getMIDIRouteAtIndex(1));
        MIDIRoute* third = setup->getMIDIRouteAtIndex(2);
        QStringList order;
        connect(setup, &MIDIRoutingSetup::activeRouteChangedTo,
                [&](MIDIRoute* r) { order << "active " + (r ? r->getName() : "none"); });
        connect(setup, &MIDIRoutingSetup::midiRouteRemoved,
                [&](MIDIRoute* r) { order << "removed " + r->getName(); });

        setup->removeMIDIRoute(third, true); // not the active one
        // I2 was active, yet removing I3 first emits activeRouteChangedTo for I1 and only then
        // midiRouteRemoved.
        QCOMPARE(order, (QStringList{"active I1", "removed I3"}));
        QVERIFY(setup->getMIDIRouteAtIndex(0)->isActive());
        QVERIFY(!setup->getMIDIRouteAtIndex(1)->isActive());

        order.clear();
        // From index 1 only I2 is left to remove, and I1 is announced as active again; removing I1
        // then announces a null active route before its removal.
        setup->removeMIDIRoutesFrom(setup->getMIDIRouteAtIndex(1), true);
        setup->removeMIDIRoute(setup->getMIDIRouteAtIndex(0), true);
        QCOMPARE(order, (QStringList{"active I1", "removed I2", "active none", "removed I1"}));
        QVERIFY(setup->isEmpty());
        QVERIFY(!setup->hasActiveRoute());
        // The removals set the modified flag that makeSetup had cleared.
        QVERIFY(setup->isModified());
        delete setup;
    }

    // Each row gives the index passed to removeMIDIRoutesFrom and the names expected to remain:
    // index 0 removes only the first route, while a later index removes that route and every route
    // after it.
    void removingInputsFromOne_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first: only it") << 0 << QStringList{"I2", "I3", "I4", "I5"};
        QTest::newRow("third: the last three") << 2 << QStringList{"I1", "I2"};
        QTest::newRow("last") << 4 << QStringList{"I1", "I2", "I3", "I4"};
    }

    void removingInputsFromOne()
    {
        QFETCH(int, from);
        MIDIRoutingSetup* setup = makeSetup(
            {{"Keys In", 0}, {"Keys In", 1}, {"Keys In", 2}, {"Keys In", 3}, {"Keys In", 4}});
        // A QPointer so the test can see the removed route deleted once posted DeferredDelete
        // events are delivered.
        QPointer<MIDIRoute> removed = setup->getMIDIRouteAtIndex(from);
        setup->removeMIDIRoutesFrom(removed, true);
        QTEST(routeNames(setup), "left");
        // In every row, the first remaining route ends up active.
        QCOMPARE(activeName(setup), routeNames(setup).first());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(removed.isNull());
        delete setup;
    }

    // Moving a route to its own index emits no midiRouteMovedTo and leaves the flag clear; a real
    // move does both.
    void movingToTheSameIndexDoesNothing()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}, {"Keys In", 2}});
        QSignalSpy moved(setup, &MIDIRoutingSetup::midiRouteMovedTo);
        setup->moveMIDIRouteToIndex(setup->getMIDIRouteAtIndex(1), 1);
        QCOMPARE(moved.count(), 0);
        QVERIFY(!setup->isModified());
        setup->moveMIDIRouteToIndex(setup->getMIDIRouteAtIndex(0), 2);
        QCOMPARE(routeNames(setup), (QStringList{"I2", "I3", "I1"}));
        QCOMPARE(moved.count(), 1);
        QVERIFY(setup->isModified());
        delete setup;
    }

    // Rows give the source index, the names expected after duplication and how many
    // midiRouteMovedTo signals are expected: the copy lands just after its source, so only copying
    // the last route needs no move.
    void duplicatingAnInput_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("moves");
        QTest::newRow("the first of three") << 0 << QStringList{"I1", "I1.dup", "I2", "I3"} << 1;
        QTest::newRow("the last: no move") << 2 << QStringList{"I1", "I2", "I3", "I3.dup"} << 0;
    }

    void duplicatingAnInput()
    {
        QFETCH(int, source);
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Pads In", 5}, {"Keys In", 2}});
        MIDIRoute* original = setup->getMIDIRouteAtIndex(source);
        // Non-default values (method 1, patch channel 9), so equal values on the copy show that
        // they were copied rather than defaulted.
        original->setOutputActivationMethod(1);
        original->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0)->setMIDIChannel(9);
        QSignalSpy moved(setup, &MIDIRoutingSetup::midiRouteMovedTo);
        QSignalSpy nameEdits(EditRequestManager::GetInstance(),
                             &EditRequestManager::objectNameEditRequested);

        MIDIRoute* copy = setup->duplicateMIDIRoute(original);

        QTEST(routeNames(setup), "names");
        QTEST(int(moved.count()), "moves");
        // Argument 1 of the signal is the new index, 1, which sits right after source index 0.
        if (moved.count())
            QCOMPARE(moved.at(0).at(1).toInt(), 1);
        QCOMPARE(setup->getActiveRoute(), copy);
        QCOMPARE(copy->getMIDIInputPortName(), original->getMIDIInputPortName());
        QCOMPARE(copy->getMIDIChannel(), original->getMIDIChannel());
        QCOMPARE(copy->getOutputActivationMethod(), 1);
        QCOMPARE(int(copy->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0)->getMIDIChannel()),
                 9);
        // Duplication asks once for the copy's name to be edited.
        QCOMPARE(nameEdits.count(), 1);
        // A route that belongs to no setup cannot be duplicated, and the call returns nullptr.
        MIDIRoute stranger("", 0, "x", nullptr);
        QVERIFY(setup->duplicateMIDIRoute(&stranger) == nullptr);
        delete setup;
    }

    // Rows map the last route's channel to the channel a new route should get: 3 gives 4, 15 wraps
    // to 0, and 127 also gives 0.
    void newInputsFollowTheLastOne_data()
    {
        QTest::addColumn<int>("lastChannel");
        QTest::addColumn<int>("channel");
        QTest::newRow("after channel 3") << 3 << 4;
        QTest::newRow("after channel 15") << 15 << 0;
        QTest::newRow("after any channel") << 127 << 0;
    }

    void newInputsFollowTheLastOne()
    {
        QFETCH(int, lastChannel);
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Pads In", lastChannel}});
        // Odd values on the last route, so the new route's matching values show that they were
        // taken from it.
        setup->getMIDIRouteAtIndex(1)->setOutputActivationMethod(66);
        setup->getMIDIRouteAtIndex(1)->setOutputActivationSpecificity(1);

        // The name counts existing routes, so with two routes present it is Input3.
        MIDIRoute* route = setup->createNewMIDIRoute(false);

        QCOMPARE(route->getName(), QString("Input3"));
        QCOMPARE(route->getMIDIInputPortName(), QString("Pads In"));
        QTEST(int(route->getMIDIChannel()), "channel");
        QCOMPARE(route->getOutputActivationMethod(), 66);
        QCOMPARE(route->getOutputActivationSpecificity(), 1);
        QCOMPARE(route->getNumMIDIOutputs(), 1);
        QCOMPARE(route->getMIDIOutputAtIndex(0)->getName(), QString("Output1"));
        QCOMPARE(setup->getActiveRoute(), setup->getMIDIRouteAtIndex(0)); // not made active
        delete setup;
    }

    // With an empty setup, the activation method and specificity come from the preferences.
    void theFirstNewInputUsesThePreferences()
    {
        setIntPrefValue(QLatin1String(PrefKeys::DefaultMIDIOutputActivationMethod), 1);
        setIntPrefValue(QLatin1String(PrefKeys::DefaultMIDIOutputActivationSpecificity), 1);
        MIDIRoutingSetup setup("S", nullptr);
        QSignalSpy nameEdits(EditRequestManager::GetInstance(),
                             &EditRequestManager::objectNameEditRequested);
        MIDIRoute* route = setup.createNewMIDIRoute(true);
        // The preferences are reset before any QCOMPARE, because a failing comparison returns at
        // once and would leave them set for later tests.
        setIntPrefValue(QLatin1String(PrefKeys::DefaultMIDIOutputActivationMethod), 0);
        setIntPrefValue(QLatin1String(PrefKeys::DefaultMIDIOutputActivationSpecificity), 0);

        QCOMPARE(route->getName(), QString("Input1"));
        // "Thru In" is kept out of use.
        QCOMPARE(route->getMIDIInputPortName(), QString("Keys In"));
        QCOMPARE(int(route->getMIDIChannel()), 0);
        QCOMPARE(route->getOutputActivationMethod(), 1);
        QCOMPARE(route->getOutputActivationSpecificity(), 1);
        QCOMPARE(setup.getActiveRoute(), route);
        QCOMPARE(nameEdits.count(), 1);
        // The name-edit request carries the new route as its first argument.
        QCOMPARE(nameEdits.at(0).at(0).value<QObject*>(), route);
    }

    // Names use the route count plus one, not a running counter: with Input2 removed, two routes
    // remain, so the next name is Input3 again.
    void newInputNamesCountTheInputs()
    {
        MIDIRoutingSetup setup("S", nullptr);
        setup.createNewMIDIRoute(false);
        setup.createNewMIDIRoute(false);
        setup.createNewMIDIRoute(false);
        setup.removeMIDIRoute(setup.getMIDIRouteAtIndex(1), true);
        setup.createNewMIDIRoute(false);
        QCOMPARE(routeNames(&setup), (QStringList{"Input1", "Input3", "Input3"}));
    }

    // Making the already active route active again re-emits its change as false then true, then
    // the setup's signal, without setting modified.
    void settingTheActiveInputAgainAnnouncesItAgain()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}});
        MIDIRoute* first = setup->getMIDIRouteAtIndex(0);
        QStringList order;
        connect(first, &MIDIRoute::activeChangedTo,
                [&](bool a) { order << QString("first %1").arg(a); });
        connect(setup, &MIDIRoutingSetup::activeRouteChangedTo,
                [&](MIDIRoute* r) { order << "setup " + r->getName(); });

        setup->setActiveRoute(first);
        QCOMPARE(order, (QStringList{"first 0", "first 1", "setup I1"}));
        QVERIFY(!setup->isModified());

        // A route from outside the setup is ignored, and the active route stays as it was.
        MIDIRoute stranger("", 0, "x", nullptr);
        setup->setActiveRoute(&stranger);
        QCOMPARE(setup->getActiveRoute(), first);
        delete setup;
    }

    // Stepping before the first route or after the last does not wrap; the active route stays put
    // and no signal is sent.
    void beforeAndAfterDoNotWrap()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}, {"Keys In", 2}});
        setup->activateRouteBeforeCurrent();
        QCOMPARE(activeName(setup), QString("I1"));
        setup->activateRouteAfterCurrent();
        setup->activateRouteAfterCurrent();
        QCOMPARE(activeName(setup), QString("I3"));
        QSignalSpy switched(setup, &MIDIRoutingSetup::activeRouteChangedTo);
        setup->activateRouteAfterCurrent();
        QCOMPARE(switched.count(), 0);
        delete setup;
    }

    // The port and channel go to the given route and every route after it, the channel rising by
    // one each time and wrapping 15 to 0: 14, 15, 0, 1.
    void portAndIncrementingChannelForInputs()
    {
        MIDIRoutingSetup* setup =
            makeSetup({{"Keys In", 0}, {"Keys In", 0}, {"Keys In", 0}, {"Keys In", 0}});
        setup->setInputPortAndIncrementChannelFrom(setup->getMIDIRouteAtIndex(0), "Pads In", 14);
        QList<int> channels;
        for (int i = 0; i < 4; ++i) {
            channels << setup->getMIDIRouteAtIndex(i)->getMIDIChannel();
            QCOMPARE(setup->getMIDIRouteAtIndex(i)->getMIDIInputPortName(), QString("Pads In"));
        }
        QCOMPARE(channels, (QList<int>{14, 15, 0, 1}));
        // Route 2 keeps 127 as given, and the next route gets 0, so increments past 127 also wrap
        // to 0.
        setup->setInputPortAndIncrementChannelFrom(setup->getMIDIRouteAtIndex(2), "Keys In", 127);
        QCOMPARE(int(setup->getMIDIRouteAtIndex(2)->getMIDIChannel()), 127);
        QCOMPARE(int(setup->getMIDIRouteAtIndex(3)->getMIDIChannel()), 0);
        delete setup;
    }

    // Rows give the old port and channel to match, the new port and channel (-1 leaves that part
    // unchanged), the count returned, and the ports and channels expected afterwards.
    void rerouteInputs_data()
    {
        QTest::addColumn<QString>("oldPort");
        QTest::addColumn<int>("oldChannel");
        QTest::addColumn<QString>("newPort");
        QTest::addColumn<int>("newChannel");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QList<int>>("channels");
        // Inputs: Keys In 0, Keys In 127, Pads In 0.
        QTest::newRow("same port, any channel: counted, unchanged")
            << "Keys In" << -1 << "Keys In" << -1 << 2
            << QStringList{"Keys In", "Keys In", "Pads In"} << QList<int>{0, 127, 0};
        // Only the route on Keys In channel 0 matches; it moves to Pads In channel 3.
        QTest::newRow("one channel to another port")
            << "Keys In" << 0 << "Pads In" << 3 << 1 << QStringList{"Pads In", "Keys In", "Pads In"}
            << QList<int>{3, 127, 0};
        // An old channel of 127 matches only the route whose channel is 127; new channel -1 keeps
        // 127 on it.
        QTest::newRow("any channel is matched by 127 only")
            << "Keys In" << 127 << "Pads In" << -1 << 1
            << QStringList{"Keys In", "Pads In", "Pads In"} << QList<int>{0, 127, 0};
    }

    void rerouteInputs()
    {
        QFETCH(QString, oldPort);
        QFETCH(int, oldChannel);
        QFETCH(QString, newPort);
        QFETCH(int, newChannel);
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 127}, {"Pads In", 0}});
        QTEST(setup->rerouteInputPort(oldPort, oldChannel, newPort, newChannel), "count");
        QStringList ports;
        QList<int> channels;
        for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
            ports << setup->getMIDIRouteAtIndex(i)->getMIDIInputPortName();
            channels << setup->getMIDIRouteAtIndex(i)->getMIDIChannel();
        }
        QTEST(ports, "ports");
        QTEST(channels, "channels");
        delete setup;
    }

    // There are three patches, one per route plus the second output on route 1, and each one is
    // counted.
    void rerouteOutputsCountsEveryPatch()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Pads In", 1}});
        setup->getMIDIRouteAtIndex(1)->createNewMIDIOutput(false); // Synth A, channel 1
        QCOMPARE(setup->rerouteOutputPort("Synth A", -1, "Synth B", 7), 3);
        // No patch is left on Synth A, so the count is 0.
        QCOMPARE(setup->rerouteOutputPort("Synth A", -1, "Synth B", 7), 0);
        // Matches are counted even when nothing changes: the port stays Synth B and -1 keeps
        // channel 7.
        QCOMPARE(setup->rerouteOutputPort("Synth B", 7, "Synth B", -1), 3);
        delete setup;
    }

    void colourLabelsAndInnardsForInputs()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}, {"Keys In", 2}});
        // Sets label 2 from route 1 through the last route; route 0 keeps -1.
        setup->setColorLabelsForRoutes(2, setup->getMIDIRouteAtIndex(1));
        QCOMPARE(setup->getMIDIRouteAtIndex(0)->getColorLabel(), -1);
        QCOMPARE(setup->getMIDIRouteAtIndex(2)->getColorLabel(), 2);
        // With nullptr, route 1 also loses its label, so clearing starts from the first route.
        setup->clearColorLabelsForRoutes(nullptr);
        QCOMPARE(setup->getMIDIRouteAtIndex(1)->getColorLabel(), -1);
        // The flag is cleared first to show that the innards toggles below never set it.
        setup->setModified(false);
        setup->showInnardsOfAllRoutes(false);
        setup->showInnardsOfActiveRoute(true);
        QVERIFY(setup->getMIDIRouteAtIndex(0)->isShowingInnards());
        QVERIFY(!setup->getMIDIRouteAtIndex(1)->isShowingInnards());
        QVERIFY(!setup->isModified());
        delete setup;
    }

    // Setting a patch modified raises the flag on the output, the route and the setup in turn, and
    // clearing it on the setup reaches down to every descendant.
    void aChangeRisesThroughTheTree()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}});
        MIDIRoute* route = setup->getMIDIRouteAtIndex(1);
        MIDIOutput* output = route->getMIDIOutputAtIndex(0);
        MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
        QStringList order;
        auto log = [&order](BaseMIDIObject* obj, const QString& label) {
            connect(obj, &BaseMIDIObject::modifiedChanged,
                    [&order, obj, label] { order << label + (obj->isModified() ? " 1" : " 0"); });
        };
        log(patch, "patch");
        log(output, "output");
        log(route, "input");
        log(setup, "setup");

        patch->setName("Lead");
        QCOMPARE(order, (QStringList{"patch 1", "output 1", "input 1", "setup 1"}));
        order.clear();
        route->setMIDIChannel(9); // the input's ancestors are set already
        // Every ancestor was already modified, so no modifiedChanged is emitted.
        QCOMPARE(order, QStringList{});
        setup->setModified(false);
        // Clearing on the setup notifies from the deepest object up, the patch first.
        QCOMPARE(order, (QStringList{"patch 0", "output 0", "input 0", "setup 0"}));
        order.clear();
        patch->setModified(false); // false never rises
        output->setModified(true);
        // Setting an output modified rises to its route and setup, never down to the patch.
        QCOMPARE(order, (QStringList{"output 1", "input 1", "setup 1"}));
        delete setup;
    }

    // Rows give the activeRouteName attribute and the route expected active: no attribute or an
    // unknown name selects the first route, A.
    void activeInputIsReadByName_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("active");
        QTest::newRow("absent") << ""
                                << "A";
        QTest::newRow("no such input") << "activeRouteName='Z'"
                                       << "A";
        QTest::newRow("a later input") << "activeRouteName='B'"
                                       << "B";
        QTest::newRow("two of that name: the first") << "activeRouteName='C'"
                                                     << "C";
    }

    void activeInputIsReadByName()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, active);
        // Two routes share the name C and are told apart only by their channels.
        const QString xml = "<MIDIRoutingSetup name='S' " + attribute +
                            "><MIDIRoutes>"
                            "<MIDIRoute name='A' midiPortName='Keys In'/>"
                            "<MIDIRoute name='B' midiPortName='Keys In'/>"
                            "<MIDIRoute name='C' midiPortName='Keys In' midiChannelIndex='1'/>"
                            "<MIDIRoute name='C' midiPortName='Keys In' midiChannelIndex='2'/>"
                            "</MIDIRoutes></MIDIRoutingSetup>";
        QDomDocument doc;
        QVERIFY(doc.setContent(xml));
        MIDIRoutingSetup setup("", nullptr);
        ProgressReporter reporter;
        QList<QPair<int, int>> progress;
        connect(&reporter, &ProgressReporter::progressUpdated,
                [&](int step, int steps) { progress << qMakePair(step, steps); });

        // The reporter receives steps 0 through 4, each with a total of 4: one update before the
        // routes and one after each route.
        setup.initFromDomElement(doc.documentElement(), &reporter);

        QCOMPARE(setup.getNumMIDIRoutes(), 4);
        QCOMPARE(progress, (QList<QPair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        MIDIRoute* route = setup.getActiveRoute();
        QVERIFY(route);
        QCOMPARE(route->getName(), active);
        if (active == "C")
            QCOMPARE(int(route->getMIDIChannel()), 1); // the first of the two
        int activeInputs = 0;
        for (int i = 0; i < setup.getNumMIDIRoutes(); ++i)
            activeInputs += setup.getMIDIRouteAtIndex(i)->isActive() ? 1 : 0;
        // Exactly one route is active after loading.
        QCOMPARE(activeInputs, 1);
        // A setup read from DOM reports itself modified.
        QVERIFY(setup.isModified());
    }

    // The written element names the active route; an empty setup omits the attribute but still
    // writes a MIDIRoutes element.
    void theSetupElementNamesTheActiveInput()
    {
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 0}, {"Keys In", 1}});
        ProgressReporter reporter;
        QDomDocument doc;
        QDomElement elem = setup->toDomElement(doc, &reporter);
        QCOMPARE(elem.attribute("activeRouteName"), QString("I1"));
        QCOMPARE(elem.firstChildElement("MIDIRoutes").childNodes().size(), 2);
        MIDIRoutingSetup empty("E", nullptr);
        elem = empty.toDomElement(doc, &reporter);
        QVERIFY(!elem.hasAttribute("activeRouteName"));
        QVERIFY(!elem.firstChildElement("MIDIRoutes").isNull());
        delete setup;
    }

    // Side 0 asks about input ports and side 1 about output ports, as the row names say; the last
    // two columns are the expected answers.
    void usageSnapshot_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("portUsed");
        QTest::addColumn<bool>("channelUsed");
        // Inputs: Keys In 3, Keys In 127, Pads In 3. Patches: Synth A 0 (one
        // per input), then Synth A 0 again and a patch without a port.
        QTest::newRow("input port, its channel") << 0 << "Keys In" << 3 << true << true;
        QTest::newRow("input port, any channel") << 0 << "Keys In" << 127 << true << true;
        // The route on channel 127 does not match a query for channel 0 here.
        QTest::newRow("input port, other channel") << 0 << "Keys In" << 0 << true << false;
        QTest::newRow("unused input port") << 0 << "Thru In" << 3 << false << false;
        QTest::newRow("output port") << 1 << "Synth A" << 0 << true << true;
        // A patch whose port name is empty still counts, so the empty port name reads as used.
        QTest::newRow("no port counts as a port") << 1 << "" << 5 << true << true;
        QTest::newRow("output side knows no input ports") << 1 << "Keys In" << 3 << false << false;
    }

    void usageSnapshot()
    {
        QFETCH(int, side);
        QFETCH(QString, port);
        QFETCH(int, channel);
        MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
        MIDIRoutingSetup* setup = makeSetup({{"Keys In", 3}, {"Keys In", 127}, {"Pads In", 3}});
        MIDIOutput* output = setup->getMIDIRouteAtIndex(0)->getMIDIOutputAtIndex(0);
        // Adds a second Synth A channel 0 patch and a patch with an empty port name to the first
        // output.
        output->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", 0, "again", nullptr));
        output->addMIDIPatchTarget(new MIDIPatchTarget("", 5, "no port", nullptr));
        // The mole reads the manager's current setup, so the setup is made current before the
        // queries.
        manager->setCurrentRoutingSetup(setup, true);

        const MIDIPortChannelUsageMole mole{MIDIPortType(side)};
        QTEST(mole.isPortBeingUsed(port), "portUsed");
        QTEST(mole.isPortChannelBeingUsed(port, BYTE(channel)), "channelUsed");

        manager->clearCurrentRoutingSetup(true);
        // Once the manager is cleared, a new mole finds no usage at all.
        const MIDIPortChannelUsageMole none{MIDIPortType(side)};
        QVERIFY(!none.isPortBeingUsed(port));
        // Clearing with true leads to a deferred deletion, which is flushed here so the setup is
        // gone before the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Checks that the manager switches its current setup, releases it on clear and relays modified
    // and file-path changes only from the current setup.
    void theHolderSwitchesAndRelays()
    {
        MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
        QSignalSpy switched(manager, &MIDIRoutingSetupManager::currentRoutingSetupSwitchedTo);
        QSignalSpy cleared(manager, &MIDIRoutingSetupManager::currentRoutingSetupCleared);
        QSignalSpy modified(manager,
                            &MIDIRoutingSetupManager::currentRoutingSetupModifiedChangedTo);
        QSignalSpy paths(manager, &MIDIRoutingSetupManager::currentRoutingSetupFilePathChangedTo);

        // With false the new setup is not made current, so no switch is emitted; it is still
        // parented to the manager.
        MIDIRoutingSetup* spare = manager->createNewRoutingSetup(false, QString());
        QCOMPARE(spare->getName(), QString("no name"));
        QCOMPARE(spare->parent(), manager);
        QVERIFY(!manager->hasCurrentRoutingSetup());
        QCOMPARE(switched.count(), 0);

        QPointer<MIDIRoutingSetup> first = manager->createNewRoutingSetup(true, QString());
        QCOMPARE(getCurrentRoutingSetup(), first.data());
        QCOMPARE(switched.count(), 1);
        first->setModified(true);
        first->setFilePath("/tmp/a.ms");
        // Each change to the current setup's flag and file path is relayed once.
        QCOMPARE(modified.count(), 1);
        QCOMPARE(paths.count(), 1);

        auto* second = new MIDIRoutingSetup("second", nullptr);
        // Switching with false unparents the first setup and stops relaying its changes, so the
        // counts stay the same.
        manager->setCurrentRoutingSetup(second, false); // the caller keeps the first
        QCOMPARE(first->parent(), nullptr);
        first->setModified(false);
        first->setFilePath("/tmp/b.ms");
        QCOMPARE(modified.count(), 1);
        QCOMPARE(paths.count(), 1);
        second->setModified(true);
        QCOMPARE(modified.count(), 2);
        // The manager no longer owns the first setup, so the test deletes it.
        delete first.data();

        QPointer<MIDIRoutingSetup> gone = second;
        manager->clearCurrentRoutingSetup(true);
        QCOMPARE(cleared.count(), 1);
        QVERIFY(!manager->hasCurrentRoutingSetup());
        // Flushing deferred deletes shows that clearing with true deleted the released setup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
        // Clearing when nothing is current still emits currentRoutingSetupCleared.
        manager->clearCurrentRoutingSetup(true);
        QCOMPARE(cleared.count(), 2);
        // The spare was never made current, so it is deleted here.
        delete spare;
    }
};

// Creates the application and runs each private slot, feeding a slot with the rows of its matching
// _data slot.
QTEST_MAIN(MIDIRoutingSetupTest)
#include "MIDIRoutingSetupTest.moc"
