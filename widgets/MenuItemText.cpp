/*
 * Shortens the name, then doubles every ampersand so menus show it literally.
 */
#include "widgets/MenuItemText.h"

#include "midi/ShownName.h"

QString menuItemText(const QString& text)
{
    QString shown = shortenedName(text);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}
