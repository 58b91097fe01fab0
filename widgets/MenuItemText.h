#pragma once

#include "midi/ShownName.h"

#include <QString>

// Menus take a single ampersand for a shortcut mark, so a name the user or
// the system gave, such as "Drums & Bass", would lose it and underline the
// next letter. And a menu sizes itself to its longest entry, so a name of
// thousands of characters would make a menu wider than any screen and slow
// to lay out. This returns text that a menu item or a sub-menu title shows
// exactly as given, shortened in the middle as messages shorten names
// (shortenedName) when it is longer than MaxMenuNameLength characters. Only
// what is shown changes: the name itself stays whole wherever it is kept.
constexpr int MaxMenuNameLength = MaxShownNameLength;

QString menuItemText(const QString& text);
