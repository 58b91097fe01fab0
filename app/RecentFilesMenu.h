#pragma once

#include <QMenu>
#include <QString>

// The "Open Recent" submenu of the File menu: one entry per file of the
// recent-files list, most recent first, rebuilt whenever the list changes.
// Choosing an entry only reports its path; opening the file is the main
// window's business. GUI thread only.
class RecentFilesMenu : public QMenu
{
    Q_OBJECT

public:
    explicit RecentFilesMenu(QWidget* parent);

signals:
    void recentFileSelected(QString filePath);

private slots:
    void _recentFileListChangedSLOT();
    void _filePathTriggeredSLOT();

private:
    void _initFromRecentFilesTracker();
};
