// Files and clipboard payloads that would make more than a setup may hold
// (items in one list, objects in all, a name's length) are refused with a
// message that names the limit, and the current setup stays as it was. A
// patch of 50,000 transforms, opened or pasted, crashed the program while
// its transform strip was painted; 20,000 outputs took minutes and
// gigabytes.

#include "ModelTestRig.h"
#include "SetupDescription.h"

#include "midi/ProgressReporter.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "model/SetupCapacity.h"
#include "model/SetupFileReaderWriter.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"
#include "model/SetupXmlScanner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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

// The limits as the loader and the window name them, with what to do.
QString itemsMessage(const char* owner, const char* items, const char* over)
{
    return QStringLiteral("%1 may hold at most %2 %3: split them over two %4.")
        .arg(owner)
        .arg(Limits.maxItemsPerList)
        .arg(items, over);
}

QString objectsMessage()
{
    return QStringLiteral("A setup may hold at most %1 inputs, outputs, patches, initializers "
                          "and transforms in all: split the inputs over two setups.")
        .arg(Limits.maxObjects);
}

QString inputMessage()
{
    return QStringLiteral("An input may hold at most %1 outputs, patches, initializers and "
                          "transforms in all: split the outputs over two inputs.")
        .arg(Limits.maxObjectsPerInput);
}

