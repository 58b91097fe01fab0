// The clipboard payloads through the system clipboard (offscreen: in
// process), bad payloads that must count as none, and dropped setup files.

#include "ModelTestRig.h"
#include "SetupDescription.h"

#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIMEUtils.h"
#include "processing/TransformImplementations.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Puts raw bytes under one MIME type, bypassing the program's own writers, so tests can plant
// hand-made or malformed payloads. The clipboard takes ownership of the QMimeData.
void putPayload(const char* mimeType, const QByteArray& payload)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(mimeType), payload);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// An input on "Keys In" whose one output holds a patch with initializers and
// transforms whose value maps hold control characters.
MIDIRoute* makeInput()
{
    auto* input = new MIDIRoute("Keys In", 3, "Keys", nullptr);
    MIDIOutput* output = input->createNewMIDIOutput(false);
    output->setName("Strings & <Pads>");
    output->setMainActivationValue(12);
    output->setActivationRangeValue(20);
    output->setColorLabel(4);
    // The output already holds one patch at index 0, made with it. With the two added below, it
    // has three, the count the list tests expect.
    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
    patch->setName("Violins \"A\"");
    patch->setMIDIOutputPortName("Synth B");
    patch->setMIDIChannel(5);
    patch->setMessageDelayType(1);
    patch->setMessageDelayInMillisecs(40);
    patch->createNewMIDIPatchInitializer("Program Change")->setByte1(9);
    patch->createNewMIDIPatchInitializer("Pitch Bend")->setInt1(100);
    patch->createNewMIDIDataTransform("CC Map")->setMappingToSineRampUp();
    // The cast relies on "Note Filter" creating a NoteFilter.
    static_cast<NoteFilter*>(patch->createNewMIDIDataTransform("Note Filter"))->filterOutNote(1);
    patch->createNewMIDIDataTransform("Transpose")->setInt1(-3);
    MIDIPatchTarget* second = output->createNewMIDIPatchTarget(false, "Synth A");
    second->setName("Cellos");
    MIDIPatchTarget* third = output->createNewMIDIPatchTarget(false, "Synth A");
    third->setName("Basses");
    // Muting the third patch puts the mute state among the compared fields.
    third->setMuted(true);
    return input;
}

// Puts the output and each patch, keyed "patch 0", "patch 1" and so on, into one description, so
// two trees, including patch order, compare in a single QCOMPARE.
SetupDescription describeOutputTree(MIDIOutput* output)
{
    SetupDescription description;
    description["output"] = describeOutput(output);
    for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p)
        describePatch(output->getMIDIPatchTargetAtIndex(p), QString("patch %1").arg(p),
                      description);
    return description;
}

// True if any of the four payload kinds is present. Tests use it to show a payload counts as none.
bool clipboardHasAnything()
{
    return doesClipboardHaveMIDIOutput() || doesClipboardHaveMIDIPatchTarget() ||
           doesClipboardHaveMIDIPatchTargetList() || doesClipboardHaveValueMap();
}

} // namespace

class ClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    // The rig is set up once for the whole run. Its posts are cleared before each slot, so error
    // checks see only that slot's messages.
    void initTestCase() { ModelTestRig::setUp(); }
    void init() { ModelTestRig::get().clearPosts(); }

    void anOutputComesBackWhole()
    {
        std::unique_ptr<MIDIRoute> source(makeInput());
        MIDIOutput* output = source->getMIDIOutputAtIndex(0);
        putMIDIOutputInClipboard(output);
        QVERIFY(doesClipboardHaveMIDIOutput());
        QVERIFY(!doesClipboardHaveMIDIPatchTarget());
        QVERIFY(!doesClipboardHaveMIDIPatchTargetList());
        QCOMPARE(getClipboardMIDIOutputName(), QString("Strings & <Pads>"));
        const QByteArray payload =
            QGuiApplication::clipboard()->mimeData()->data(QLatin1String(MIDIOutputMimeType));
        // An output payload starts with its document type and has no documentVersion attribute.
        QVERIFY(payload.startsWith("<!DOCTYPE MIDIOutput_XML>\n<MIDIOutput name="));
        QVERIFY(!payload.contains("documentVersion"));

        MIDIRoute target("Pads In", 0, "Pads", nullptr);
        target.setOutputActivationMethod(66);
        MIDIOutput* pasted = createMIDIOutputFromClipboard(&target);
        QVERIFY(pasted);
        QCOMPARE(pasted->parent(), &target);
        // The copy is parented to the target but not added to its outputs; adding is left to the
        // caller.
        QCOMPARE(target.getNumMIDIOutputs(), 0); // not added
        QCOMPARE(describeOutputTree(pasted), describeOutputTree(output));
        // Pasting leaves the target input's own activation method, 66, as it was.
        QCOMPARE(target.getOutputActivationMethod(), 66);
        // The source was active: the copy takes over its new input.
        QCOMPARE(target.getActiveMIDIOutput(), pasted);
        target.addMIDIOutput(pasted);
        QCOMPARE(target.getNumMIDIOutputs(), 1);
        QVERIFY(ModelTestRig::get().errors.isEmpty());
    }

    void aPatchComesBackWhole()
    {
        std::unique_ptr<MIDIRoute> source(makeInput());
        MIDIPatchTarget* patch = source->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        putMIDIPatchTargetInClipboard(patch);
        QVERIFY(doesClipboardHaveMIDIPatchTarget());
        QVERIFY(!doesClipboardHaveMIDIOutput());
        QCOMPARE(getClipboardMIDIPatchTargetName(), QString("Violins \"A\""));

        std::unique_ptr<MIDIRoute> target(makeInput());
        MIDIOutput* output = target->getMIDIOutputAtIndex(0);
        MIDIPatchTarget* pasted = createMIDIPatchTargetFromClipboard(output);
        QVERIFY(pasted);
        QCOMPARE(pasted->parent(), output);
        // Still three: the pasted patch was not added, so it is deleted by hand below.
        QCOMPARE(output->getNumMIDIPatchTargets(), 3);
        SetupDescription copy;
        SetupDescription original;
        describePatch(pasted, "patch", copy);
        describePatch(patch, "patch", original);
        QCOMPARE(copy, original);
        delete pasted;
    }

    // Fault guarded: the list size counted child nodes of the root, while
    // creation took every patch element below it. Both take the patches
    // directly in the root, as the writer writes them.
    void aPatchListCountsWhatItCreates_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("names");
        // Only MIDIPatchTarget elements directly under the root count.
        QTest::newRow("plain") << QByteArray("<MIDIPatchTargets><MIDIPatchTarget name='a'/>"
                                             "<MIDIPatchTarget name='b'/></MIDIPatchTargets>")
                               << QStringList{"a", "b"};
        // "a" under x and "d" inside c are skipped, and the comment, text and y are ignored, so
        // only b and c count and are created.
        QTest::newRow("comment, text and nesting")
            << QByteArray("<!DOCTYPE MIDIPatchTargetList_XML><MIDIPatchTargets><!-- note -->"
                          "text<x><MIDIPatchTarget name='a'/></x><MIDIPatchTarget name='b'/>"
                          "<y/><MIDIPatchTarget name='c'><MIDIPatchTarget name='d'/>"
                          "</MIDIPatchTarget></MIDIPatchTargets>")
            << QStringList{"b", "c"};
        QTest::newRow("empty list") << QByteArray("<MIDIPatchTargets/>") << QStringList{};
    }

    void aPatchListCountsWhatItCreates()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, names);
        putPayload(MIDIPatchTargetListMimeType, payload);
        // The size reported must equal the number of patches created below.
        QCOMPARE(getClipboardMIDIPatchTargetListSize(), names.size());
        // An empty list is nothing to paste.
        QCOMPARE(doesClipboardHaveMIDIPatchTargetList(), !names.isEmpty());
        MIDIOutput output("O", nullptr);
        const QList<MIDIPatchTarget*> pasted = createMIDIPatchTargetListFromClipboard(&output);
        QStringList pastedNames;
        for (MIDIPatchTarget* patch : pasted)
            pastedNames << patch->getName();
        QCOMPARE(pastedNames, names);
        // None of the pasted patches was added, so they are deleted here.
        qDeleteAll(pasted);
    }

    void allPatchesOfAnOutputComeBackInOrder()
    {
        std::unique_ptr<MIDIRoute> source(makeInput());
        MIDIOutput* output = source->getMIDIOutputAtIndex(0);
        putMIDIPatchTargetsInClipboard(output);
        QVERIFY(doesClipboardHaveMIDIPatchTargetList());
        // Three: the first patch plus Cellos and Basses.
        QCOMPARE(getClipboardMIDIPatchTargetListSize(), 3);
        const QByteArray payload = QGuiApplication::clipboard()->mimeData()->data(
            QLatin1String(MIDIPatchTargetListMimeType));
        // The list payload starts with its document type and root, indented one space per patch.
        QVERIFY(payload.startsWith(
            "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>\n <MIDIPatchTarget "));

        MIDIOutput target("T", nullptr);
        const QList<MIDIPatchTarget*> pasted = createMIDIPatchTargetListFromClipboard(&target);
        QCOMPARE(pasted.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SetupDescription copy;
            SetupDescription original;
            describePatch(pasted.at(i), "patch", copy);
            describePatch(output->getMIDIPatchTargetAtIndex(i), "patch", original);
            QCOMPARE(copy, original);
            // Each pasted patch is added to target in turn after it has been compared.
            target.addMIDIPatchTarget(pasted.at(i));
        }
    }

    void valueMapsTravelAsBytes()
    {
        std::unique_ptr<MIDIRoute> source(makeInput());
        MIDIPatchTarget* patch = source->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        MIDIDataTransform* from = patch->getMIDIDataTransformAtIndex(0);
        from->copyValueMapToClipboard();
        QVERIFY(doesClipboardHaveValueMap());
        // 128 entries, one for each MIDI value 0 to 127.
        QCOMPARE(getValueMapFromClipboardAsString().size(), 128);
        MIDIDataTransform* to = patch->createNewMIDIDataTransform("Velocity Map");
        to->pasteValueMapFromClipboard();
        // Only the text after "map=" is compared, so the transform's own type and name are left
        // out.
        QCOMPARE(describeTransform(to).section("map=", 1), QString("sine ramp position=none"));

        // Five bytes change five entries; bytes from 128 leave theirs.
        putPayload(ValueMapMimeType, QByteArray("\x05\x80\xff\x7f\x00", 5));
        // Reset to the default map first, so the entries the paste leaves alone keep their own
        // index as value. Bytes 5, 0x80, 0xff, 0x7f, 0 give index 0 = 5, 1 = 1 (128 is ignored), 2
        // = 2 (255 is ignored), 3 = 127, 4 = 0, and index 5, past the payload, stays 5.
        to->setMappingToDefault();
        to->pasteValueMapFromClipboard();
        QCOMPARE(int(to->getMapValueAt(0)), 5);
        QCOMPARE(int(to->getMapValueAt(1)), 1);
        QCOMPARE(int(to->getMapValueAt(2)), 2);
        QCOMPARE(int(to->getMapValueAt(3)), 127);
        QCOMPARE(int(to->getMapValueAt(4)), 0);
        QCOMPARE(int(to->getMapValueAt(5)), 5);
    }

    void plainTextIsNoPayload()
    {
        // The text is placed as plain text, not under any of the program's MIME types, so however
        // much it looks like an output, it is no payload.
        putTextInClipboard("<MIDIOutput name='looks like one'/>");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("<MIDIOutput name='looks like one'/>"));
        QVERIFY(!clipboardHasAnything());
        QCOMPARE(getClipboardMIDIOutputName(), QString());
        QCOMPARE(getClipboardMIDIPatchTargetName(), QString());
        QCOMPARE(getClipboardMIDIPatchTargetListSize(), 0);
        MIDIOutput output("O", nullptr);
        QVERIFY(!createMIDIPatchTargetFromClipboard(&output));
        QVERIFY(createMIDIPatchTargetListFromClipboard(&output).isEmpty());
    }

    // Fault guarded: a payload that did not parse gave an object with every
    // attribute absent, and Replace put a blank patch in place of the user's.
    void badPayloadsAreNoPayloads_data()
    {
        QTest::addColumn<QByteArray>("mimeType");
        QTest::addColumn<QByteArray>("payload");
        const QList<QByteArray> types{MIDIOutputMimeType, MIDIPatchTargetMimeType,
                                      MIDIPatchTargetListMimeType};
        for (const QByteArray& type : types) {
            // Takes the part of the type after the 8-character prefix that indexOf finds, used
            // only to name the rows.
            const QByteArray kind = type.mid(type.indexOf("Plexwyn-") + 8);
            QTest::addRow("%s: empty", kind.constData()) << type << QByteArray();
            QTest::addRow("%s: garbage", kind.constData())
                << type << QByteArray("\xff\xfe\x00garbage\x01", 12);
            QTest::addRow("%s: cut off", kind.constData())
                << type << QByteArray("<!DOCTYPE x>\n<MIDIOutput name='O'><MIDIPatchTargets>");
            QTest::addRow("%s: another root", kind.constData())
                << type << QByteArray("<MIDIRoutingSetup name='S'/>");
            QTest::addRow("%s: nested too deep", kind.constData())
                << type << QByteArray("<a>").repeated(100000);
        }
        // Well-formed XML whose root is of the wrong kind for the type it is stored under.
        QTest::newRow("a patch under the output type")
            << QByteArray(MIDIOutputMimeType) << QByteArray("<MIDIPatchTarget name='P'/>");
        QTest::newRow("an output under the patch type")
            << QByteArray(MIDIPatchTargetMimeType) << QByteArray("<MIDIOutput name='O'/>");
    }

    void badPayloadsAreNoPayloads()
    {
        QFETCH(QByteArray, mimeType);
        QFETCH(QByteArray, payload);
        putPayload(mimeType.constData(), payload);
        // The format is present, so the has-checks must parse the content, not just look for the
        // type.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(mimeType));
        QVERIFY(!clipboardHasAnything());
        QCOMPARE(getClipboardMIDIOutputName(), QString());
        QCOMPARE(getClipboardMIDIPatchTargetName(), QString());
        QCOMPARE(getClipboardMIDIPatchTargetListSize(), 0);

        std::unique_ptr<MIDIRoute> input(makeInput());
        MIDIOutput* output = input->getMIDIOutputAtIndex(0);
        // No output is created, so the input still has only its own output, as checked below.
        QVERIFY(!createMIDIOutputFromClipboard(input.get()));
        QVERIFY(createMIDIPatchTargetListFromClipboard(output).isEmpty());
        // What the view's Replace does: only a patch that came out replaces.
        MIDIPatchTarget* users = output->getMIDIPatchTargetAtIndex(0);
        // A null result must leave the user's patch in place.
        if (MIDIPatchTarget* pasted = createMIDIPatchTargetFromClipboard(output))
            output->replaceMIDIPatchTarget(users, pasted);
        QCOMPARE(output->getMIDIPatchTargetAtIndex(0), users);
        QCOMPARE(users->getName(), QString("Violins \"A\""));
        QCOMPARE(input->getNumMIDIOutputs(), 1);
        QVERIFY(ModelTestRig::get().errors.isEmpty());
    }

    void aPastedOutputStillLegacyNeverChangesTheMethod()
    {
        putPayload(MIDIOutputMimeType,
                   "<MIDIOutput name='Old' activeSwitchType='1' activeProgramChange='7'/>");
        MIDIRoute input("Keys In", 0, "Keys", nullptr);
        std::unique_ptr<MIDIOutput> pasted(createMIDIOutputFromClipboard(&input));
        QVERIFY(pasted);
        QCOMPARE(int(pasted->getMainActivationValue()), 7);
        // The input's activation method stays 0; a pasted output does not change it.
        QCOMPARE(input.getOutputActivationMethod(), 0);
    }

    void anOutputDeletedUnaddedLeavesNothingBehind()
    {
        std::unique_ptr<MIDIRoute> input(makeInput());
        MIDIOutput* own = input->getMIDIOutputAtIndex(0);
        // The source output is the input's active one, so the pasted copy becomes active on the
        // same input.
        putMIDIOutputInClipboard(own); // active
        MIDIOutput* pasted = createMIDIOutputFromClipboard(input.get());
        QCOMPARE(input->getActiveMIDIOutput(), pasted);
        // The copy is deleted without ever being added to the input.
        delete pasted;
        // Fault guarded: the input went on routing to the deleted output.
        QVERIFY(input->getActiveMIDIOutput() == nullptr);
        ModelTestRig::get().clearSent();
        // With no active output left, a note on and note off must send nothing.
        input->injectNoteOnMessage(60, 100);
        input->injectNoteOffMessage(60);
        QVERIFY(ModelTestRig::get().sent().empty());
    }

    void readMessagesOfAPasteArePostedTogether()
    {
        // Three unknown transforms, one named twice.
        putPayload(MIDIPatchTargetMimeType,
                   "<MIDIPatchTarget name='P' midiOutputPortName='Synth A'><MIDIDataTransforms>"
                   "<MIDIDataTransform name='Glitter'/><MIDIDataTransform name='Sparkle'/>"
                   "<MIDIDataTransform name='Glitter'/></MIDIDataTransforms></MIDIPatchTarget>");
        MIDIOutput output("O", nullptr);
        std::unique_ptr<MIDIPatchTarget> pasted(createMIDIPatchTargetFromClipboard(&output));
        QVERIFY(pasted);
        // The paste posts one error: the messages are joined by a blank line, and Glitter's
        // message appears once although Glitter appears twice.
        QCOMPARE(ModelTestRig::get().errors,
                 QStringList{"Invalid transform: Glitter\n\nInvalid transform: Sparkle"});
    }

    // -- Drops --------------------------------------------------------------------

    void droppedSetupFiles_data()
    {
        QTest::addColumn<QStringList>("files"); // relative to a scratch folder
        QTest::addColumn<QString>("expected");  // relative; "" for none
        // Rows: A.MS is passed over, so the upper-case extension does not count, and b.ms is
        // chosen.
        QTest::newRow("upper-case extension, then a setup")
            << QStringList{"A.MS", "b.ms"} << "b.ms";
        QTest::newRow("first of two setups") << QStringList{"a.ms", "b.ms"} << "a.ms";
        QTest::newRow("no such file") << QStringList{"missing.ms"} << "";
        // Fault guarded: a folder named like a setup was taken for one.
        QTest::newRow("a folder named like a setup") << QStringList{"d.ms"} << "";
        QTest::newRow("other files") << QStringList{"a.txt", "a.ms.bak"} << "";
        QTest::newRow("no URLs") << QStringList{} << "";
    }

    void droppedSetupFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // d.ms is a folder, so a name ending in .ms is not enough.
        QVERIFY(QDir(dir.path()).mkdir("d.ms"));
        // The files are created empty, and missing.ms is never created.
        for (const char* name : {"A.MS", "a.ms", "b.ms", "a.txt", "a.ms.bak"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& name : files)
            urls << QUrl::fromLocalFile(dir.filePath(name));
        // With no URLs, the data carries only text, so it has no URL list at all.
        if (!urls.isEmpty())
            data.setUrls(urls);
        else
            data.setText("not a file");

        // The expected path is built the same way the URLs were, from dir.filePath.
        const QString expectedPath = expected.isEmpty() ? QString() : dir.filePath(expected);
        QCOMPARE(getSetupFilePathFromMimeData(&data), expectedPath);
        // The yes/no check must agree with whether a path was found.
        QCOMPARE(doesMIMEDataContainSetupFile(&data), !expected.isEmpty());
    }
};

QTEST_MAIN(ClipboardTest)
#include "ClipboardTest.moc"
