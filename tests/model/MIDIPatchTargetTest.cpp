/*
 * Exercises MIDIPatchTarget through the shared ModelTestRig. It covers reading a patch from XML
 * with its clamping and warnings, falling back when an output port is missing, cycling the delay
 * type, colour labels, and the ordering of the transform chain and the initializer list. Each slot
 * builds its own patch on the stack with a null parent. Warnings and errors the model posts
 * collect in the rig, and init() empties them before every test function and data row, so a
 * comparison sees only that row's posts. Port lookups go through the one MIDIPortInfo instance, so
 * a test that changes which ports are in use sets them back before it ends.
 */
#include "ModelTestRig.h"

#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Wraps the given attribute text in a MIDIPatchTarget element named P inside the caller's
// document. Q_ASSERT checks the parse only in debug builds.
QDomElement patchElement(QDomDocument& doc, const QString& attributes)
{
    const bool parsed = doc.setContent("<MIDIPatchTarget name='P' " + attributes + "/>");
    Q_ASSERT(parsed);
    return doc.documentElement();
}

// Collects the object names of the chain in index order, so the chain's order can be compared as
// one list.
QStringList transformNames(MIDIPatchTarget* patch)
{
    QStringList names;
    for (int i = 0; i < patch->getNumMIDIDataTransforms(); ++i)
        names << patch->getMIDIDataTransformAtIndex(i)->objectName();
    return names;
}

// Transforms told apart by their object names (their type names are equal).
MIDIDataTransform* tagged(const QString& label)
{
    auto* mdt = new TestTaggingTransform;
    mdt->setObjectName(label);
    return mdt;
}

} // namespace

class MIDIPatchTargetTest : public QObject
{
    Q_OBJECT

private slots:
    // Sets up the rig once for the whole class, before any test function runs.
    void initTestCase() { ModelTestRig::setUp(); }
    // Warnings and errors would otherwise pile up across tests, so they are emptied before each
    // function and each data row.
    void init() { ModelTestRig::get().clearPosts(); }

    void readingThePatchElement_data()
    {
        // Each row gives the XML attributes and the values the patch should read back. A
        // colorLabel of -1 means no label. The warnings column is matched in full, so both the
        // order and the count of warnings matter.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("delayType");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("colorLabel");
        QTest::addColumn<QStringList>("warnings");

        // With no attributes every field keeps its default and nothing is posted.
        QTest::newRow("nothing stored") << "" << false << "" << 0 << 0 << 0 << -1 << QStringList{};
        QTest::newRow("everything stored")
            << "muted='1' midiOutputPortName='Synth B' midiChannelIndex='5' "
               "messageDelayType='1' messageDelay='250' colorLabelIndex='3'"
            << true << "Synth B" << 5 << 1 << 250 << 3 << QStringList{};
        QTest::newRow("any non-zero mutes")
            << "muted='2'" << true << "" << 0 << 0 << 0 << -1 << QStringList{};
        // 127 is read back unchanged, while 16, 126 and 128 below are rejected, so the accepted
        // channels are not one contiguous range above 15.
        QTest::newRow("any channel")
            << "midiChannelIndex='127'" << false << "" << 127 << 0 << 0 << -1 << QStringList{};
        // Text that does not parse as a number reads as 0 with no warning, unlike an out-of-range
        // number.
        QTest::newRow("unreadable channel")
            << "midiChannelIndex='x'" << false << "" << 0 << 0 << 0 << -1 << QStringList{};
        // A delay type outside the two the patch knows is stored as given, without a warning.
        QTest::newRow("unknown delay type kept")
            << "messageDelayType='5'" << false << "" << 0 << 5 << 0 << -1 << QStringList{};
        // Fault guarded: a channel of 32 turned Note Ons into Control Changes,
        // 255 every message into a System Reset.
        for (int channel : {16, 32, 126, 128, 255, -1, 271}) {
            // Every rejected channel falls back to a stored 0, which the warning shows as channel
            // 1, and the text quotes the rejected number.
            QTest::addRow("invalid channel %d", channel)
                << QString("midiChannelIndex='%1'").arg(channel) << false << "" << 0 << 0 << 0 << -1
                << QStringList{QString("Patch \"P\" has an invalid MIDI channel index (%1).\n\n"
                                       "Using channel 1 instead.")
                                   .arg(channel)};
        }
        // Delays are clamped to 0..500 ms: 1000000000 becomes 500 and -20 becomes 0, each with a
        // warning quoting both numbers.
        QTest::newRow("delay too long")
            << "messageDelay='1000000000'" << false << "" << 0 << 0 << 500 << -1
            << QStringList{"Patch \"P\" has a message delay of 1000000000 ms, outside 0 to 500 "
                           "ms.\n\nUsing 500 ms instead."};
        QTest::newRow("negative delay")
            << "messageDelay='-20'" << false << "" << 0 << 0 << 0 << -1
            << QStringList{"Patch \"P\" has a message delay of -20 ms, outside 0 to 500 "
                           "ms.\n\nUsing 0 ms instead."};
        // 500 is inside the range, so it is kept and nothing is posted.
        QTest::newRow("longest delay")
            << "messageDelay='500'" << false << "" << 0 << 0 << 500 << -1 << QStringList{};
    }

