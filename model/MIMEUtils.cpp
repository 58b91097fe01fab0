#include "model/MIMEUtils.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupCapacity.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"

#include <QClipboard>
#include <QDomDocument>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QUrl>

#include <climits>
#include <functional>

namespace {

// Null without a GUI application (a console tool or a core-only test), so
// the callers quietly do nothing instead of crashing.
QClipboard* _clipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

const QMimeData* _clipboardData()
{
    QClipboard* clipboard = _clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

bool _clipboardHasFormat(const char* mimeType)
{
    const QMimeData* data = _clipboardData();
    return data && data->hasFormat(QLatin1String(mimeType));
}

// The bytes under the MIME type; empty when the clipboard has none.
QByteArray _clipboardPayload(const char* mimeType)
{
    const QMimeData* data = _clipboardData();
    if (!data || !data->hasFormat(QLatin1String(mimeType)))
        return QByteArray();
    return data->data(QLatin1String(mimeType));
}

void _putInClipboard(const char* mimeType, const QByteArray& payload)
{
    QClipboard* clipboard = _clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(mimeType), payload);
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

// A payload document in the setup file's text form (the document type line,
// no declaration, the writer's fixed attribute order).
QByteArray _payloadText(QDomDocument& doc, const QDomElement& root)
{
    doc.appendChild(root);
    return serializeSetupXml(doc);
}

// The patch elements directly below the list's root, as the writer writes
// them: what creation takes is also what the count says.
QList<QDomElement> _patchElements(const QDomElement& listRoot)
{
    return directChildElements(listRoot, QLatin1String(MIDIPatchTargetPayloadRootTag));
}

// A payload of the kind asked for that the loader refused for its size: it
// is offered like any other, and pasting it says why nothing was added.
bool _isRefusedPayloadOfKind(const SetupXmlParseResult& loaded, const QString& rootTag)
{
    return loaded.exceedsLimit && loaded.outline.rootTagName == rootTag;
}

void _postRefusal(const QString& what, const QString& reason)
{
    SetupCapacity::allows(reason, what + QStringLiteral(" on the clipboard could not be pasted."));
}

// A name as a menu shows it: of one far beyond the length a name may have,
// only the start and the end, which is all a menu shows.
QString _shownName(const QString& name)
{
    const qsizetype kept = 5 * qsizetype(SetupCapacity::limits().maxNameLength) + 32;
    if (name.size() <= 2 * kept)
        return name;
    return name.left(kept) + name.right(kept);
}

// What the menus ask of a clipboard payload: whether there is one, its
// name, how many patches it holds. A menu asks up to three times and each
// answer would load the whole payload, so the answers of the last payload
// of each type are kept.
struct PayloadSummary
{
    QByteArray payload;
    bool present = false;
    QString name;
    int numPatches = 0;
};

PayloadSummary _summarize(const QByteArray& payload, const QString& rootTag)
{
    PayloadSummary summary;
    summary.payload = payload;
    if (payload.isEmpty())
        return summary;
    const SetupXmlParseResult loaded = parseSetupXml(payload, SetupCapacity::limits());
    if (loaded.isValid() && hasRootElement(loaded.document, rootTag)) {
        const QDomElement root = loaded.document.documentElement();
        summary.present = true;
        summary.name = _shownName(readStringAttribute(root, QStringLiteral("name")));
        summary.numPatches = int(_patchElements(root).size());
    } else if (_isRefusedPayloadOfKind(loaded, rootTag)) {
        summary.present = true;
        summary.name = loaded.outline.rootName;
        summary.numPatches = int(qMin<qint64>(loaded.outline.numRootChildren, INT_MAX));
    }
    return summary;
}

const PayloadSummary& _clipboardSummary(const char* mimeType, const char* rootTag)
{
    static QHash<QByteArray, PayloadSummary> summaries;
    const QByteArray payload = _clipboardPayload(mimeType);
    PayloadSummary& kept = summaries[QByteArray(mimeType)];
    if (kept.payload.isEmpty() || kept.payload != payload)
        kept = _summarize(payload, QLatin1String(rootTag));
    return kept;
}

// Where a payload goes: what the input (and its setup) hold already, and
// how many items the list it joins holds. Nothing: a payload on its own.
struct Destination
{
    qint64 objectsInInput = 0;
    qint64 objectsInSetup = 0;
    qint64 outputsAndPatchesInInput = 0;
    qint64 itemsInList = 0;
};

Destination _destinationIn(const MIDIRoute* route)
{
    Destination destination;
    if (!route)
        return destination;
    destination.objectsInInput = SetupCapacity::objectsHeldBy(route);
    destination.objectsInSetup = destination.objectsInInput;
    destination.outputsAndPatchesInInput = SetupCapacity::outputsAndPatchesOf(route);
    if (const MIDIRoutingSetup* setup = route->getParentRoutingSetup())
        destination.objectsInSetup = SetupCapacity::objectsOf(setup);
    return destination;
}

// Patches go into the output's list; one that replaces another gives up
// the room of the one it replaces.
Destination _destinationIn(const MIDIOutput* output, const MIDIPatchTarget* replacing)
{
    if (!output)
        return Destination();
    Destination destination = _destinationIn(output->getParentMIDIRoute());
    destination.itemsInList = output->getNumMIDIPatchTargets();
    if (replacing) {
        const qint64 given = SetupCapacity::objectsOf(replacing);
        destination.objectsInInput -= given;
        destination.objectsInSetup -= given;
        destination.outputsAndPatchesInInput -= 1;
        destination.itemsInList -= 1;
    }
    return destination;
}

// The loaded payload when it has the root asked for and what it makes fits
// where it goes (charged by `charge`, the readers' own count); a null
// document otherwise, after saying why when it was refused for its size.
QDomDocument _loadPayloadToPaste(
    const QByteArray& payload, const QString& rootTag, const QString& what,
    const Destination& destination,
    const std::function<void(const QDomElement&, SetupReadBudget&)>& charge)
{
    if (payload.isEmpty())
        return QDomDocument();
    const SetupXmlParseResult loaded = parseSetupXml(payload, SetupCapacity::limits());
    if (_isRefusedPayloadOfKind(loaded, rootTag)) {
        _postRefusal(what, loaded.errorReason);
        return QDomDocument();
    }
    if (!loaded.isValid() || !hasRootElement(loaded.document, rootTag))
        return QDomDocument();
    SetupReadBudget budget(SetupCapacity::limits());
    budget.startInside(destination.objectsInInput, destination.objectsInSetup,
                       destination.outputsAndPatchesInInput);
    charge(loaded.document.documentElement(), budget);
    if (budget.isRefused()) {
        // Where in the payload's text it was passed means nothing to the
        // user, who never sees that text.
        _postRefusal(what, budget.refusedLimit());
        return QDomDocument();
    }
    return loaded.document;
}

} // namespace

// Payload bytes ---------------------------------------------------------------

QByteArray makeMIDIOutputPayload(MIDIOutput* output)
{
    QDomDocument doc{QString::fromLatin1(MIDIOutputPayloadTypeName)};
    return _payloadText(doc, output->toDomElement(doc));
}

QByteArray makeMIDIPatchTargetPayload(MIDIPatchTarget* patch)
{
    QDomDocument doc{QString::fromLatin1(MIDIPatchTargetPayloadTypeName)};
    return _payloadText(doc, patch->toDomElement(doc));
}

QByteArray makeMIDIPatchTargetListPayload(MIDIOutput* output)
{
    QDomDocument doc{QString::fromLatin1(MIDIPatchTargetListPayloadTypeName)};
    QDomElement root = doc.createElement(QLatin1String(MIDIPatchTargetListPayloadRootTag));
    populatePatchTargetsElement(output, doc, root);
    return _payloadText(doc, root);
}

QDomDocument loadPayload(const QByteArray& payload, const QString& rootTag)
{
    if (payload.isEmpty())
        return QDomDocument();
    SetupXmlParseResult loaded = parseSetupXml(payload, SetupCapacity::limits());
    if (!loaded.isValid() || !hasRootElement(loaded.document, rootTag))
        return QDomDocument();
    return loaded.document;
}

namespace {

// Pasting from the clipboard also checks that what is pasted fits where it
// goes (the payload functions stay true to their payload alone).
MIDIOutput* _createMIDIOutput(const QByteArray& payload, MIDIRoute* route, bool toPaste)
{
    Destination destination;
    if (toPaste && route) {
        destination = _destinationIn(route);
        destination.itemsInList = route->getNumMIDIOutputs();
    }
    const QDomDocument doc = _loadPayloadToPaste(
        payload, QLatin1String(MIDIOutputPayloadRootTag), QStringLiteral("The output"),
        destination, [&destination](const QDomElement& root, SetupReadBudget& budget) {
            budget.chargeList(SetupReadBudget::Outputs, root, destination.itemsInList, {root});
            MIDIOutput::chargeElement(root, budget);
        });
    if (doc.isNull())
        return nullptr;
    ReadMessageCollector messages;
    // Position -1: a pasted output never changes its input's activation
    // method, whatever legacy attributes it carries.
    return new MIDIOutput(doc.documentElement(), route, -1);
}

// Pasted in place of `replacing`, the patch adds no item to the list, and
// takes the room of the patch it replaces.
MIDIPatchTarget* _createMIDIPatchTarget(const QByteArray& payload, MIDIOutput* output, bool toPaste,
                                        const MIDIPatchTarget* replacing)
{
    const Destination destination =
        toPaste ? _destinationIn(output, replacing) : Destination();
    const QDomDocument doc = _loadPayloadToPaste(
        payload, QLatin1String(MIDIPatchTargetPayloadRootTag), QStringLiteral("The patch"),
        destination, [&destination](const QDomElement& root, SetupReadBudget& budget) {
            budget.chargeList(SetupReadBudget::Patches, root, destination.itemsInList, {root});
            MIDIPatchTarget::chargeElement(root, budget);
        });
    if (doc.isNull())
        return nullptr;
    ReadMessageCollector messages;
    return new MIDIPatchTarget(doc.documentElement(), output);
}

QList<MIDIPatchTarget*> _createMIDIPatchTargetList(const QByteArray& payload, MIDIOutput* output,
                                                   bool toPaste)
{
    const Destination destination = toPaste ? _destinationIn(output, nullptr) : Destination();
    QList<MIDIPatchTarget*> patches;
    const QDomDocument doc = _loadPayloadToPaste(
        payload, QLatin1String(MIDIPatchTargetListPayloadRootTag), QStringLiteral("The patches"),
        destination, [&destination](const QDomElement& root, SetupReadBudget& budget) {
            const QList<QDomElement> elements = _patchElements(root);
            budget.chargeList(SetupReadBudget::Patches, root, destination.itemsInList, elements);
            for (const QDomElement& element : elements) {
                if (budget.isRefused())
                    return;
                MIDIPatchTarget::chargeElement(element, budget);
            }
        });
    if (doc.isNull())
        return patches;
    ReadMessageCollector messages;
    for (const QDomElement& element : _patchElements(doc.documentElement()))
        patches.append(new MIDIPatchTarget(element, output));
    return patches;
}

} // namespace

MIDIOutput* createMIDIOutputFromPayload(const QByteArray& payload, MIDIRoute* route)
{
    return _createMIDIOutput(payload, route, false);
}

MIDIPatchTarget* createMIDIPatchTargetFromPayload(const QByteArray& payload, MIDIOutput* output)
{
    return _createMIDIPatchTarget(payload, output, false, nullptr);
}

QList<MIDIPatchTarget*> createMIDIPatchTargetListFromPayload(const QByteArray& payload,
                                                             MIDIOutput* output)
{
    return _createMIDIPatchTargetList(payload, output, false);
}

int countMIDIPatchTargetsInPayload(const QByteArray& payload)
{
    const QDomDocument doc = loadPayload(payload, QLatin1String(MIDIPatchTargetListPayloadRootTag));
    if (doc.isNull())
        return 0;
    return int(_patchElements(doc.documentElement()).size());
}

// The system clipboard ------------------------------------------------------------

void putMIDIOutputInClipboard(MIDIOutput* output)
{
    _putInClipboard(MIDIOutputMimeType, makeMIDIOutputPayload(output));
}

void putMIDIPatchTargetInClipboard(MIDIPatchTarget* patch)
{
    _putInClipboard(MIDIPatchTargetMimeType, makeMIDIPatchTargetPayload(patch));
}

void putMIDIPatchTargetsInClipboard(MIDIOutput* output)
{
    _putInClipboard(MIDIPatchTargetListMimeType, makeMIDIPatchTargetListPayload(output));
}

void putValueMapInClipboardAsString(const QString& valueMapString)
{
    _putInClipboard(ValueMapMimeType, valueMapString.toLatin1());
}

void putTextInClipboard(const QString& text)
{
    QClipboard* clipboard = _clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text, QClipboard::Clipboard);
}