QString nameMessage()
{
    return QStringLiteral("A name may be at most %1 characters long: shorten it.")
        .arg(Limits.maxNameLength);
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

// Characters that cost the writer and the loader the most: ones written as
// references, three-byte ones, surrogate pairs, the loader's own stand-ins
// for control characters, control characters.
const QStringList CostlyFills = {
    QStringLiteral("\""),
    QStringLiteral("&<>"),
    QString::fromUtf16(u"\u97F3"),
    QString::fromUtf16(u"\U0001F3B9"),
    QString(QChar(0xE001)) + QChar(0xE009),
    QString(QChar(0x01)) + QChar(u'\t'),
};

// A name of exactly the longest length, of one of the fills.
QString longestName(int index, const QStringList& fills)
{
    const QString& fill = fills.at(index % fills.size());
    QString name = QString::number(index) + QLatin1Char(' ');
    while (name.size() + fill.size() <= Limits.maxNameLength)
        name += fill;
    return name.leftJustified(Limits.maxNameLength, QLatin1Char('x'));
}

// Fills the input with transforms in its first output's patches (as many
// per patch as a patch may hold) until it holds `held` objects.
void fillInput(MIDIRoute* input, qint64 held)
{
    static const QStringList kinds = {QStringLiteral("Transpose"), QStringLiteral("Velocity Map"),
                                      QStringLiteral("CC Map"), QStringLiteral("Note Filter"),
                                      QStringLiteral("Velocity Filter")};
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
    int made = 0;
    while (SetupCapacity::objectsHeldBy(input) < held) {
        if (patch->getNumMIDIDataTransforms() == Limits.maxItemsPerList) {
            patch = output->createNewMIDIPatchTarget(false, QString());
            continue;
        }
        MIDIDataTransform* transform = patch->createNewMIDIDataTransform(kinds.at(made % 5));
        if (made % 3 == 0)
            transform->setMapValuesFromString(QString(128, QChar(u'"')));
        ++made;
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The kinds of document a hostile author can hand the loader: a setup file,
// or one of the clipboard payloads.
enum class Via
{
    File,
    Output,
    Patch,
    PatchList,
};

const char* mimeTypeOf(Via via)
{
    return via == Via::Output ? MIDIOutputMimeType
           : via == Via::Patch ? MIDIPatchTargetMimeType
                               : MIDIPatchTargetListMimeType;
}

QByteArray documentTypeOf(Via via)
{
    return via == Via::File     ? "MIDIRoutingSetupDocument"
           : via == Via::Output ? "MIDIOutput_XML"
           : via == Via::Patch  ? "MIDIPatchTarget_XML"
                                : "MIDIPatchTargetList_XML";
}

// The document's body as each kind carries an output (`output`) or the
// patches of one (`patches`).
QByteArray documentOf(Via via, const QByteArray& output, const QByteArray& patches,
                      const QByteArray& subset = QByteArray())
{
    QByteArray body;
    switch (via) {
    case Via::File:
        body = "<MIDIRoutingSetup name=\"S\"><MIDIRoutes><MIDIRoute name=\"Keys\">"
               "<MIDIOutputs>" +
               output + "</MIDIOutputs></MIDIRoute></MIDIRoutes></MIDIRoutingSetup>\n";
        break;
    case Via::Output:
        body = output;
        break;
    case Via::Patch:
        body = patches;
        break;
    case Via::PatchList:
        body = "<MIDIPatchTargets>" + patches + "</MIDIPatchTargets>\n";
        break;
    }
    return "<!DOCTYPE " + documentTypeOf(via) + subset + ">\n" + body;
}

// What the document made: the setup read from the file, or what was pasted
// into `into`, and the number of objects of either.
qint64 objectsMade(Via via, MIDIRoutingSetup* setup, MIDIRoute* input, MIDIOutput* into)
{
    if (via == Via::File)
        return SetupCapacity::objectsOf(setup);
    return via == Via::Output ? SetupCapacity::objectsHeldBy(input)
                              : SetupCapacity::objectsOf(into) - 1;
}

QString outsideDefinition(const QString& found)
{
    return QStringLiteral("The document type refers to a definition outside the file (%1), "
                          "which setup files never do")
        .arg(found);
}

QString nodesMessage()
{
    return QStringLiteral("The document has more than %1 elements and pieces of text, far more "
                          "than a setup has")
        .arg(Limits.maxNodes);
}

QString markupNameMessage()
{
    return QStringLiteral("An element or attribute has a name longer than %1 characters, far "
                          "longer than in a setup")
        .arg(Limits.maxMarkupNameLength);
}

QString builtMessage()
{
    return QStringLiteral("The document holds more elements, attributes and text than a setup "
                          "file may have: remove some items or shorten some names");
}

// Elements of no kind the readers know, each with one attribute, more of
// them than the parser may build (some 2.5 KB each in QDom).
QByteArray foreignElementsBeyondTheBuilt()
{
    return repeated("<f a=\"v\"/>\n", Limits.maxBuiltBytes / 2400);
}

QString declaresMarkup()
{
    return QStringLiteral(
        "The document type declares markup of its own, which setup files never do");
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

Q_DECLARE_METATYPE(Via)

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

    void hostileDocumentsAreRefusedOrReopenAlike_data();
    void hostileDocumentsAreRefusedOrReopenAlike();
    void refusedBeyondTheLimits_data();
    void refusedBeyondTheLimits();
    void setupAtEveryLimitSavesAndOpensAgain_data();
    void setupAtEveryLimitSavesAndOpensAgain();
    void theLargestSetupIsWithinWhatTheParserMayBuild();
    void theModelMakesNothingPastTheLimits_data();
    void theModelMakesNothingPastTheLimits();
    void duplicateNamesStayWithinTheLength_data();
    void duplicateNamesStayWithinTheLength();
};

void SetupLimitsTest::hostileDocumentsAreRefusedOrReopenAlike_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("refusal"); // empty: it opens
    QTest::addColumn<qint64>("objects");  // what it makes when it opens

    const QByteArray patch = "<MIDIPatchTarget name=\"Pad\"><MIDIDataTransforms>"
                             "<MIDIDataTransform name=\"Transpose\"/></MIDIDataTransforms>"
                             "</MIDIPatchTarget>";
    const QByteArray output = "<MIDIOutput name=\"Piano\"><MIDIPatchTargets>" + patch +
                              "</MIDIPatchTargets></MIDIOutput>";
    const QByteArray pianos = repeated("&#x1F3B9;", 300);
    const QByteArray pianosAtTheLimit = repeated("&#x1F3B9;", Limits.maxNameLength / 2);

    const QList<std::pair<const char*, Via>> vias = {{"file", Via::File},
                                                     {"output", Via::Output},
                                                     {"patch", Via::Patch},
                                                     {"patch list", Via::PatchList}};
    for (const auto& [viaName, via] : vias) {
        // The parser puts a declared attribute default on every element it
        // names: a long name, the initializers older files kept in a
        // patch's attributes, or a thousand attributes on each of many
        // elements, none of which the text shows.
        const QList<std::pair<const char*, QByteArray>> subsets = {
            {"a name by default",
             " [<!ATTLIST MIDIOutput name CDATA \"" + repeated("n", 640) + "\">]"},
            {"legacy initializers by default",
             " [\n<!ATTLIST MIDIPatchTarget needsInitKeyswitch CDATA \"1\" "
             "initKeyswitch CDATA \"36\">]"},
            {"many attributes by default",
             " [<!ATTLIST x a0 CDATA \"v\" a1 CDATA \"v\" a2 CDATA \"v\">]"},
            {"an element declared", " [<!ELEMENT MIDIOutput ANY>]"},
            {"a notation declared", " [<!NOTATION n SYSTEM \"n\">]"},
            {"a parameter entity", " [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]"},
            {"a comment kept whole with the subset", " [<!-- " + repeated("c", 100) + " -->]"},
        };
        for (const auto& [subsetName, subset] : subsets) {
            QTest::addRow("%s: %s", viaName, subsetName)
                << via << documentOf(via, output, patch, subset) << declaresMarkup() << qint64(0);
        }
        // A document type that declares nothing is the writer's own.
        const qint64 plain = via == Via::File ? 4 : via == Via::Output ? 3 : 2;
        QTest::addRow("%s: an empty internal subset", viaName)
            << via << documentOf(via, output, patch, " [ \n ]") << QString() << plain;

        // Where the parser builds nodes the scan did not count: with a
        // definition outside the file, a reference to any entity is one
        // (47 MB of them took 3.2 GB and 105 s to open, a payload of
        // 4.6 MB 3.9 s to say whether it could be pasted); so is every
        // CDATA section (3.6 million took 784 MB).
        const auto withNodes = [&](const QByteArray& nodes) {
            const QByteArray outside = "<x>" + nodes + "</x>";
            return documentOf(
                via,
                QByteArray(output).replace("<MIDIPatchTargets>", outside + "<MIDIPatchTargets>"),
                QByteArray(patch).replace("<MIDIDataTransforms>",
                                          outside + "<MIDIDataTransforms>"));
        };
        const QByteArray references = repeated("&a;", 1000);
        for (const QByteArray identifier : {"SYSTEM \"x.dtd\"", "PUBLIC \"-//P//DTD\" \"x.dtd\""}) {
            QTest::addRow("%s: a definition outside the file, %s", viaName,
                          identifier.left(6).constData())
                << via
                << QByteArray(withNodes(references))
                       .replace("_XML>", "_XML " + identifier + ">")
                       .replace("Document>", "Document " + identifier + ">")
                << outsideDefinition(QString::fromLatin1(identifier)) << qint64(0);
        }
        QTest::addRow("%s: CDATA sections beyond the nodes", viaName)
            << via << withNodes(repeated("<![CDATA[c]]>", Limits.maxNodes)) << nodesMessage()
            << qint64(0);
        QTest::addRow("%s: CDATA sections and references beyond the nodes", viaName)
            << via << withNodes(repeated("<![CDATA[c]]>&amp;&#x1F3B9;", Limits.maxNodes / 2))
            << nodesMessage() << qint64(0);
        QTest::addRow("%s: CDATA sections within the nodes", viaName)
            << via << withNodes(repeated("<![CDATA[c]]>", 1000)) << QString() << plain;
        QTest::addRow("%s: references within the length of a text", viaName)
            << via << withNodes(repeated("&amp;&#x1F3B9;&#127929;", 10000)) << QString() << plain;

        // The longest names of elements and attributes Qt's parser takes,
        // and one more character, which it finds only after reading the
        // whole name.
        const QByteArray tag(Limits.maxMarkupNameLength, 't');
        const QByteArray attribute(Limits.maxMarkupNameLength, 'a');
        QTest::addRow("%s: names of an element and an attribute as long as may be", viaName)
            << via << withNodes("<" + tag + " " + attribute + "='v'/>") << QString() << plain;
        QTest::addRow("%s: an element named beyond the length", viaName)
            << via << withNodes("<" + tag + "t/>") << markupNameMessage() << qint64(0);
        QTest::addRow("%s: an attribute named beyond the length", viaName)
            << via << withNodes("<x " + attribute + "a='v'/>") << markupNameMessage() << qint64(0);
        QTest::addRow("%s: attributes beyond what the parser may build", viaName)
            << via << withNodes(foreignElementsBeyondTheBuilt()) << builtMessage() << qint64(0);

        // A name as long as the limit once its references are resolved:
        // each of these characters is two UTF-16 units.
        const QByteArray named = "<MIDIOutput name=\"" + pianos + "\"><MIDIPatchTargets>" +
                                 "<MIDIPatchTarget name=\"" + pianos + "\"/></MIDIPatchTargets>"
                                 "</MIDIOutput>";
        const QByteArray namedPatch = "<MIDIPatchTarget name=\"" + pianos + "\"/>";
        QTest::addRow("%s: a name of references beyond the length", viaName)
            << via << documentOf(via, named, namedPatch)
            << SetupReadBudget::nameLimit(Limits) << qint64(0);
        const QByteArray atLimit = QByteArray(named).replace(pianos, pianosAtTheLimit);
        QTest::addRow("%s: a name of references at the length", viaName)
            << via
            << documentOf(via, atLimit, QByteArray(namedPatch).replace(pianos, pianosAtTheLimit))
            << QString() << qint64(via == Via::File ? 3 : via == Via::Output ? 2 : 1);

        // Elements where the writer never puts them are not read: an output
        // inside an output, a container inside a container, a patch inside
        // a patch. They once counted and opened once per container.
        const QByteArray nestedOutputs = "<MIDIOutput name=\"Outer\">" +
                                         repeated("<MIDIOutput name=\"Inner\">", 3) + output +
                                         repeated("</MIDIOutput>", 3) + "</MIDIOutput>";
        const QByteArray nestedContainers =
            "<MIDIPatchTarget name=\"Pad\"><MIDIDataTransforms><MIDIDataTransforms>" +
            repeated("<MIDIDataTransform name=\"Transpose\"/>", 3) +
            "</MIDIDataTransforms><x><MIDIDataTransform name=\"Transpose\"/></x>"
            "<MIDIDataTransform name=\"Transpose\"/></MIDIDataTransforms>" +
            patch + "</MIDIPatchTarget>";
        QTest::addRow("%s: outputs nested in an output", viaName)
            << via << documentOf(via, nestedOutputs, patch) << QString()
            << qint64(via == Via::File ? 2 : via == Via::Output ? 1 : 2);
        QTest::addRow("%s: containers nested in containers", viaName)
            << via
            << documentOf(via,
                          "<MIDIOutput><MIDIPatchTargets>" + nestedContainers +
                              "</MIDIPatchTargets></MIDIOutput>",
                          nestedContainers)
            << QString() << qint64(via == Via::File ? 4 : via == Via::Output ? 3 : 2);
    }
}

// Tried as a hostile author would: a document type declaring attribute
// defaults (a 375 KB file took 3.3 GB and aborted) or naming a definition
// outside the file, nodes of kinds a setup never holds, a name of character
// references (read twice as long as measured, and refused once saved),
// elements nested where the writer never puts them (made once per
// container: 419 KB opened as 16,000 objects). Each is refused with a
// message before anything is built, or opens, saves and opens again alike.
void SetupLimitsTest::hostileDocumentsAreRefusedOrReopenAlike()
{
    QFETCH(Via, via);
    QFETCH(QByteArray, document);
    QFETCH(QString, refusal);
    QFETCH(qint64, objects);

    MIDIRoutingSetup* current = makeCurrentSetup();
    const SetupDescription before = describeSetup(current);
    MIDIRoute* input = current->getMIDIRouteAtIndex(0);
    MIDIOutput* into = input->getMIDIOutputAtIndex(0);
    SetupFileReaderWriter* files = SetupFileReaderWriter::GetInstance();
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.ms");

    if (via == Via::File) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(document), document.size());
        file.close();
        auto opened = std::make_unique<MIDIRoutingSetup>(QString(), nullptr);
        const bool read = files->readSetupFromDisk(opened.get(), path);
        if (!refusal.isEmpty()) {
            QVERIFY(!read);
            QVERIFY2(files->getLastErrorString().contains(refusal),
                     qPrintable(files->getLastErrorString()));
            // Where in the file, in a sentence of its own.
            QVERIFY2(files->getLastErrorString().contains(
                         QRegularExpression(R"(\. (It is exceeded at|See) line \d+, column \d+\.$)")),
                     qPrintable(files->getLastErrorString()));
            QVERIFY(opened->isEmpty());
            return;
        }
        QVERIFY2(read, qPrintable(files->getLastErrorString()));
        QCOMPARE(objectsMade(via, opened.get(), nullptr, nullptr), objects);
        const QString saved = dir.filePath("saved.ms");
        QVERIFY2(files->saveSetupToDisk(opened.get(), saved),
                 qPrintable(files->getLastErrorString()));
        auto reopened = std::make_unique<MIDIRoutingSetup>(QString(), nullptr);
        QVERIFY2(files->readSetupFromDisk(reopened.get(), saved),
                 qPrintable(files->getLastErrorString()));
        QCOMPARE(describeSetup(reopened.get()), describeSetup(opened.get()));
        QVERIFY(ModelTestRig::get().errors.isEmpty());
        return;
    }

    auto* data = new QMimeData;
    data->setData(QLatin1String(mimeTypeOf(via)), document);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // Pastes it as the setup view does; the copy of what was pasted.
    const auto paste = [via, input, into]() -> QByteArray {
        if (via == Via::Output) {
            MIDIOutput* pasted = createMIDIOutputFromClipboard(input);
            if (!pasted)
                return QByteArray();
            input->addMIDIOutput(pasted);
            return makeMIDIOutputPayload(pasted);
        }
        const QList<MIDIPatchTarget*> pasted =
            via == Via::Patch ? QList<MIDIPatchTarget*>{createMIDIPatchTargetFromClipboard(into)}
                              : createMIDIPatchTargetListFromClipboard(into);
        if (pasted.isEmpty() || !pasted.first())
            return QByteArray();
        MIDIOutput copied(QStringLiteral("Copied"), nullptr);
        for (MIDIPatchTarget* patch : pasted) {
            into->addMIDIPatchTarget(patch);
            copied.addNewCloneOfMIDIPatchTarget(patch);
        }
        return via == Via::Patch ? makeMIDIPatchTargetPayload(copied.getMIDIPatchTargetAtIndex(0))
                                 : makeMIDIPatchTargetListPayload(&copied);
    };
    const qint64 objectsBefore = objectsMade(via, nullptr, input, into);
    const QByteArray copied = paste();
    if (refusal.startsWith(QLatin1String("The document type "))) {
        // Not a payload at all: not offered, nothing pasted, nothing said.
        QVERIFY(!doesClipboardHaveMIDIOutput() && !doesClipboardHaveMIDIPatchTarget() &&
                !doesClipboardHaveMIDIPatchTargetList());
        QVERIFY(copied.isEmpty());
        QVERIFY(ModelTestRig::get().errors.isEmpty());
        QCOMPARE(describeSetup(current), before);
        return;
    }
    if (!refusal.isEmpty()) {
        QVERIFY(copied.isEmpty());
        QCOMPARE(ModelTestRig::get().errors.size(), 1);
        QVERIFY2(ModelTestRig::get().errors.first().contains(refusal),
                 qPrintable(ModelTestRig::get().errors.first()));
        QCOMPARE(describeSetup(current), before);
        return;
    }
    QVERIFY(!copied.isEmpty());
    QCOMPARE(objectsMade(via, nullptr, input, into) - objectsBefore, objects);
    // What was pasted, copied and pasted again, makes the same again.
    auto* again = new QMimeData;
    again->setData(QLatin1String(mimeTypeOf(via)), copied);
    QGuiApplication::clipboard()->setMimeData(again, QClipboard::Clipboard);
    QVERIFY(!paste().isEmpty());
    QCOMPARE(objectsMade(via, nullptr, input, into) - objectsBefore, 2 * objects);
    QVERIFY(ModelTestRig::get().errors.isEmpty());
}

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
        << itemsMessage("An input", "outputs", "inputs") << QString();
    QTest::newRow("file: the patch of 50,000 transforms")
        << "file" << setupWith(routeWith(outputWith(patchWithTransforms(50000))))
        << itemsMessage("A patch", "transforms", "patches") << QString();
    QTest::newRow("file: more than an input may hold")
        << "file"
        << setupWith(
               routeWith(outputWith(fullPatchesOfOneInput() + patchWithTransforms(oneTooMany - 1))))
        << inputMessage() << QString();
    QTest::newRow("file: objects in all")
        << "file" << setupWith(repeated(fullInput, fullInputs)) << objectsMessage() << QString();
    // Older files keep initializers in a patch's attributes, which its
    // reader makes too: 999 elements and a keyswitch's two made a patch of
    // 1001 initializers that, once saved, never opened again.
    QTest::newRow("file: initializers kept in a patch's attributes")
        << "file"
        << setupWith(routeWith(outputWith(
               "<MIDIPatchTarget needsInitKeyswitch=\" 1 \" initKeyswitch=\"36\">"
               "<MIDIPatchInitializers>" +
               repeated("<MIDIPatchInitializer name=\"Volume\"/>\n", Limits.maxItemsPerList - 1) +
               "</MIDIPatchInitializers></MIDIPatchTarget>")))
        << itemsMessage("A patch", "initializers", "patches") << QString();
    QTest::newRow("file: a name beyond the length")
        << "file" << setupWith(routeWith(outputWith("<MIDIPatchTarget/>"), longName))
        << nameMessage() << QString();

    QTest::newRow("file: an element named beyond the length")
        << "file"
        << setupWith(routeWith(outputWith("<MIDIPatchTarget/><" +
                                          repeated("t", Limits.maxMarkupNameLength + 1) + "/>")))
        << markupNameMessage() + "." << QString();
    QTest::newRow("file: attributes beyond what the parser may build")
        << "file"
        << setupWith(routeWith(outputWith("<MIDIPatchTarget/>" + foreignElementsBeyondTheBuilt())))
        << builtMessage() + "." << QString();
    QTest::newRow("patch payload: the patch of 50,000 transforms")
        << "patch"
        << "<!DOCTYPE MIDIPatchTarget_XML>\n" + patchWithTransforms(50000)
        << itemsMessage("A patch", "transforms", "patches") << QStringLiteral("Strings");
    QTest::newRow("patch payload: a name beyond the length")
        << "patch"
        << "<!DOCTYPE MIDIPatchTarget_XML>\n" + patchWithTransforms(1, longName) << nameMessage()
        << QString::fromLatin1(longName);
    QTest::newRow("patch list payload: patches beyond a list")
        << "patch list"
        << "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>" +
               repeated("<MIDIPatchTarget name=\"Pad\"/>\n", oneTooMany) + "</MIDIPatchTargets>\n"
        << itemsMessage("An output", "patches", "outputs") << QString();
    QTest::newRow("patch list payload: more than an input may hold")
        << "patch list"
        << "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>" + fullPatchesOfOneInput() +
               patchWithTransforms(Limits.maxItemsPerList) + "</MIDIPatchTargets>\n"
        << inputMessage() << QString();
    QTest::newRow("output payload: patches beyond a list")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" +
               outputWith(repeated("<MIDIPatchTarget/>\n", oneTooMany), "Strings")
        << itemsMessage("An output", "patches", "outputs") << QStringLiteral("Strings");
    QTest::newRow("output payload: a name beyond the length")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" + outputWith("<MIDIPatchTarget/>", longName)
        << nameMessage() << QString::fromLatin1(longName);
    QTest::newRow("output payload: an attribute named beyond the length")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" +
               outputWith("<MIDIPatchTarget " + repeated("a", Limits.maxMarkupNameLength + 1) +
                              "='v'/>",
                          "Strings")
        << markupNameMessage() + "." << QStringLiteral("Strings");

    // Payloads the loader takes, but which would take the list or the input
    // they go into past what a file may hold: the setup saved afterwards
    // would not open again.
    QTest::newRow("patch list payload: more patches than the output has room for")
        << "patch list"
        << "<!DOCTYPE MIDIPatchTargetList_XML>\n<MIDIPatchTargets>" +
               repeated("<MIDIPatchTarget name=\"Pad\"/>\n", Limits.maxItemsPerList - 1) +
               "</MIDIPatchTargets>\n"
        << itemsMessage("An output", "patches", "outputs") << QString();
    QTest::newRow("output payload: more than the input has room for")
        << "output"
        << "<!DOCTYPE MIDIOutput_XML>\n" + outputHolding(Limits.maxObjectsPerInput - 1)
        << inputMessage() << QStringLiteral("Strings");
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
        // Where the file goes past the limit, after it.
        QVERIFY2(message.contains(reason + QStringLiteral(" It is exceeded at line ")),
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

void SetupLimitsTest::setupAtEveryLimitSavesAndOpensAgain_data()
{
    QTest::addColumn<QStringList>("nameFills");

    QTest::newRow("names of every costly kind") << CostlyFills;
    // The largest file: every character written in six bytes ("&quot;"),
    // beyond the bytes the loader used to take.
    QTest::newRow("names all of '\"'") << QStringList{QStringLiteral("\"")};
}

// A setup built in the window up to every limit at once (the most inputs
// in the setup, outputs in an input, patches in an output, initializers
// and transforms in a patch, objects in an input and in all, every name at
// the longest length): the loader must take what the writer makes of it.
// Names of the loader's own stand-in characters were measured twice their
// length, and a setup of long names grew past the bytes the loader took:
// such setups saved, and never opened again.
void SetupLimitsTest::setupAtEveryLimitSavesAndOpensAgain()
{
    QFETCH(QStringList, nameFills);
    const int list = Limits.maxItemsPerList;
    auto setup = std::make_unique<MIDIRoutingSetup>(QStringLiteral("limits"), nullptr);
    for (int i = 0; i < list; ++i)
        setup->createNewMIDIRoute(false);

    // An input as full as an input may be: a patch of the most transforms,
    // one of the most initializers, and transforms in patches to fill it up.
    MIDIRoute* full = setup->getMIDIRouteAtIndex(0);
    MIDIPatchTarget* transforms = full->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
    for (int t = 0; t < list; ++t)
        transforms->createNewMIDIDataTransform(QStringLiteral("CC Map"))
            ->setMapValuesFromString(QString(128, QChar(t % 128)));
    MIDIPatchTarget* initializers =
        full->getMIDIOutputAtIndex(0)->createNewMIDIPatchTarget(false, QString());
    static const QStringList initializerKinds = {
        QStringLiteral("Note On"), QStringLiteral("Note Off"), QStringLiteral("Program Change"),
        QStringLiteral("Volume"),  QStringLiteral("CC"),       QStringLiteral("Pitch Bend")};
    for (int i = 0; i < list; ++i)
        initializers->createNewMIDIPatchInitializer(initializerKinds.at(i % 6));
    // The rest in transforms: an input may show fewer outputs and patches
    // than it holds objects.
    fillInput(full, Limits.maxObjectsPerInput);
    // An output of the most patches, an input of the most outputs.
    MIDIOutput* patches = setup->getMIDIRouteAtIndex(1)->getMIDIOutputAtIndex(0);
    while (patches->getNumMIDIPatchTargets() < list)
        patches->createNewMIDIPatchTarget(false, QString());
    MIDIRoute* outputs = setup->getMIDIRouteAtIndex(2);
    while (outputs->getNumMIDIOutputs() < list)
        outputs->createNewMIDIOutput(false);
    // The rest of the objects allowed in all, in inputs as full as may be.
    for (int i = 3; SetupCapacity::objectsOf(setup.get()) < Limits.maxObjects; ++i) {
        MIDIRoute* input = setup->getMIDIRouteAtIndex(i);
        fillInput(input, qMin(Limits.maxObjectsPerInput,
                              SetupCapacity::objectsHeldBy(input) + Limits.maxObjects -
                                  SetupCapacity::objectsOf(setup.get())));
    }
    int named = 0;
    for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
        MIDIRoute* input = setup->getMIDIRouteAtIndex(i);
        input->setName(longestName(named++, nameFills));
        for (int o = 0; o < input->getNumMIDIOutputs(); ++o) {
            MIDIOutput* output = input->getMIDIOutputAtIndex(o);
            output->setName(longestName(named++, nameFills));
            for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p)
                output->getMIDIPatchTargetAtIndex(p)->setName(longestName(named++, nameFills));
        }
    }
    setup->setActiveRoute(full);

    // At every limit: no command may add anything more.
    QCOMPARE(SetupCapacity::objectsOf(setup.get()), Limits.maxObjects);
    QCOMPARE(SetupCapacity::objectsHeldBy(full), Limits.maxObjectsPerInput);
    QVERIFY(!SetupCapacity::roomForInputs(setup.get(), 1, 1).isEmpty());
    QVERIFY(!SetupCapacity::roomForOutputs(outputs, 1, 0, 0).isEmpty());
    QVERIFY(!SetupCapacity::roomForPatches(patches, 1, 0).isEmpty());
    QVERIFY(!SetupCapacity::roomForTransforms(transforms, 1).isEmpty());
    QVERIFY(!SetupCapacity::roomForInitializers(initializers, 1).isEmpty());
    QVERIFY(!SetupCapacity::roomForObjects(full, 1).isEmpty());

    QTemporaryDir dir;
    SetupFileReaderWriter* files = SetupFileReaderWriter::GetInstance();
    const QString saved = dir.filePath(QStringLiteral("limits.ms"));
    QVERIFY2(files->saveSetupToDisk(setup.get(), saved), qPrintable(files->getLastErrorString()));
    auto reopened = std::make_unique<MIDIRoutingSetup>(QString(), nullptr);
    QVERIFY2(files->readSetupFromDisk(reopened.get(), saved),
             qPrintable(files->getLastErrorString()));
    QVERIFY2(ModelTestRig::get().errors.isEmpty(),
             qPrintable(ModelTestRig::get().errors.join('\n')));
    QCOMPARE(describeSetup(reopened.get()), describeSetup(setup.get()));
    QCOMPARE(reopened->getActiveRoute()->getName(), full->getName());

    const QString savedAgain = dir.filePath(QStringLiteral("again.ms"));
    QVERIFY(files->saveSetupToDisk(reopened.get(), savedAgain));
    const QByteArray bytes = fileBytes(saved);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(fileBytes(savedAgain) == bytes);
}

