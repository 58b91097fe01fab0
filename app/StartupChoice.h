#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Which setup the program opens at start, and opening it. GUI thread only.

// The extension of setup files, compared case-sensitively.
inline const QString SetupFileExtension = QStringLiteral(".ms");

// Makes a new setup current: one new input, the modified flag clear, so it is
// not offered for saving. What a start without a file and New both make.
void makeNewSetupCurrent();

// The program's arguments (argv[0] first) as text, through the file-name
// decoding of the platform.
QStringList programArgumentsFrom(int argc, char** argv);

// The first argument after the program name when it ends in ".ms"
// (case-sensitive), whether or not a file is there: a setup file the user
// named that cannot be opened is said so, not quietly replaced by another.
// Otherwise empty. Further arguments are ignored.
QString getSetupFileSpecifiedOnCommandLine(const QStringList& arguments);

// The file to open at start: the command line's setup file; else, when
// loadMostRecentFileAtStart() says so, the most recent file if it exists;
// else empty (a new setup). The preference is not asked for when the command
// line named a setup file.
QString chooseSetupFileToOpenAtStart(const QStringList& arguments,
                                     const std::function<bool()>& loadMostRecentFileAtStart,
                                     const std::function<QString()>& mostRecentFile,
                                     const std::function<bool(const QString&)>& fileExists);

// The same over the real preferences, recent-files list and file system.
QString chooseSetupFileToOpenAtStart(const QStringList& arguments);

// Makes the start-up setup current: the file read into a new setup (its
// folder, when there is one, becomes LastOpenPath; the recent-files list is
// left alone), or, without a file, a new setup with one input and its
// modified flag clear. A file that cannot be read (missing, a dangling link,
// damaged) is reported as an error with the reason and the new setup is made
// instead. True when the file was read (or no file was asked for).
bool openSetupAtStart(const QString& filePath);
