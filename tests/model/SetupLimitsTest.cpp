// Files and clipboard payloads that would make more than a setup may hold
// (items in one list, objects in all, a name's length) are refused with a
// message that names the limit, and the current setup stays as it was. A
// patch of 50,000 transforms, opened or pasted, crashed the program while
// its transform strip was painted; 20,000 outputs took minutes and
// gigabytes.

#include "ModelTestRig.h"
#include "SetupDescription.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "model/SetupFileReaderWriter.h"
#include "model/SetupXml.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const SetupXmlLimits Limits;

QByteArray repeated(const QByteArray& piece, qint64 times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (qint64 i = 0; i < times; ++i)
        out += piece;
    return out;
}

QByteArray patchWithTransforms(qint64 transforms, const QByteArray& name = "Strings")
{
    return "<MIDIPatchTarget name=\"" + name + "\"><MIDIDataTransforms>" +
           repeated("<MIDIDataTransform name=\"Transpose\" int1=\"2\"/>\n", transforms) +
           "</MIDIDataTransforms></MIDIPatchTarget>\n";
}

QByteArray setupWith(const QByteArray& routes)
{
    return "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup documentVersion=\"1.0\">"
           "<MIDIRoutes>" +
           routes + "</MIDIRoutes></MIDIRoutingSetup>\n";
}

QByteArray routeWith(const QByteArray& outputs, const QByteArray& name = "Keys")
{
    return "<MIDIRoute name=\"" + name + "\"><MIDIOutputs>" + outputs +
           "</MIDIOutputs></MIDIRoute>";
}

QByteArray outputWith(const QByteArray& patches, const QByteArray& name = "Piano")
{
    return "<MIDIOutput name=\"" + name + "\"><MIDIPatchTargets>" + patches +
           "</MIDIPatchTargets></MIDIOutput>\n";
}

// The loader's reasons come with the place where the document went too far.
QString itemsMessage(const char* owner, const char* items)
{
    return QStringLiteral("%1 holds more than %2 %3 at line ")
        .arg(owner)
        .arg(Limits.maxItemsPerList)
        .arg(items);
}

QString objectsMessage()
{
    return QStringLiteral("The document holds more than %1 inputs, outputs, patches, initializers "
                          "and transforms in all at line ")
        .arg(Limits.maxObjects);
}

QString inputMessage()
{
    return QStringLiteral("An input holds more than %1 outputs, patches, initializers and "
                          "transforms in all at line ")
        .arg(Limits.maxObjectsPerInput);
}

QString nameMessage()
{
    return QStringLiteral("A name is longer than %1 characters at line ").arg(Limits.maxNameLength);
}

// Patches of full transform lists, as many as an input may hold.
QByteArray fullPatchesOfOneInput()
{
    const qint64 perPatch = 1 + Limits.maxItemsPerList;
    return repeated(patchWithTransforms(Limits.maxItemsPerList),
                    (Limits.maxObjectsPerInput - 1) / perPatch);
}

// An output whose patches and transforms number `below`.
QByteArray outputHolding(qint64 below)
{
    QByteArray patches;
    while (below > 0) {
        const qint64 transforms = qMin<qint64>(below - 1, Limits.maxItemsPerList);
        patches += patchWithTransforms(transforms);
        below -= 1 + transforms;
    }
    return outputWith(patches, "Strings");
}

// The current setup: one input, one output, two patches.
MIDIRoutingSetup* makeCurrentSetup()
{
    MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
    MIDIRoutingSetup* setup = manager->createNewRoutingSetup(true, QString());
    MIDIRoute* input = setup->createNewMIDIRoute(false);
    input->setName("Keys");
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    output->setName("Piano");
    output->createNewMIDIPatchTarget(false, "Synth B")->setName("Pad");
    setup->setModified(false);
    return setup;
}

} // namespace

class SetupLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestRig::setUp(); }
    void init() { ModelTestRig::get().clearPosts(); }
    void cleanup()
    {
        MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::clipboard()->clear();
    }

    void refusedBeyondTheLimits_data();
    void refusedBeyondTheLimits();
};

