#pragma once

#include <QString>

// Names the user, a setup file or the system gave (of inputs, outputs,
// patches, ports, kinds, files) can be hundreds of characters long, without
// a single space, and may hold characters that show as nothing or as a mere
// blank (a JACK program may name its ports with U+FFFF). A message box or a
// menu sizes itself to its widest line, so one such name made a box wider
// than the screen, its buttons out of reach. Wherever a message or a menu
// quotes a name, it shows it through these: shortened in the middle to at
// most MaxShownNameLength characters, so both its start and its end stay
// readable. Only what is shown changes: the name itself stays whole
// wherever it is kept.
constexpr int MaxShownNameLength = 60;

// A name as a message shows it: shortened, each character that would show
// as nothing named by its code (withInvisibleCharactersNamed).
QString shownName(const QString& name);
// A name as a menu shows it: shortened, every character as it is (a menu
// item shows what the lists beside it show).
QString shortenedName(const QString& name);

// A file path as a message shows it, with the platform's separators: the
// folder and the file name each shown as a name is, so the file name stays
// apart from the folder however long either is.
QString shownFilePath(const QString& path);

// Each character that a message would show as nothing or as a mere blank
// (a control or format character, a surrogate, a private-use character, a
// code point with no character, a separator other than the space) named by
// its code, "U+FFFF".
QString withInvisibleCharactersNamed(const QString& text);
