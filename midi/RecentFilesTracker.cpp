/*
 * Keeps one process-wide recent-file list in memory. The list is loaded from the preference when
 * GetInstance is first called. Only setMostRecentlyOpenedFile changes it, and that method emits
 * the change signal and writes the whole list back. The free functions at the end forward to the
 * single instance, so callers need not fetch it themselves.
 */
#include "midi/RecentFilesTracker.h"

#include "midi/AppPrefs.h"
#include "midi/FileUtils.h"

namespace {
// Checked after each prepend: with ten entries, adding a new eleventh path pushes the oldest one
// off the end.
constexpr int MaxRecentFiles = 10;
// Joins the entries on save and splits them on load; SkipEmptyParts means an empty preference
// loads as an empty list.
const QChar RecentFilesSeparator = QLatin1Char('\n');
} // namespace

RecentFilesTracker* RecentFilesTracker::GetInstance()
{
    static RecentFilesTracker* instance = new RecentFilesTracker;
    return instance;
}

RecentFilesTracker::RecentFilesTracker()
{
    const QString stored =
        getStringPrefValue(QLatin1String(PrefKeys::RecentlyOpenFiles), QString());
    // Taken as stored: no entry is dropped for being a duplicate, missing or
    // beyond the tenth.
    const QStringList entries = stored.split(RecentFilesSeparator, Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        recentFiles.append(getFilePathWithNativeSeparators(entry));
}

QStringList RecentFilesTracker::getRecentFileList() const
{
    return recentFiles;
}

QString RecentFilesTracker::getMostRecentlyOpenedFile() const
{
    return recentFiles.isEmpty() ? QString() : recentFiles.first();
}

void RecentFilesTracker::setMostRecentlyOpenedFile(const QString& filePath)
{
    // The path is made absolute and native before it is compared. The same file reached through a
    // relative path or other separators then matches its existing entry and moves to the front
    // instead of appearing twice.
    const QString path = getFilePathWithNativeSeparators(getAbsoluteFilePath(filePath));
    // Removing every copy before prepending keeps the path exactly once, at index 0.
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    if (recentFiles.size() > MaxRecentFiles)
        recentFiles.removeLast();
    emit recentFileListChanged();
    _saveToPrefs();
}

void RecentFilesTracker::_saveToPrefs()
{
    QStringList entries;
    entries.reserve(recentFiles.size());
    for (const QString& entry : std::as_const(recentFiles))
        entries.append(getFilePathWithNativeSeparators(entry));
    setStringPrefValue(QLatin1String(PrefKeys::RecentlyOpenFiles),
                       entries.join(RecentFilesSeparator));
}

QStringList getRecentFileList()
{
    return RecentFilesTracker::GetInstance()->getRecentFileList();
}

QString getMostRecentlyOpenedFile()
{
    return RecentFilesTracker::GetInstance()->getMostRecentlyOpenedFile();
}

void setMostRecentlyOpenedFile(const QString& filePath)
{
    RecentFilesTracker::GetInstance()->setMostRecentlyOpenedFile(filePath);
}
