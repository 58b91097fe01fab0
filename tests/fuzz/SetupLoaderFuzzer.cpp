// libFuzzer target: every input is taken as a setup file and as each kind of
// clipboard payload, and whatever loads is built into live model objects,
// saved, loaded again and destroyed. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer (PLEXWYN_FUZZ): a crash, a leak, a sanitizer
// report or a run over the time limit is a finding, and so is anything that
// loaded but whose saved form the loader refuses or reads differently, and
// a root name read otherwise than its text means.
//
// The port layout is fixed and sends go to a tap, so no MIDI system is
// touched. Messages the readers post have no listener.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/ProgressReporter.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIMEUtils.h"
#include "model/SetupCapacity.h"
#include "model/SetupFileReaderWriter.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void discardSends(int, const midiMessage_t&, void*) {}

void quietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Qt's own warnings about odd documents are expected; a fatal one is not.
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        abort();
    }
}

QDomDocument setupFileDocument(MIDIRoutingSetup* setup)
{
    QDomDocument doc{QString::fromLatin1(SetupDocumentTypeName)};
    ProgressReporter reporter;
    QDomElement root = setup->toDomElement(doc, &reporter);
    doc.appendChild(root);
    return doc;
}

QByteArray setupFileText(MIDIRoutingSetup* setup)
{
    return serializeSetupXml(setupFileDocument(setup));
}

// Whatever a file stores reaches arithmetic only when it is used: every
// object describes itself, and a few messages of each kind run through each
// output in turn, so the transforms and initializers compute with the stored
// values. (A delayed patch only queues them: no event loop runs here.)
void exerciseInput(MIDIRoute* route)
{
    route->getTextualDescriptionOfOutputs();
    static const midiMessage_t messages[] = {{0x90, 60, 100}, {0x90, 0, 1},   {0x90, 127, 127},
                                             {0xB0, 1, 64},   {0xE0, 0, 0},   {0xE0, 127, 127},
                                             {0xD0, 0x40},    {0xA0, 60, 64}, {0xC0, 5},
                                             {0x80, 60, 0},   {0x80, 0, 0},   {0x90, 127, 0}};
    for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
        MIDIOutput* output = route->getMIDIOutputAtIndex(o);
        route->getTextualDescriptionOfOutput(output);
        for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p) {
            MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(p);
            for (int i = 0; i < patch->getNumMIDIPatchInitializers(); ++i)
                patch->getMIDIPatchInitializerAtIndex(i)->getDescriptionString();
            for (int t = 0; t < patch->getNumMIDIDataTransforms(); ++t)
                patch->getMIDIDataTransformAtIndex(t)->getDescriptionString();
        }
        // Made active again before each message: a note may be a keyswitch.
        for (midiMessage_t message : messages) {
            output->setActive(true);
            route->injectMessage(&message);
        }
    }
}

[[noreturn]] void finding(const char* what, const QString& detail)
{
    fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    abort();
}

// As the file reader builds a setup: only what stays within the budget.
bool buildSetup(const QDomDocument& document, MIDIRoutingSetup* setup)
{
    SetupReadBudget budget(SetupCapacity::limits());
    MIDIRoutingSetup::chargeElement(document.documentElement(), budget);
    if (budget.isRefused())
        return false;
    ProgressReporter reporter;
    setup->initFromDomElement(document.documentElement(), &reporter);
    return true;
}

// The root's name as the document holds it is the name its text means: the
// scan reads that text on its own (the name a menu shows for a payload it
// refused). A save and a reopen cannot see a character read as another
// (a reference to one of the loader's stand-ins was read as the character
// it stands for): what is written of it reads back the same.
void checkRootName(const QByteArray& bytes, const SetupXmlParseResult& loaded)
{
    // Of a longer text the scan reads only as much as a menu shows.
    if (!loaded.isValid() || bytes.size() > 4096)
        return;
    const QString name = loaded.document.documentElement().attribute(QStringLiteral("name"));
    if (name != loaded.outline.rootName)
        finding("A name is read otherwise than its text means",
                QString::fromUtf8(bytes.toPercentEncoding()));
}

void readAsSetupFile(const SetupXmlParseResult& loaded)
{
    if (!loaded.isValid())
        return;
    serializeSetupXml(loaded.document); // the writer over any loaded document
    if (!isSetupDocument(loaded.document))
        return;
    MIDIRoutingSetup setup(QString(), nullptr);
    if (!buildSetup(loaded.document, &setup))
        return;
    for (int r = 0; r < setup.getNumMIDIRoutes(); ++r)
        exerciseInput(setup.getMIDIRouteAtIndex(r));

    // Whatever opened saves, and opens again as it was: the save's own
    // check passes, and the loader makes as much of the saved text.
    const QDomDocument written = setupFileDocument(&setup);
    const QByteArray saved = serializeSetupXml(written);
    const QString refused = SetupFileReaderWriter::whyTheLoaderRefuses(saved);
    if (!refused.isEmpty())
        finding("A setup that opened is refused once saved", refused);
    const SetupXmlParseResult again = parseSetupXml(saved);
    MIDIRoutingSetup reopened(QString(), nullptr);
    if (!again.isValid() || !buildSetup(again.document, &reopened))
        finding("A setup that opened does not open once saved", again.errorMessage);
    if (SetupCapacity::objectsOf(&reopened) != SetupCapacity::objectsOf(&setup) ||
        setupFileText(&reopened) != saved)
        finding("A setup that opened opens differently once saved", QString::fromUtf8(saved));
}

