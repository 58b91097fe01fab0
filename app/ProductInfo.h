#pragma once

#include <QString>

// What the program says about itself: its name, its version (the string the
// About box shows and the update check compares), its release date and the
// text of the About box.

inline const QString ProductName = QStringLiteral("Plexwyn");
inline const QString ApplicationVersion = QStringLiteral(PLEXWYN_VERSION);
inline const QString ApplicationReleaseDate = QStringLiteral("December 14, 2026");

// The rich-text body of the About box: what the program does, its version
// and release date, and a link to its page on the maker's server.
QString getAboutBoxText();