    void readingThePatchElement()
    {
        QFETCH(QString, attributes);
        QDomDocument doc;
        // The patch reads the element in its constructor; with a null parent it lives only in this
        // stack frame.
        MIDIPatchTarget patch(patchElement(doc, attributes), nullptr);
        QTEST(patch.isMuted(), "muted");
        QTEST(patch.getMIDIOutputPortName(), "port");
        QTEST(int(patch.getMIDIChannel()), "channel");
        QTEST(patch.getMessageDelayType(), "delayType");
        QTEST(patch.getMessageDelayInMillisecs(), "delay");
        QTEST(patch.getColorLabel(), "colorLabel");
        QTEST(ModelTestRig::get().warnings, "warnings");
        QVERIFY(ModelTestRig::get().errors.isEmpty());
        QCOMPARE(patch.getName(), QString("P"));
        QVERIFY(patch.isModified()); // read objects come out modified
    }

    // Fault guarded: the warnings filled in their numbers after the name, so a
    // name holding "%1" came out with a number inside it and the text lost.
    void warningsShowTheNameAsTyped()
    {
        QDomDocument doc;
        QVERIFY(doc.setContent(QStringLiteral(
            "<MIDIPatchTarget name='Pad %1 %2' midiChannelIndex='40' messageDelay='900'/>")));
        MIDIPatchTarget patch(doc.documentElement(), nullptr);
        QCOMPARE(patch.getName(), QStringLiteral("Pad %1 %2"));
        // Both warnings appear in the order the fields are checked, channel before delay, and the
        // percent signs in the name survive as typed.
        QCOMPARE(ModelTestRig::get().warnings,
                 (QStringList{"Patch \"Pad %1 %2\" has an invalid MIDI channel index (40).\n\n"
                              "Using channel 1 instead.",
                              "Patch \"Pad %1 %2\" has a message delay of 900 ms, outside 0 to "
                              "500 ms.\n\nUsing 500 ms instead."}));
    }

    // Fault guarded: a missing port fell back to output port 0 even when the
    // user keeps it out of use; on Linux often a through port.
    void missingOutputPortsAreSubstituted_data()
    {
        // requested is the name asked for, taken is whether setMIDIOutputPortName accepted it
        // unchanged, and port is the name actually used. A port found by its display name is
        // posted as a warning; a port replaced by the first one in use is posted as an error.
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("present") << "Synth B" << true << "Synth B" << QStringList{}
                                 << QStringList{};
        QTest::newRow("by its remembered display name")
            << "Old Synth" << false << "Synth B"
            << QStringList{"MIDI output port \"Old Synth\" not found.\n\nUsing \"Synth B\" (which "
                           "is also aliased to \"Stage\") instead."}
            << QStringList{};
        // Gone is unknown, so the first port the user keeps in use is chosen; Thru Out is kept out
        // by the rig, so Synth A is used.
        QTest::newRow("the first port in use")
            << "Gone" << false << "Synth A" << QStringList{}
            << QStringList{"MIDI output port \"Gone\" not found.\n\nUsing \"Synth A\" instead."};
    }

