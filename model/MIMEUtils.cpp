#include "model/MIMEUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Null without a GUI application (a console tool or a core-only test), so
// the callers quietly do nothing instead of crashing.
QClipboard* _clipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

bool _clipboardHasFormat(const char* mimeType)
{
    QClipboard* clipboard = _clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(QLatin1String(mimeType));
}

} // namespace

void putValueMapInClipboardAsString(const QString& valueMapString)
{
    QClipboard* clipboard = _clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(ValueMapMimeType), valueMapString.toLatin1());
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

bool doesClipboardHaveValueMap()
{
    return _clipboardHasFormat(ValueMapMimeType);
}

QString getValueMapFromClipboardAsString()
{
    if (!doesClipboardHaveValueMap())
        return QString();
    const QMimeData* data = _clipboard()->mimeData(QClipboard::Clipboard);
    return QString::fromLatin1(data->data(QLatin1String(ValueMapMimeType)));
}

void putTextInClipboard(const QString& text)
{
    QClipboard* clipboard = _clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text, QClipboard::Clipboard);
}
