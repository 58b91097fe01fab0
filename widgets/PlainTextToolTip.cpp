/*
 * Escapes only text that Qt would take for rich text; white-space:pre keeps its spaces and line
 * breaks.
 */
#include "widgets/PlainTextToolTip.h"

#include <QTextDocument>

QString plainTextToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
