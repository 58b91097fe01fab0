#ifndef PLEXWYN_MIDI_FILEUTILS_H
#define PLEXWYN_MIDI_FILEUTILS_H

#include <QString>

// Small file-path functions. A relative path is taken against the current
// working folder.

// The absolute path of the folder that holds the file (not of the file).
QString getAbsolutePathToFile(const QString& filePath);

// The same path with the platform's native directory separators.
QString getFilePathWithNativeSeparators(const QString& path);

// True when a file exists at the path.
bool doesFileExist(const QString& path);

// The last component of the path: the file name with its extension.
QString getFileNameWithoutThePath(const QString& path);

// The path made absolute and clean ("." and ".." taken out); links are kept.
QString getAbsoluteFilePath(const QString& path);

// Why the path cannot be read or replaced as a file, ready to show ("It is a
// directory, not a file."), when something other than a regular file is
// there after links are followed: a directory, a named pipe, a device, a
// socket. Empty for a regular file and for nothing at all.
QString whyNotARegularFile(const QString& path);

#endif // PLEXWYN_MIDI_FILEUTILS_H
