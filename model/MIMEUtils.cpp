#include "model/MIMEUtils.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupXml.h"

#include <QClipboard>
#include <QDomDocument>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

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

// Every patch element at any depth below the list's root, in document
// order: what creation takes is also what the count says.
QDomNodeList _patchElements(const QDomElement& listRoot)
{
    return listRoot.elementsByTagName(QLatin1String(MIDIPatchTargetPayloadRootTag));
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
    SetupXmlParseResult loaded = parseSetupXml(payload);
    if (!loaded.isValid() || !hasRootElement(loaded.document, rootTag))
        return QDomDocument();
    return loaded.document;
}

MIDIOutput* createMIDIOutputFromPayload(const QByteArray& payload, MIDIRoute* route)
{
    const QDomDocument doc = loadPayload(payload, QLatin1String(MIDIOutputPayloadRootTag));
    if (doc.isNull())
        return nullptr;
    ReadMessageCollector messages;
    // Position -1: a pasted output never changes its input's activation
    // method, whatever legacy attributes it carries.
    return new MIDIOutput(doc.documentElement(), route, -1);
}

MIDIPatchTarget* createMIDIPatchTargetFromPayload(const QByteArray& payload, MIDIOutput* output)
{
    const QDomDocument doc = loadPayload(payload, QLatin1String(MIDIPatchTargetPayloadRootTag));
    if (doc.isNull())
        return nullptr;
    ReadMessageCollector messages;
    return new MIDIPatchTarget(doc.documentElement(), output);
}

QList<MIDIPatchTarget*> createMIDIPatchTargetListFromPayload(const QByteArray& payload,
                                                             MIDIOutput* output)
{
    QList<MIDIPatchTarget*> patches;
    const QDomDocument doc = loadPayload(payload, QLatin1String(MIDIPatchTargetListPayloadRootTag));
    if (doc.isNull())
        return patches;
    const QDomNodeList elements = _patchElements(doc.documentElement());
    ReadMessageCollector messages;
    for (int i = 0; i < elements.size(); ++i)
        patches.append(new MIDIPatchTarget(elements.at(i).toElement(), output));
    return patches;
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
    return !loadPayload(_clipboardPayload(MIDIOutputMimeType),
                        QLatin1String(MIDIOutputPayloadRootTag))
                .isNull();
}

bool doesClipboardHaveMIDIPatchTarget()
{
    return !loadPayload(_clipboardPayload(MIDIPatchTargetMimeType),
                        QLatin1String(MIDIPatchTargetPayloadRootTag))
                .isNull();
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
    return createMIDIOutputFromPayload(_clipboardPayload(MIDIOutputMimeType), route);
}

MIDIPatchTarget* createMIDIPatchTargetFromClipboard(MIDIOutput* output)
{
    return createMIDIPatchTargetFromPayload(_clipboardPayload(MIDIPatchTargetMimeType), output);
}

QList<MIDIPatchTarget*> createMIDIPatchTargetListFromClipboard(MIDIOutput* output)
{
    return createMIDIPatchTargetListFromPayload(_clipboardPayload(MIDIPatchTargetListMimeType),
                                                output);
}

QString getClipboardMIDIOutputName()
{
    const QDomDocument doc =
        loadPayload(_clipboardPayload(MIDIOutputMimeType), QLatin1String(MIDIOutputPayloadRootTag));
    return readStringAttribute(doc.documentElement(), QStringLiteral("name"));
}

QString getClipboardMIDIPatchTargetName()
{
    const QDomDocument doc = loadPayload(_clipboardPayload(MIDIPatchTargetMimeType),
                                         QLatin1String(MIDIPatchTargetPayloadRootTag));
    return readStringAttribute(doc.documentElement(), QStringLiteral("name"));
}

int getClipboardMIDIPatchTargetListSize()
{
    return countMIDIPatchTargetsInPayload(_clipboardPayload(MIDIPatchTargetListMimeType));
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
