#ifndef PLEXWYN_MIDI_RECENTFILESTRACKER_H
#define PLEXWYN_MIDI_RECENTFILESTRACKER_H

#include <QObject>
#include <QString>
#include <QStringList>

// The setup files most recently opened or saved: absolute paths with native
// separators, most recent first, at most ten after each addition. Kept in the
// preference RecentlyOpenFiles as the paths joined by "\n". GUI thread only.
class RecentFilesTracker : public QObject
{
    Q_OBJECT

public:
    // Made (and the list loaded) on first call, never deleted.
    static RecentFilesTracker* GetInstance();

    QStringList getRecentFileList() const;

    // The first entry; an empty string when the list is empty.
    QString getMostRecentlyOpenedFile() const;

    // Puts the file first (once), drops the last entry when more than ten,
    // then always emits recentFileListChanged() and rewrites the preference.
    void setMostRecentlyOpenedFile(const QString& filePath);

signals:
    void recentFileListChanged();

private:
    RecentFilesTracker();
    void _saveToPrefs();

    QStringList recentFiles;
};

QStringList getRecentFileList();
QString getMostRecentlyOpenedFile();
void setMostRecentlyOpenedFile(const QString& filePath);

#endif // PLEXWYN_MIDI_RECENTFILESTRACKER_H