// Of all the window can save, a setup of the most patches (the object QDom
// takes the most for), every name and port name as long as a name may be,
// takes the parser the most: the scan must let the parser build it, or such
// a setup would save and never open again.
void SetupLimitsTest::theLargestSetupIsWithinWhatTheParserMayBuild()
{
    const QStringList fill{QStringLiteral("x")};
    int named = 0;
    auto setup = std::make_unique<MIDIRoutingSetup>(longestName(named++, fill), nullptr);
    // Two outputs an input, as many patches as the objects leave room for.
    const int inputs = 10;
    const qint64 patches = (Limits.maxObjects - inputs * 3) / inputs;
    for (int i = 0; i < inputs; ++i) {
        MIDIRoute* input = setup->createNewMIDIRoute(false);
        input->setName(longestName(named++, fill));
        input->createNewMIDIOutput(false);
        for (int o = 0; o < 2; ++o) {
            MIDIOutput* output = input->getMIDIOutputAtIndex(o);
            output->setName(longestName(named++, fill));
            const qint64 held = o == 0 ? patches - patches / 2 : patches / 2;
            while (output->getNumMIDIPatchTargets() < held)
                QVERIFY(output->createNewMIDIPatchTarget(false, QString()));
            for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p)
                output->getMIDIPatchTargetAtIndex(p)->setName(longestName(named++, fill));
        }
    }
    setup->setActiveRoute(setup->getMIDIRouteAtIndex(0));
    QCOMPARE(SetupCapacity::objectsOf(setup.get()), Limits.maxObjects);

    QDomDocument doc{QString::fromLatin1(SetupDocumentTypeName)};
    ProgressReporter reporter;
    QDomElement root = setup->toDomElement(doc, &reporter);
    root.setAttribute(QStringLiteral("documentVersion"), QStringLiteral("1.0"));
    doc.appendChild(root);
    setup.reset();
    // Ports as long as a name may be, which a system could give.
    QString text = QString::fromUtf8(serializeSetupXml(doc));
    doc = QDomDocument();
    static const QRegularExpression ports(QStringLiteral("(midi(Output)?PortName=\")[^\"]*\""));
    text.replace(ports, QStringLiteral("\\1") + QString(Limits.maxNameLength, QLatin1Char('p')) +
                            QLatin1Char('"'));
    QVERIFY(text.toUtf8().size() <= Limits.maxBytes);

    SetupXmlScanner scanner(text, Limits);
    const std::optional<SetupXmlScanner::Problem> problem = scanner.scan();
    QVERIFY2(!problem, problem ? qPrintable(problem->reason) : "");
}

