/*
 * Checks how the model reads its XML elements and writes them back. MIDIOutput, MIDIRoute,
 * MIDIPatchTarget and a whole MIDIRoutingSetup are built from parsed elements. Each case then
 * compares their values, posted warnings and errors, and modified flags with what it expects.
 * Small helpers parse a text into a document, list a patch's initializers as name and bytes, and
 * produce a setup's file text the same way for the original and for the reread copy. Posted errors
 * and warnings are cleared before every test, so any post a test sees belongs to that test alone.
 */
#include "ModelTestRig.h"

#include "midi/ProgressReporter.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/SetupXml.h"
#include "processing/TransformImplementations.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Returns the root element of the parsed text; the caller's document must outlive it, so each test
// keeps its doc on its own stack.
QDomElement parse(QDomDocument& doc, const QString& xml)
{
    // Parsed outside Q_ASSERT so the document is filled even in builds where the assert compiles
    // to nothing.
    const bool parsed = doc.setContent(xml);
    Q_ASSERT(parsed);
    return doc.documentElement();
}

// Lists each initializer as "name byte1 byte2", in the patch's order, e.g. "Program Change 5 0",
// so a row can compare the whole list, order included, as one QStringList.
QStringList initializerSummary(MIDIPatchTarget* patch)
{
    QStringList summary;
    for (int i = 0; i < patch->getNumMIDIPatchInitializers(); ++i) {
        MIDIPatchInitializer* mpi = patch->getMIDIPatchInitializerAtIndex(i);
        summary
            << QString("%1 %2 %3").arg(mpi->getName()).arg(mpi->getByte1()).arg(mpi->getByte2());
    }
    return summary;
}

