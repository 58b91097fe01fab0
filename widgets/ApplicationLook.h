#pragma once

#include <QFont>
#include <QList>
#include <QPalette>

class QWidget;

// The application's dark look: style, palettes and fonts, plus two small
// helpers that give rows of widgets a common width. GUI thread only.

inline constexpr char DEFAULT_FONT_FACE[] = "Arial";

// Installs HvStyle, the default font and the default palette, in that order.
// Call once, after the application object exists and before any window.
void styleTheApplication();

// The palettes are built once on first use and handed out as copies.
QPalette getDefaultPalette();
QPalette getActivatedPalette();
QPalette getHoverPalette();
QPalette getMuteButtonMutedPalette();

QFont getDefaultFont(); // Arial 12 pt, anti-aliased
QFont getTitleFont();   // default + 2 pt
QFont getBigFont();     // default + 1 pt
QFont getSmallFont();   // default - 1 pt

QPalette getCurrentApplicationPalette();
QFont getCurrentApplicationFont();

void fixBothWidthsToWiderOf(QWidget* first, QWidget* second);
void fixAllWidthsToWidestOf(const QList<QWidget*>& widgets);
