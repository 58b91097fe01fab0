// libFuzzer target: every input is taken as a setup file and as each kind of
// clipboard payload, and whatever loads is built into live model objects,
// written back and destroyed. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer (PLEXWYN_FUZZ): a crash, a leak, a sanitizer
// report or a run over the time limit is a finding.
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

QByteArray setupFileText(MIDIRoutingSetup* setup)
{
    QDomDocument doc{QString::fromLatin1(SetupDocumentTypeName)};
    ProgressReporter reporter;
    QDomElement root = setup->toDomElement(doc, &reporter);
    doc.appendChild(root);
    return serializeSetupXml(doc);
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

void readAsSetupFile(const SetupXmlParseResult& loaded)
{
    if (!loaded.isValid())
        return;
    serializeSetupXml(loaded.document); // the writer over any loaded document
    if (!isSetupDocument(loaded.document))
        return;
    MIDIRoutingSetup setup(QString(), nullptr);
    ProgressReporter reporter;
    setup.initFromDomElement(loaded.document.documentElement(), &reporter);
    for (int r = 0; r < setup.getNumMIDIRoutes(); ++r)
        exerciseInput(setup.getMIDIRouteAtIndex(r));
    // What the model writes must load again.
    const SetupXmlParseResult again = parseSetupXml(setupFileText(&setup));
    if (!again.isValid() || !isSetupDocument(again.document)) {
        fprintf(stderr, "A setup built from a loaded file writes text that does not load: %s\n",
                qPrintable(again.errorMessage));
        abort();
    }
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
            makeMIDIOutputPayload(pasted);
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
            makeMIDIPatchTargetPayload(pasted);
        }
    } else if (rootTag == QLatin1String(MIDIPatchTargetListPayloadRootTag)) {
        const int count = countMIDIPatchTargetsInPayload(bytes);
        const QList<MIDIPatchTarget*> pasted = createMIDIPatchTargetListFromPayload(bytes, output);
        if (pasted.size() != count) {
            fprintf(stderr, "The patch list counts %d patches but creates %d\n", count,
                    int(pasted.size()));
            abort();
        }
        for (MIDIPatchTarget* patch : pasted)
            output->addMIDIPatchTarget(patch);
        exerciseInput(route);
        makeMIDIPatchTargetListPayload(output);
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
    readAsSetupFile(loaded);
    // The payload readers load the bytes themselves; the root decides which
    // of them can find anything, so only that one runs.
    readAsPayloads(bytes,
                   loaded.isValid() ? loaded.document.documentElement().tagName() : QString());
    readAsValueMap(bytes);
    return 0;
}
