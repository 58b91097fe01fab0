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

#endif // PLEXWYN_MIDI_FILEUTILS_H