void SetupLimitsTest::theModelMakesNothingPastTheLimits_data()
{
    QTest::addColumn<QString>("full");      // what is filled to its limit
    QTest::addColumn<QString>("operation"); // what then asks for more
    QTest::addColumn<QString>("message");

    const QString transforms = itemsMessage("A patch", "transforms", "patches");
    const QString patches = itemsMessage("An output", "patches", "outputs");
    QTest::newRow("new transform") << "transforms"
                                   << "new transform"
                                   << "A new transform could not be added.\n\n" + transforms;
    QTest::newRow("new initializer")
        << "initializers"
        << "new initializer"
        << "A new initializer could not be added.\n\n" +
               itemsMessage("A patch", "initializers", "patches");
    QTest::newRow("new patch") << "patches"
                               << "new patch"
                               << "A new patch could not be added.\n\n" + patches;
    QTest::newRow("duplicate patch") << "patches"
                                     << "duplicate patch"
                                     << "The patch could not be duplicated.\n\n" + patches;
    QTest::newRow("clone of a patch") << "patches"
                                      << "clone patch"
                                      << "The patch could not be copied.\n\n" + patches;
    QTest::newRow("copy of all patches") << "patches"
                                         << "copy all patches"
                                         << "The patch could not be copied.\n\n" + patches;
    QTest::newRow("new output") << "outputs"
                                << "new output"
                                << "A new output could not be added.\n\n" +
                                       itemsMessage("An input", "outputs", "inputs");
    QTest::newRow("duplicate output: objects of an input")
        << "input"
        << "duplicate output"
        << "The output could not be duplicated.\n\n" + inputMessage();
    const QString inputs = itemsMessage("A setup", "inputs", "setups");
    QTest::newRow("new input") << "inputs"
                               << "new input"
                               << "A new input could not be added.\n\n" + inputs;
    QTest::newRow("duplicate input") << "inputs"
                                     << "duplicate input"
                                     << "The input could not be duplicated.\n\n" + inputs;
}