bool doesClipboardHaveMIDIOutput()
{
    return _clipboardSummary(MIDIOutputMimeType, MIDIOutputPayloadRootTag).present;
}

bool doesClipboardHaveMIDIPatchTarget()
{
    return _clipboardSummary(MIDIPatchTargetMimeType, MIDIPatchTargetPayloadRootTag).present;
}

bool doesClipboardHaveMIDIPatchTargetList()
{
    return getClipboardMIDIPatchTargetListSize() > 0;
}

bool doesClipboardHaveValueMap()
{
    return _clipboardHasFormat(ValueMapMimeType);
}

MIDIOutput* createMIDIOutputFromClipboard(MIDIRoute* route)
{
    return _createMIDIOutput(_clipboardPayload(MIDIOutputMimeType), route, true);
}

MIDIPatchTarget* createMIDIPatchTargetFromClipboard(MIDIOutput* output,
                                                    const MIDIPatchTarget* replacing)
{
    return _createMIDIPatchTarget(_clipboardPayload(MIDIPatchTargetMimeType), output, true,
                                  replacing);
}

QList<MIDIPatchTarget*> createMIDIPatchTargetListFromClipboard(MIDIOutput* output)
{
    return _createMIDIPatchTargetList(_clipboardPayload(MIDIPatchTargetListMimeType), output, true);
}

QString getClipboardMIDIOutputName()
{
    return _clipboardSummary(MIDIOutputMimeType, MIDIOutputPayloadRootTag).name;
}

QString getClipboardMIDIPatchTargetName()
{
    return _clipboardSummary(MIDIPatchTargetMimeType, MIDIPatchTargetPayloadRootTag).name;
}

int getClipboardMIDIPatchTargetListSize()
{
    return _clipboardSummary(MIDIPatchTargetListMimeType, MIDIPatchTargetListPayloadRootTag)
        .numPatches;
}

QString getValueMapFromClipboardAsString()
{
    return QString::fromLatin1(_clipboardPayload(ValueMapMimeType));
}

// Drops ------------------------------------------------------------------------------

QString getSetupFilePathFromMimeData(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasUrls())
        return QString();
    const QList<QUrl> urls = mimeData->urls();
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.endsWith(QLatin1String(".ms")))
            continue;
        // A folder named like a setup is not one; opening it would only fail.
        const QFileInfo info(path);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

bool doesMIMEDataContainSetupFile(const QMimeData* mimeData)
{
    return !getSetupFilePathFromMimeData(mimeData).isEmpty();
}