    void missingOutputPortsAreSubstituted()
    {
        QFETCH(QString, requested);
        // The patch starts on Thru Out, so every requested name differs from the current one and
        // each row expects exactly one port-change signal. Clearing the modified flag first shows
        // that the change sets it again.
        MIDIPatchTarget patch("Thru Out", 0, "P", nullptr);
        patch.setModified(false);
        QSignalSpy portChanged(&patch, &MIDIPatchTarget::midiPortNameChangedTo);
        QTEST(patch.setMIDIOutputPortName(requested), "taken");
        QTEST(patch.getMIDIOutputPortName(), "port");
        QCOMPARE(portChanged.count(), 1);
        QVERIFY(patch.isModified());
        QTEST(ModelTestRig::get().warnings, "warnings");
        QTEST(ModelTestRig::get().errors, "errors");
    }

    void outputPortZeroOnlyWhenEveryPortIsKeptOut()
    {
        // MIDIPortInfo is one shared instance, so use flags changed here outlast this test unless
        // they are set back.
        MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
        for (const QString& name : ModelTestRig::OutputPorts)
            ports->setUseOutputPort(name, false);
        // With no port in use when the patch is built, the fallback is port 0, Thru Out, and it is
        // reported as an error.
        MIDIPatchTarget patch("Gone", 0, "P", nullptr);
        // Flags go back to the rig's setting, every port in use but Thru Out, so later tests see
        // the usual state. The patch keeps the port it chose at construction.
        for (const QString& name : ModelTestRig::OutputPorts)
            ports->setUseOutputPort(name, name != "Thru Out");
        QCOMPARE(patch.getMIDIOutputPortName(), QString("Thru Out"));
        QCOMPARE(
            ModelTestRig::get().errors,
            QStringList{"MIDI output port \"Gone\" not found.\n\nUsing \"Thru Out\" instead."});
    }

    void aPatchWithoutAPortIsQuiet()
    {
        // An empty port name means no port: the patch is not marked modified, is not connected,
        // and asking for an empty name again is accepted with no signal.
        MIDIPatchTarget patch("", 3, "P", nullptr);
        QVERIFY(!patch.isModified());
        QVERIFY(!patch.isConnectedToMIDIPort());
        QSignalSpy portChanged(&patch, &MIDIPatchTarget::midiPortNameChangedTo);
        QVERIFY(patch.setMIDIOutputPortName(""));
        QCOMPARE(portChanged.count(), 0);
    }

    void delaySettings()
    {
        MIDIPatchTarget patch("", 0, "P", nullptr);
        QSignalSpy types(&patch, &MIDIPatchTarget::messageDelayTypeChangedTo);
        // The delay type starts at 0, and chooseNextMessageDelayType steps it to random, then to
        // constant.
        patch.chooseNextMessageDelayType();
        QVERIFY(patch.isMessageDelayRandom());
        patch.chooseNextMessageDelayType();
        QVERIFY(patch.isMessageDelayConstant());
        // Type 5 is neither kind, and choosing the next type from it lands on constant.
        patch.setMessageDelayType(5);
        QVERIFY(!patch.isMessageDelayConstant() && !patch.isMessageDelayRandom());
        patch.chooseNextMessageDelayType();
        QVERIFY(patch.isMessageDelayConstant());
        // Four changes are counted: the three steps and setMessageDelayType(5).
        QCOMPARE(types.count(), 4);

        QSignalSpy delays(&patch, &MIDIPatchTarget::messageDelayChangedTo);
        // Of the calls with 600 and 500, only one announces a change, and the delay ends at 500
        // either way, the top of the 0..500 range.
        patch.setMessageDelayInMillisecs(600);
        patch.setMessageDelayInMillisecs(500);
        QCOMPARE(patch.getMessageDelayInMillisecs(), 500);
        QVERIFY(patch.hasMessageDelay());
        QCOMPARE(delays.count(), 1);
    }

