#pragma once

#include <QString>

// Menus take a single ampersand for a shortcut mark, so a name the user or
// the system gave, such as "Drums & Bass", would lose it and underline the
// next letter. This returns text that a menu item or a sub-menu title shows
// exactly as given.
QString menuItemText(const QString& text);
