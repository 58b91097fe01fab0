#pragma once

#include <QString>

// Names the user, a setup file or the system gave (of inputs, outputs,
// patches, ports, kinds, files) can be hundreds of characters long, without
// a single space. A message box or a menu sizes itself to its widest line,
// so one such name made a box wider than the screen, its buttons out of
// reach. Wherever a message or a menu quotes a name, it shows it through
// these: shortened in the middle to at most MaxShownNameLength characters,
// so both its start and its end stay readable. Only what is shown changes:
// the name itself stays whole wherever it is kept.
constexpr int MaxShownNameLength = 60;

QString shownName(const QString& name);

// A file path as a message shows it, with the platform's separators: the
// folder and the file name each shortened as a name is, so the file name
// stays apart from the folder however long either is.
QString shownFilePath(const QString& path);