    void colourLabelWithoutALabel()
    {
        MIDIPatchTarget patch("", 0, "P", nullptr);
        QStringList order;
        connect(&patch, &MIDIPatchTarget::colorLabelChangedTo,
                [&](int i) { order << QString("changed %1").arg(i); });
        connect(&patch, &MIDIPatchTarget::colorLabelCleared, [&] { order << "cleared"; });
        // With no label, clearing does nothing: no signal is sent and the patch stays unmodified.
        patch.clearColorLabel();
        QVERIFY(order.isEmpty() && !patch.isModified());
        // Setting -1 with no label still emits colorLabelChangedTo(-1) and then colorLabelCleared,
        // and marks the patch modified.
        patch.setColorLabel(-1);
        QCOMPARE(order, (QStringList{"changed -1", "cleared"}));
        QVERIFY(patch.isModified());
    }

    void transformChainOperations()
    {
        MIDIPatchTarget patch("", 0, "P", nullptr);
        for (const char* label : {"t1", "t2", "t3", "t4"})
            patch.addMIDIDataTransform(tagged(label));
        QSignalSpy added(&patch, &MIDIPatchTarget::midiDataTransformAdded);
        // Adding a transform the chain already holds is ignored, with no added signal.
        patch.addMIDIDataTransform(patch.getMIDIDataTransformAtIndex(0)); // held already
        QCOMPARE(added.count(), 0);

        // Bypassing from index 2 sets t3 and every later transform, and leaves t1 and t2 as they
        // were.
        patch.setBypassStateForTransforms(true, patch.getMIDIDataTransformAtIndex(2));
        QList<bool> bypassed;
        for (int i = 0; i < 4; ++i)
            bypassed << patch.getMIDIDataTransformAtIndex(i)->isBypassed();
        QCOMPARE(bypassed, (QList<bool>{false, false, true, true}));
        // A null starting transform applies to the whole chain, from index 0.
        patch.setBypassStateForTransforms(true, nullptr);
        QVERIFY(patch.getMIDIDataTransformAtIndex(0)->isBypassed());

        QSignalSpy moved(&patch, &MIDIPatchTarget::midiDataTransformMovedTo);
        // Moving t4 from 3 to 0 emits once; moving index 0 to 0 is no move and emits nothing.
        patch.moveMIDIDataTransformToIndex(patch.getMIDIDataTransformAtIndex(3), 0);
        patch.moveMIDIDataTransformToIndex(patch.getMIDIDataTransformAtIndex(0), 0);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(transformNames(&patch), (QStringList{"t4", "t1", "t2", "t3"}));

        // The QPointer turns null when t1 is destroyed, which shows that removal with true deletes
        // the transforms.
        QPointer<MIDIDataTransform> second = patch.getMIDIDataTransformAtIndex(1);
        // Removing from t1 takes it and everything after it, leaving only t4.
        patch.removeMIDIDataTransformsFrom(second, true);
        QCOMPARE(transformNames(&patch), QStringList{"t4"});
        // Deletion is deferred, so the posted DeferredDelete events must run before the pointer
        // can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second.isNull());

        MIDIDataTransform* kept = patch.getMIDIDataTransformAtIndex(0);
        // With false the transform is detached and left without a parent rather than deleted, so
        // the test owns it and deletes it.
        patch.removeAllMIDIDataTransforms(false);
        QVERIFY(!patch.hasAnyMIDIDataTransforms());
        QVERIFY(kept->parent() == nullptr);
        delete kept;
    }