// Whatever asks the model for more than a setup file may hold gets nothing,
// and the reason is posted once: a command that forgot to ask first used
// to make a setup that, once saved, never opened again.
void SetupLimitsTest::theModelMakesNothingPastTheLimits()
{
    QFETCH(QString, full);
    QFETCH(QString, operation);
    QFETCH(QString, message);

    auto setup = std::make_unique<MIDIRoutingSetup>(QStringLiteral("full"), nullptr);
    MIDIRoute* input = setup->createNewMIDIRoute(false);
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
    if (full == QLatin1String("transforms")) {
        while (patch->getNumMIDIDataTransforms() < Limits.maxItemsPerList)
            QVERIFY(patch->createNewMIDIDataTransform(QStringLiteral("Transpose")));
    } else if (full == QLatin1String("initializers")) {
        while (patch->getNumMIDIPatchInitializers() < Limits.maxItemsPerList)
            QVERIFY(patch->createNewMIDIPatchInitializer(QStringLiteral("Volume")));
    } else if (full == QLatin1String("patches")) {
        while (output->getNumMIDIPatchTargets() < Limits.maxItemsPerList)
            QVERIFY(output->createNewMIDIPatchTarget(false, QString()));
    } else if (full == QLatin1String("outputs")) {
        while (input->getNumMIDIOutputs() < Limits.maxItemsPerList)
            QVERIFY(input->createNewMIDIOutput(false));
    } else if (full == QLatin1String("input")) {
        fillInput(input, Limits.maxObjectsPerInput);
    } else {
        while (setup->getNumMIDIRoutes() < Limits.maxItemsPerList)
            QVERIFY(setup->createNewMIDIRoute(false));
    }
    const SetupDescription before = describeSetup(setup.get());
    ModelTestRig::get().clearPosts();

    bool madeNothing = false;
    if (operation == QLatin1String("new transform"))
        madeNothing = !patch->createNewMIDIDataTransform(QStringLiteral("Transpose"));
    else if (operation == QLatin1String("new initializer"))
        madeNothing = !patch->createNewMIDIPatchInitializer(QStringLiteral("Volume"));
    else if (operation == QLatin1String("new patch"))
        madeNothing = !output->createNewMIDIPatchTarget(true, QString());
    else if (operation == QLatin1String("duplicate patch"))
        madeNothing = !output->duplicateMIDIPatchTarget(patch);
    else if (operation == QLatin1String("clone patch"))
        madeNothing = !output->addNewCloneOfMIDIPatchTarget(patch);
    else if (operation == QLatin1String("copy all patches"))
        madeNothing = output->copyAllPatchesFrom(output) == 0;
    else if (operation == QLatin1String("new output"))
        madeNothing = !input->createNewMIDIOutput(true);
    else if (operation == QLatin1String("duplicate output"))
        madeNothing = !input->duplicateMIDIOutput(output);
    else if (operation == QLatin1String("new input"))
        madeNothing = !setup->createNewMIDIRoute(true);
    else
        madeNothing = !setup->duplicateMIDIRoute(input);

    QVERIFY(madeNothing);
    QCOMPARE(ModelTestRig::get().errors, QStringList{message});
    QCOMPARE(describeSetup(setup.get()), before);
}