void SetupLimitsTest::refusedBeyondTheLimits_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("payloadName");

    const qint64 oneTooMany = Limits.maxItemsPerList + 1;
    const QByteArray longName = repeated("n", Limits.maxNameLength + 1);
    // Inputs each as full as an input may be, one more than fit a setup.
    const QByteArray fullInput = routeWith(outputWith(fullPatchesOfOneInput()));
    const qint64 patchesPerInput = (Limits.maxObjectsPerInput - 1) / (1 + Limits.maxItemsPerList);
    const qint64 objectsPerInput = 2 + patchesPerInput * (1 + Limits.maxItemsPerList);
    const qint64 fullInputs = Limits.maxObjects / objectsPerInput + 1;

    QTest::newRow("file: outputs beyond a list")
        << "file" << setupWith(routeWith(repeated("<MIDIOutput/>\n", oneTooMany)))
        << itemsMessage("An input", "outputs") << QString();
    QTest::newRow("file: the patch of 50,000 transforms")
        << "file" << setupWith(routeWith(outputWith(patchWithTransforms(50000))))
        << itemsMessage("A patch", "transforms") << QString();
    QTest::newRow("file: more than an input may hold")
        << "file"
        << setupWith(
               routeWith(outputWith(fullPatchesOfOneInput() + patchWithTransforms(oneTooMany - 1))))
        << inputMessage() << QString();
    QTest::newRow("file: objects in all")
        << "file" << setupWith(repeated(fullInput, fullInputs)) << objectsMessage() << QString();
    QTest::newRow("file: a name beyond the length")
        << "file" << setupWith(routeWith(outputWith("<MIDIPatchTarget/>"), longName))
        << nameMessage() << QString();

    QTest::newRow("patch payload: the patch of 50,000 transforms")
        << "patch"
        << "<!DOCTYPE MIDIPatchTarget_XML>\n" + patchWithTransforms(50000)
        << itemsMessage("A patch", "transforms") << QStringLiteral("Strings");
    QTest::newRow("patch payload: a name beyond the length")
        << "patch"
        << "<!DOCTYPE MIDIPatchTarget_XML>\n" + patchWithTransforms(1, longName) << nameMessage()
        << QString::fromLatin1(longName);
    QTest::newRow("patch list payload: patches beyond a list")
        << "patch list"
        << "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>" +
               repeated("<MIDIPatchTarget name=\"Pad\"/>\n", oneTooMany) + "</MIDIPatchTargets>\n"
        << itemsMessage("An output", "patches") << QString();
    QTest::newRow("patch list payload: more than an input may hold")
        << "patch list"
        << "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>" + fullPatchesOfOneInput() +
               patchWithTransforms(Limits.maxItemsPerList) + "</MIDIPatchTargets>\n"
        << inputMessage() << QString();
    QTest::newRow("output payload: patches beyond a list")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" +
               outputWith(repeated("<MIDIPatchTarget/>\n", oneTooMany), "Strings")
        << itemsMessage("An output", "patches") << QStringLiteral("Strings");
    QTest::newRow("output payload: a name beyond the length")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" + outputWith("<MIDIPatchTarget/>", longName)
        << nameMessage() << QString::fromLatin1(longName);

    // Payloads the loader takes, but which would take the list or the input
    // they go into past what a file may hold: the setup saved afterwards
    // would not open again.
    QTest::newRow("patch list payload: more patches than the output has room for")
        << "patch list"
        << "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>" +
               repeated("<MIDIPatchTarget name=\"Pad\"/>\n", Limits.maxItemsPerList - 1) +
               "</MIDIPatchTargets>\n"
        << QStringLiteral("An output may hold at most %1 patches.").arg(Limits.maxItemsPerList)
        << QString();
    QTest::newRow("output payload: more than the input has room for")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" + outputHolding(Limits.maxObjectsPerInput - 1)
        << QStringLiteral("An input may hold at most %1 outputs, patches, initializers and "
                          "transforms in all.")
               .arg(Limits.maxObjectsPerInput)
        << QStringLiteral("Strings");
}

void SetupLimitsTest::refusedBeyondTheLimits()
{
    QFETCH(QString, via);
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    QFETCH(QString, payloadName);

    MIDIRoutingSetup* current = makeCurrentSetup();
    const SetupDescription before = describeSetup(current);
    MIDIRoute* input = current->getMIDIRouteAtIndex(0);
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    const qsizetype inputChildren = input->children().size();
    const qsizetype outputChildren = output->children().size();
    QString message;

    if (via == QLatin1String("file")) {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.ms");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(document), document.size());
        file.close();
        // Read into the current setup itself: the refusal comes before
        // anything of the file is built.
        SetupFileReaderWriter* files = SetupFileReaderWriter::GetInstance();
        QVERIFY(!files->readSetupFromDisk(current, path));
        message = files->getLastErrorString();
        QVERIFY2(message.startsWith(QStringLiteral("Could not open the setup file")),
                 qPrintable(message));
    } else {
        const char* mimeType = via == QLatin1String("patch")        ? MIDIPatchTargetMimeType
                               : via == QLatin1String("patch list") ? MIDIPatchTargetListMimeType
                                                                    : MIDIOutputMimeType;
        auto* data = new QMimeData;
        data->setData(QLatin1String(mimeType), document);
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);

        // Offered like any payload of its kind, and named, so that choosing
        // it can say why nothing comes of it.
        if (via == QLatin1String("patch")) {
            QVERIFY(doesClipboardHaveMIDIPatchTarget());
            QCOMPARE(getClipboardMIDIPatchTargetName(), payloadName);
            QVERIFY(!createMIDIPatchTargetFromClipboard(output));
        } else if (via == QLatin1String("patch list")) {
            QVERIFY(doesClipboardHaveMIDIPatchTargetList());
            QCOMPARE(getClipboardMIDIPatchTargetListSize(),
                     int(document.count("<MIDIPatchTarget ")));
            QVERIFY(createMIDIPatchTargetListFromClipboard(output).isEmpty());
        } else {
            QVERIFY(doesClipboardHaveMIDIOutput());
            QCOMPARE(getClipboardMIDIOutputName(), payloadName);
            QVERIFY(!createMIDIOutputFromClipboard(input));
        }
        QCOMPARE(ModelTestRig::get().errors.size(), 1);
        message = ModelTestRig::get().errors.first();
        QVERIFY2(message.startsWith(QStringLiteral("The ")) &&
                     message.contains(QStringLiteral(" on the clipboard could not be pasted.")),
                 qPrintable(message));
    }

    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(describeSetup(current), before);
    QVERIFY(!current->isModified());
    // Nothing was made, not even to be thrown away.
    QCOMPARE(input->children().size(), inputChildren);
    QCOMPARE(output->children().size(), outputChildren);
}

QTEST_MAIN(SetupLimitsTest)
#include "SetupLimitsTest.moc"