// The text of a whole setup file, as the file writer makes it.
QByteArray setupFileText(MIDIRoutingSetup* setup)
{
    // The document type name and version are set the same way for every setup, so two texts
    // compared byte for byte differ only where the model's own output differs.
    QDomDocument doc(QString::fromLatin1(SetupDocumentTypeName));
    ProgressReporter reporter;
    QDomElement root = setup->toDomElement(doc, &reporter);
    root.setAttribute("documentVersion", "1.0");
    doc.appendChild(root);
    // The round-trip test compares these serialized bytes, not the DOM trees.
    return serializeSetupXml(doc);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies rows for the slot of
// the same name, read with QFETCH and checked with QTEST against the column of that name.
class ModelElementTest : public QObject
{
    Q_OBJECT

private slots:
    // The rig is built once per process, before any test touches the port directory; init then
    // clears the posts before every test function and every data row.
    void initTestCase() { ModelTestRig::setUp(); }
    void init() { ModelTestRig::get().clearPosts(); }

    // Columns: the attributes appended to the element, the load index given to the constructor,
    // then the expected activation value, range, colour label and the route's output activation
    // method afterwards.
    void readingTheOutputElement_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("loadIndex");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("colorLabel");
        QTest::addColumn<int>("inputMethod");

        // With nothing stored, value and range read 0 and the colour label -1, as in every row
        // that gives no label.
        QTest::newRow("nothing stored") << "" << 0 << 0 << 0 << -1 << 0;
        QTest::newRow("value and range") << "mainActivationValue='60' activationRangeValue='72' "
                                            "colorLabelIndex='2'"
                                         << 0 << 60 << 72 << 2 << 0;
        // Stored 72 and 60 come back as 60 and 72: the lower number becomes the main value.
        QTest::newRow("range below the value is swapped")
            << "mainActivationValue='72' activationRangeValue='60'" << 0 << 60 << 72 << -1 << 0;
        // Values keep their low 8 bits: 300 is 256 + 44 and 301 is 256 + 45, so 44 and 45.
        QTest::newRow("low 8 bits")
            << "mainActivationValue='300' activationRangeValue='301'" << 0 << 44 << 45 << -1 << 0;
        // activeSwitchType 0 takes activeKeyswitch as both value and range, 36 and 36.
        QTest::newRow("legacy keyswitch")
            << "activeSwitchType='0' activeKeyswitch='36'" << 0 << 36 << 36 << -1 << 0;
        // activeSwitchType 1 takes activeProgramChange and ignores activeKeyswitch; at load index
        // 0 it also sets the route's activation method to 1.
        QTest::newRow("legacy program change, first output")
            << "activeSwitchType='1' activeProgramChange='5' activeKeyswitch='9'" << 0 << 5 << 5
            << -1 << 1;
        // At load index 1 the same attributes leave the route's method at 0, so only the output
        // read first sets it.
        QTest::newRow("legacy program change, later output")
            << "activeSwitchType='1' activeProgramChange='5'" << 1 << 5 << 5 << -1 << 0;
        // Fault guarded: a value stored without its range was dropped for
        // the legacy attributes, which a file with the value never holds.
        QTest::newRow("value without its range")
            << "mainActivationValue='40' activeKeyswitch='12'" << 2 << 40 << 40 << -1 << 0;
    }

    // Each row builds a fresh route with no parent, so the method checked afterwards comes from
    // this one element alone.
    void readingTheOutputElement()
    {
        QFETCH(QString, attributes);
        QFETCH(int, loadIndex);
        MIDIRoute route("Keys In", 0, "In", nullptr);
        QDomDocument doc;
        // The load index is the output's position in its route; the legacy program-change rows
        // depend on it.
        MIDIOutput output(parse(doc, "<MIDIOutput name='O' " + attributes + "/>"), &route,
                          loadIndex);
        QTEST(int(output.getMainActivationValue()), "main");
        QTEST(int(output.getActivationRangeValue()), "range");
        QTEST(output.getColorLabel(), "colorLabel");
        // The output writes the legacy switch type into its route, which is why the route is read
        // only after the output is built.
        QTEST(route.getOutputActivationMethod(), "inputMethod");
        QCOMPARE(output.getName(), QString("O"));
        // Whatever its attributes, a freshly read output is inactive and marked modified.
        QVERIFY(!output.isActive());
        QVERIFY(output.isModified());
    }

    // Reads a full route element with three outputs; channel 127 and method 66 pass through
    // unchanged, and outputActivationSpecificity 1 reads back as a value range.
    void readingTheInputElement()
    {
        QDomDocument doc;
        MIDIRoute route(parse(doc, "<MIDIRoute name='Keys' midiPortName='Pads In' "
                                   "midiChannelIndex='127' outputActivationMethod='66' "
                                   "outputActivationSpecificity='1' colorLabelIndex='4'>"
                                   "<MIDIOutputs>"
                                   "<MIDIOutput name='A' mainActivationValue='0' "
                                   "activationRangeValue='10'/>"
                                   "<MIDIOutput name='B' isActive='1' mainActivationValue='11' "
                                   "activationRangeValue='20'/>"
                                   "<MIDIOutput name='C' mainActivationValue='21' "
                                   "activationRangeValue='30'/>"
                                   "</MIDIOutputs></MIDIRoute>"),
                        nullptr);
        QCOMPARE(route.getName(), QString("Keys"));
        QCOMPARE(route.getMIDIInputPortName(), QString("Pads In"));
        QCOMPARE(int(route.getMIDIChannel()), 127);
        QCOMPARE(route.getOutputActivationMethod(), 66);
        QVERIFY(route.isOutputActivationValueRange());
        QCOMPARE(route.getColorLabel(), 4);
        QCOMPARE(route.getNumMIDIOutputs(), 3);
        // The marked output took over from the first.
        QCOMPARE(route.getActiveMIDIOutput()->getName(), QString("B"));
        // After reading, exactly one output is active: neither the first nor the last stays on.
        QVERIFY(!route.getMIDIOutputAtIndex(0)->isActive());
        QVERIFY(!route.getMIDIOutputAtIndex(2)->isActive());
        // Channel 127 is accepted without a warning, unlike the out-of-range channel in the test
        // below.
        QVERIFY(ModelTestRig::get().warnings.isEmpty());
    }

    // An empty element gives the defaults: no port, channel 0, method and specificity 0, colour
    // label -1, no outputs.
    void anInputElementWithoutAnythingStored()
    {
        QDomDocument doc;
        MIDIRoute route(parse(doc, "<MIDIRoute/>"), nullptr);
        QCOMPARE(route.getMIDIInputPortName(), QString());
        QCOMPARE(int(route.getMIDIChannel()), 0);
        QCOMPARE(route.getOutputActivationMethod(), 0);
        QCOMPARE(route.getOutputActivationSpecificity(), 0);
        QCOMPARE(route.getColorLabel(), -1);
        QCOMPARE(route.getNumMIDIOutputs(), 0);
        QVERIFY(route.getActiveMIDIOutput() == nullptr);
        // With no outputs, asking for the next one returns null.
        QVERIFY(route.activateNextMIDIOutput() == nullptr);
        route.showInnardsOfActiveOutput(false); // no output: nothing to do
    }

    // Fault guarded: an input channel outside 0..15 and 127 was stored as
    // it came.
    void anInvalidInputChannelKeepsTheDefault()
    {
        // 40 is neither a channel 0..15 nor 127, so the default 0 stays and one warning names the
        // input and the rejected number.
        QDomDocument doc;
        MIDIRoute route(parse(doc, "<MIDIRoute name='Keys' midiChannelIndex='40'/>"), nullptr);
        QCOMPARE(int(route.getMIDIChannel()), 0);
        // The warning counts channels from one, so index 0 appears as "channel 1".
        QCOMPARE(ModelTestRig::get().warnings,
                 QStringList{"Input \"Keys\" has an invalid MIDI channel index (40).\n\n"
                             "Using channel 1 instead."});
    }

    // Each attributes string ends with '>' because it closes the start tag; the container row
    // appends a stored initializer element after that tag.
    void legacyInitializerAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QStringList>("initializers");
        const QString container = "<MIDIPatchInitializers><MIDIPatchInitializer name='CC' "
                                  "byte1='64' byte2='0'/></MIDIPatchInitializers>";
        // A legacy keyswitch becomes a Note On at velocity 127 followed by a Note Off, both placed
        // before the initializer stored in the element.
        QTest::newRow("keyswitch, before the stored ones")
            << "needsInitKeyswitch='1' initKeyswitch='36'>" + container
            << QStringList{"Note On 36 127", "Note Off 36 0", "CC 64 0"};
        // The attributes come as volume, program change, keyswitch, yet the list is program
        // change, keyswitch, volume; keyswitch 300 becomes note 44 by its low 8 bits, and volume
        // becomes controller 7.
        QTest::newRow("all three in order")
            << "needsInitVolume='1' initVolume='90' needsInitProgramChange='1' "
               "initProgramChange='5' needsInitKeyswitch='1' initKeyswitch='300'>"
            << QStringList{"Program Change 5 0", "Note On 44 127", "Note Off 44 0", "Volume 7 90"};
        // An initializer is added only when its flag is 1 and its value is present; either one
        // alone, or a flag of 0, adds nothing.
        QTest::newRow("flag without value") << "needsInitVolume='1'>" << QStringList{};
        QTest::newRow("value without flag") << "initProgramChange='5'>" << QStringList{};
        QTest::newRow("flag 0") << "needsInitProgramChange='0' initProgramChange='5'>"
                                << QStringList{};
        // Program change 200 is above 127, so the initializer is still added but keeps its default
        // byte 0.
        QTest::newRow("value above 127 keeps the default")
            << "needsInitProgramChange='1' initProgramChange='200'>"
            << QStringList{"Program Change 0 0"};
    }

    // The element is completed here: the row's attributes close the start tag and the closing tag
    // follows, so a row lacking '>' would not parse.
    void legacyInitializerAttributes()
    {
        QFETCH(QString, attributes);
        QDomDocument doc;
        MIDIPatchTarget patch(
            parse(doc, "<MIDIPatchTarget name='P' " + attributes + "</MIDIPatchTarget>"), nullptr);
        QTEST(initializerSummary(&patch), "initializers");
        // None of these rows posts an error.
        QVERIFY(ModelTestRig::get().errors.isEmpty());
    }

    // Unknown initializer and transform names are skipped with one error each, and the known ones
    // around them are kept in order. Names are matched case-sensitively, so "transpose" is
    // rejected while "Transpose" is read.
    void anUnknownKindAmongKnownOnes()
    {
        QDomDocument doc;
        MIDIPatchTarget patch(parse(doc,
                                    "<MIDIPatchTarget name='P'><MIDIPatchInitializers>"
                                    "<MIDIPatchInitializer name='Program Change' byte1='3'/>"
                                    "<MIDIPatchInitializer name='Sysex Dump'/>"
                                    "<MIDIPatchInitializer name='Volume' byte1='7' byte2='64'/>"
                                    "</MIDIPatchInitializers><MIDIDataTransforms>"
                                    "<MIDIDataTransform name='Transpose' int1='2'/>"
                                    "<MIDIDataTransform name='transpose'/>"
                                    "<MIDIDataTransform name='Inspector'/>"
                                    "</MIDIDataTransforms></MIDIPatchTarget>"),
                              nullptr);
        // Program Change takes its default byte2 of 0; Sysex Dump is absent.
        QCOMPARE(initializerSummary(&patch), (QStringList{"Program Change 3 0", "Volume 7 64"}));
        QCOMPARE(patch.getNumMIDIDataTransforms(), 2);
        // Index 1 is Inspector, the third element, because the lowercase name was not added.
        QCOMPARE(patch.getMIDIDataTransformAtIndex(1)->getName(), QString("Inspector"));
        QCOMPARE(ModelTestRig::get().errors,
                 (QStringList{"Invalid initializer: Sysex Dump", "Invalid transform: transpose"}));
    }

    // Builds a setup that uses most attributes, with names holding XML special characters and map
    // bytes of many values, then writes, parses and rereads it. The reread setup must write the
    // very same bytes and hold the same values.
    void aWholeSetupSurvivesTheFileText()
    {
        // The name holds &, quotes, angle brackets and a non-ASCII letter, so escaping and
        // encoding are both exercised in attribute text.
        auto* setup = new MIDIRoutingSetup("Stage & \"Studio\" <Flügel>", nullptr);
        // The port name contains "]]>", the sequence that ends a CDATA section.
        auto* keys = new MIDIRoute("Keys In", 127, "Keys ]]> & more", setup);
        keys->setOutputActivationMethod(1);
        keys->setColorLabel(2);
        setup->addMIDIRoute(keys);
        // The new output already carries one patch, which getMIDIPatchTargetAtIndex(0) fetches
        // below.
        MIDIOutput* piano = keys->createNewMIDIOutput(false);
        piano->setName("Piano");
        MIDIPatchTarget* grand = piano->getMIDIPatchTargetAtIndex(0);
        grand->setMIDIOutputPortName("Synth B");
        grand->setMIDIChannel(3);
        grand->setMessageDelayType(MIDIPatchTarget::RandomDelay);
        grand->setMessageDelayInMillisecs(120);
        grand->setColorLabel(5);
        grand->showInnards(false);
        grand->createNewMIDIPatchInitializer("Program Change")->setByte1(17);
        grand->createNewMIDIPatchInitializer("Pitch Bend")->setInt1(100);
        MIDIDataTransform* velocity = grand->createNewMIDIDataTransform("Velocity Map");
        velocity->setMappingToSineRampUp();
        // Each chosen index i gets 127 - i, so the map holds 127, 118, 117, 114, 93, 89, 67, 65
        // and 0 at those places; every one must read back unchanged.
        for (BYTE i : {0, 9, 10, 13, 34, 38, 60, 62, 127})
            velocity->setMapValueAt(i, BYTE(127 - i)); // control characters and escapes
        // A negative coordinate checks that the sign survives the text.
        velocity->setEditorPosition(QPoint(240, -16));
        // The static_cast relies on the registry creating a NoteFilter for the name "Note Filter".
        auto* filter = static_cast<NoteFilter*>(grand->createNewMIDIDataTransform("Note Filter"));
        filter->filterOutNote(60);
        filter->filterOutNote(61);
        filter->setBypassed(true);
        grand->createNewMIDIDataTransform("Transpose")->setInt1(-5);
        MIDIOutput* strings = keys->createNewMIDIOutput(false);
        strings->setActivationRangeValue(9);
        strings->getMIDIPatchTargetAtIndex(0)->setMuted(true);
        // An empty port name is written too, and the second text must still equal the first.
        strings->getMIDIPatchTargetAtIndex(0)->setMIDIOutputPortName("");
        // Piano is activated after Strings was created, so the reread route must take its active
        // output from the stored mark; the checks after rereading confirm Piano.
        piano->setActive(true);
        auto* pads = new MIDIRoute("Pads In", 4, "Pads", setup);
        pads->setOutputActivationSpecificity(1);
        pads->createNewMIDIOutput(false)->setColorLabel(0);
        setup->addMIDIRoute(pads);
        // The active route is Pads, the second one, so the reread setup must select it from the
        // file.
        setup->setActiveRoute(pads);

        // The first text comes from the built setup; the reread setup's text must equal it byte
        // for byte.
        const QByteArray text = setupFileText(setup);
        const SetupXmlParseResult parsed = parseSetupXml(text);
        QVERIFY2(parsed.isValid(), qPrintable(parsed.errorMessage));
        MIDIRoutingSetup reread("", nullptr);
        ProgressReporter reporter;
        // The setup is made with an empty name; the name comparison below shows the stored name
        // replaces it.
        reread.initFromDomElement(parsed.document.documentElement(), &reporter);

        // Equal texts show nothing was lost or altered in writing; the direct checks that follow
        // guard against a writer and a reader that both drop the same value.
        QCOMPARE(setupFileText(&reread), text);
        QVERIFY(ModelTestRig::get().errors.isEmpty());
        QVERIFY(ModelTestRig::get().warnings.isEmpty());
        QCOMPARE(reread.getName(), setup->getName());
        QCOMPARE(reread.getActiveRoute()->getName(), QString("Pads"));
        MIDIRoute* keysAgain = reread.getMIDIRouteAtIndex(0);
        QCOMPARE(keysAgain->getActiveMIDIOutput()->getName(), QString("Piano"));
        MIDIPatchTarget* grandAgain =
            keysAgain->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        MIDIDataTransform* velocityAgain = grandAgain->getMIDIDataTransformAtIndex(0);
        // All 128 map entries are compared, not only the ones set.
        for (int i = 0; i < 128; ++i)
            QCOMPARE(velocityAgain->getMapValueAt(BYTE(i)), velocity->getMapValueAt(BYTE(i)));
        QCOMPARE(velocityAgain->getEditorPosition(), QPoint(240, -16));
        auto* filterAgain = static_cast<NoteFilter*>(grandAgain->getMIDIDataTransformAtIndex(1));
        QVERIFY(filterAgain->isNoteBeingFilteredOut(60) && filterAgain->isNoteBeingFilteredOut(61));
        QVERIFY(!filterAgain->isNoteBeingFilteredOut(62));
        QCOMPARE(grandAgain->getMIDIDataTransformAtIndex(2)->getInt1(), -5);
        // The setup was made without a parent, so the test deletes it.
        delete setup;
    }

    // Every object built from a file reports modified, from the setup down to its initializer and
    // transform; setModified(false) on the setup then clears the whole tree.
    void whatIsReadComesOutModified()
    {
        QDomDocument doc;
        const QDomElement root = parse(
            doc, "<MIDIRoutingSetup name='S'><MIDIRoutes><MIDIRoute name='I' "
                 "midiPortName='Keys In'><MIDIOutputs><MIDIOutput name='O'><MIDIPatchTargets>"
                 "<MIDIPatchTarget name='P' midiOutputPortName='Synth A'>"
                 "<MIDIPatchInitializers><MIDIPatchInitializer name='Volume' byte2='3'/>"
                 "</MIDIPatchInitializers><MIDIDataTransforms>"
                 "<MIDIDataTransform name='CC Map'/></MIDIDataTransforms>"
                 "</MIDIPatchTarget></MIDIPatchTargets></MIDIOutput></MIDIOutputs></MIDIRoute>"
                 "</MIDIRoutes></MIDIRoutingSetup>");
        MIDIRoutingSetup setup("", nullptr);
        ProgressReporter reporter;
        setup.initFromDomElement(root, &reporter);
        MIDIRoute* route = setup.getMIDIRouteAtIndex(0);
        MIDIOutput* output = route->getMIDIOutputAtIndex(0);
        MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
        // One object from each level, so the loops cover every kind the reader builds.
        const QList<BaseMIDIObject*> tree{&setup,
                                          route,
                                          output,
                                          patch,
                                          patch->getMIDIPatchInitializerAtIndex(0),
                                          patch->getMIDIDataTransformAtIndex(0)};
        for (BaseMIDIObject* obj : tree)
            QVERIFY2(obj->isModified(), qPrintable(obj->getObjTypeName()));
        // Clearing only the setup's flag must reach every descendant.
        setup.setModified(false);
        for (BaseMIDIObject* obj : tree)
            QVERIFY2(!obj->isModified(), qPrintable(obj->getObjTypeName()));
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because a Q_OBJECT class is defined in this
// .cpp.
QTEST_MAIN(ModelElementTest)
#include "ModelElementTest.moc"