void SetupLimitsTest::duplicateNamesStayWithinTheLength_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copyName");

    const int room = Limits.maxNameLength - 4;
    const QString atRoom(room, QLatin1Char('r'));
    const QString atLimit = QString(room, QLatin1Char('n')) + QStringLiteral("tail");
    const QString piano = QString::fromUtf16(u"\U0001F3B9");
    const QString pairAcrossTheCut = QString(room - 1, QLatin1Char('p')) + piano + QLatin1Char('z');
    for (const char* kind : {"input", "output", "patch"}) {
        const QString k = QString::fromLatin1(kind);
        QTest::addRow("%s, short", kind) << k << "Keys"
                                         << "Keys.dup";
        QTest::addRow("%s, room for the mark", kind) << k << atRoom << atRoom + ".dup";
        // The name gives up its end, not the mark that tells the copy from
        // its source.
        QTest::addRow("%s, at the limit", kind)
            << k << atLimit << QString(room, QLatin1Char('n')) + ".dup";
        QTest::addRow("%s, a surrogate pair across the cut", kind)
            << k << pairAcrossTheCut << QString(room - 1, QLatin1Char('p')) + ".dup";
    }
}

// Duplicating an object named near the length limit appended ".dup" past it:
// the setup saved afterwards never opened again.
void SetupLimitsTest::duplicateNamesStayWithinTheLength()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, copyName);

    MIDIRoutingSetup* setup = makeCurrentSetup();
    MIDIRoute* input = setup->getMIDIRouteAtIndex(0);
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
    BaseMIDIObject* copy = nullptr;
    if (kind == QLatin1String("input")) {
        input->setName(name);
        copy = setup->duplicateMIDIRoute(input);
    } else if (kind == QLatin1String("output")) {
        output->setName(name);
        copy = input->duplicateMIDIOutput(output);
    } else {
        patch->setName(name);
        copy = output->duplicateMIDIPatchTarget(patch);
    }
    QVERIFY(copy);
    QCOMPARE(copy->getName(), copyName);
    QVERIFY(copy->getName().size() <= Limits.maxNameLength);
}

QTEST_MAIN(SetupLimitsTest)
#include "SetupLimitsTest.moc"