    void initializerListOperations()
    {
        MIDIPatchTarget patch("", 0, "P", nullptr);
        auto* first = new TestCCInitializer(1, 1);
        auto* second = new TestCCInitializer(2, 2);
        auto* third = new TestCCInitializer(3, 3);
        patch.addMIDIPatchInitializer(first);
        patch.addMIDIPatchInitializer(second);
        patch.addMIDIPatchInitializer(third);
        // An added initializer points back at the patch that holds it.
        QCOMPARE(first->getParentMIDIPatchTarget(), &patch);
        // Lookup by type name is case-sensitive and returns the first match in list order.
        QCOMPARE(patch.getFirstMIDIPatchInitializerOfType("Test CC"), first);
        QVERIFY(patch.getFirstMIDIPatchInitializerOfType("test cc") == nullptr);

        QSignalSpy moved(&patch, &MIDIPatchTarget::midiPatchInitializerMovedTo);
        // Moving third to index 0 gives the order third, first, second, with one move signal.
        patch.moveMIDIPatchInitializerToIndex(third, 0);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(patch.getIndexOfMIDIPatchInitializer(third), 0);

        QSignalSpy removed(&patch, &MIDIPatchTarget::midiPatchInitializerRemoved);
        // Removing from first takes first and second, giving two removal signals; third stays.
        patch.removeMIDIPatchInitializersFrom(first, true);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(patch.getNumMIDIPatchInitializers(), 1);
        patch.removeAllMIDIPatchInitializers(true);
        // With no initializers left, no activation steps are needed.
        QVERIFY(!patch.areAnyActivationStepsRequired());
        TestCCInitializer stranger(9, 9);
        patch.removeMIDIPatchInitializer(&stranger, false);
        // The removal count ends at three, the number of initializers the patch ever held.
        QCOMPARE(removed.count(), 3);
    }

    void unknownTypeNamesAreReported()
    {
        MIDIPatchTarget patch("", 0, "P", nullptr);
        // An unknown type name yields nullptr and posts one Invalid error for each call, leaving
        // both lists empty.
        QVERIFY(patch.createNewMIDIDataTransform("No Such Transform") == nullptr);
        QVERIFY(patch.createNewMIDIPatchInitializer("No Such Initializer") == nullptr);
        QCOMPARE(ModelTestRig::get().errors,
                 (QStringList{"Invalid transform: No Such Transform",
                              "Invalid initializer: No Such Initializer"}));
        QVERIFY(!patch.hasAnyMIDIDataTransforms());
        QVERIFY(!patch.hasAnyMIDIPatchInitializers());
    }

    void unknownTypesInAnElementAreSkippedWithOneErrorEach()
    {
        QDomDocument doc;
        QVERIFY(doc.setContent(QString("<MIDIPatchTarget name='P'>"
                                       "<MIDIPatchInitializers>"
                                       "<MIDIPatchInitializer name='Bogus'/>"
                                       "</MIDIPatchInitializers>"
                                       "<MIDIDataTransforms>"
                                       "<MIDIDataTransform name='Nonsense'/>"
                                       "</MIDIDataTransforms></MIDIPatchTarget>")));
        // Reading the element skips each unknown child with one error, in document order: the
        // initializer list comes before the transform list.
        MIDIPatchTarget patch(doc.documentElement(), nullptr);
        QCOMPARE(ModelTestRig::get().errors,
                 (QStringList{"Invalid initializer: Bogus", "Invalid transform: Nonsense"}));
        QVERIFY(!patch.hasAnyMIDIDataTransforms());
    }

    void clearingAPatchClearsTransformsThenInitializers()
    {
        MIDIPatchTarget patch("", 0, "P", nullptr);
        MIDIDataTransform* mdt = tagged("t");
        auto* mpi = new TestCCInitializer(1, 1);
        patch.addMIDIDataTransform(mdt);
        patch.addMIDIPatchInitializer(mpi);
        // Changing a byte in either child marks the patch modified too.
        mdt->setByte1(5);
        mpi->setByte1(5);
        QVERIFY(patch.isModified());
        QStringList order;
        connect(mdt, &BaseMIDIObject::modifiedChanged, [&] { order << "transform"; });
        connect(mpi, &BaseMIDIObject::modifiedChanged, [&] { order << "initializer"; });
        connect(&patch, &BaseMIDIObject::modifiedChanged, [&] { order << "patch"; });
        // Clearing the patch's modified flag clears the transform's, then the initializer's, then
        // the patch's own, each with its own modifiedChanged signal.
        patch.setModified(false);
        QCOMPARE(order, (QStringList{"transform", "initializer", "patch"}));
        // The children stay linked after clearing, so a later change marks the patch again.
        mpi->setByte2(9);
        QVERIFY(patch.isModified());
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(MIDIPatchTargetTest)
#include "MIDIPatchTargetTest.moc"