// What a pasted payload copies to the clipboard pastes again, making as
// many objects.
void pasteAgain(const QByteArray& copied, const QString& rootTag, qint64 objects)
{
    auto* route = new MIDIRoute(QStringLiteral("Keys In"), 0, QStringLiteral("Again"), nullptr);
    auto* output = new MIDIOutput(QStringLiteral("Again"), route);
    qint64 made = -1;
    if (rootTag == QLatin1String(MIDIOutputPayloadRootTag)) {
        if (MIDIOutput* again = createMIDIOutputFromPayload(copied, route)) {
            made = SetupCapacity::objectsOf(again);
            delete again;
        }
    } else if (rootTag == QLatin1String(MIDIPatchTargetPayloadRootTag)) {
        if (MIDIPatchTarget* again = createMIDIPatchTargetFromPayload(copied, output))
            made = SetupCapacity::objectsOf(again);
    } else {
        const QList<MIDIPatchTarget*> again = createMIDIPatchTargetListFromPayload(copied, output);
        made = again.isEmpty() ? -1 : 0;
        for (MIDIPatchTarget* patch : again)
            made += SetupCapacity::objectsOf(patch);
    }
    delete route;
    if (made != objects)
        finding("What a paste copies does not paste again alike", QString::fromUtf8(copied));
}

void readAsPayloads(const QByteArray& bytes, const QString& rootTag)
{
    const bool payloadRoot = rootTag == QLatin1String(MIDIOutputPayloadRootTag) ||
                             rootTag == QLatin1String(MIDIPatchTargetPayloadRootTag) ||
                             rootTag == QLatin1String(MIDIPatchTargetListPayloadRootTag);
    if (!payloadRoot)
        return;
    auto* route = new MIDIRoute(QStringLiteral("Keys In"), 0, QStringLiteral("In"), nullptr);
    MIDIOutput* output = route->createNewMIDIOutput(false);
    if (rootTag == QLatin1String(MIDIOutputPayloadRootTag)) {
        if (MIDIOutput* pasted = createMIDIOutputFromPayload(bytes, route)) {
            pasteAgain(makeMIDIOutputPayload(pasted), rootTag, SetupCapacity::objectsOf(pasted));
            // Deleted unadded: the input must not keep routing to it.
            delete pasted;
            route->injectNoteOnMessage(60, 100);
            route->injectNoteOffMessage(60);
            // Pasted again, and played through this time.
            if (MIDIOutput* again = createMIDIOutputFromPayload(bytes, route)) {
                route->addMIDIOutput(again);
                exerciseInput(route);
            }
        }
    } else if (rootTag == QLatin1String(MIDIPatchTargetPayloadRootTag)) {
        if (MIDIPatchTarget* pasted = createMIDIPatchTargetFromPayload(bytes, output)) {
            output->addMIDIPatchTarget(pasted);
            exerciseInput(route);
            pasteAgain(makeMIDIPatchTargetPayload(pasted), rootTag,
                       SetupCapacity::objectsOf(pasted));
        }
    } else if (rootTag == QLatin1String(MIDIPatchTargetListPayloadRootTag)) {
        const int count = countMIDIPatchTargetsInPayload(bytes);
        const QList<MIDIPatchTarget*> pasted = createMIDIPatchTargetListFromPayload(bytes, output);
        // Nothing at all when the list holds more than a payload may.
        if (!pasted.isEmpty() && pasted.size() != count)
            finding("The patch list counts other patches than it creates",
                    QStringLiteral("%1 counted, %2 created").arg(count).arg(pasted.size()));
        if (!pasted.isEmpty()) {
            // Copied as "Copy All Patches" copies them, from an output of
            // their own.
            MIDIOutput copied(QStringLiteral("Copied"), nullptr);
            for (MIDIPatchTarget* patch : pasted)
                copied.addNewCloneOfMIDIPatchTarget(patch);
            pasteAgain(makeMIDIPatchTargetListPayload(&copied), rootTag,
                       SetupCapacity::objectsOf(&copied) - 1);
        }
        for (MIDIPatchTarget* patch : pasted)
            output->addMIDIPatchTarget(patch);
        exerciseInput(route);
    }
    delete route;
}

void readAsValueMap(const QByteArray& bytes)
{
    static MIDIDataTransform* transform =
        createMIDIDataTransformOfType(QStringLiteral("Velocity Map"), nullptr);
    transform->setMapValuesFromString(QString::fromLatin1(bytes));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quietMessageHandler);
    MIDIPortInfo::setInstanceBeforeFirstUse(
        new MIDIPortInfo({QStringLiteral("Keys In"), QStringLiteral("Pads In")},
                         {QStringLiteral("Synth A"), QStringLiteral("Synth B")}));
    MIDIPortIOManager::GetInstance()->setSendTap(&discardSends, nullptr);
    registerBuiltInTransforms();
    registerBuiltInInitializers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SetupXmlParseResult loaded = parseSetupXml(bytes);
    checkRootName(bytes, loaded);
    readAsSetupFile(loaded);
    // The payload readers load the bytes themselves; the root decides which
    // of them can find anything, so only that one runs.
    readAsPayloads(bytes,
                   loaded.isValid() ? loaded.document.documentElement().tagName() : QString());
    readAsValueMap(bytes);
    return 0;
}
