#include "app/RecentFilesMenu.h"

#include "app/RecentFileAction.h"
#include "midi/RecentFilesTracker.h"

RecentFilesMenu::RecentFilesMenu(QWidget* parent) : QMenu(parent)
{
    _initFromRecentFilesTracker();
    connect(RecentFilesTracker::GetInstance(), &RecentFilesTracker::recentFileListChanged, this,
            &RecentFilesMenu::_recentFileListChangedSLOT);
}

void RecentFilesMenu::_recentFileListChangedSLOT()
{
    _initFromRecentFilesTracker();
}

void RecentFilesMenu::_filePathTriggeredSLOT()
{
    if (auto* action = qobject_cast<RecentFileAction*>(sender())) {
        emit recentFileSelected(action->getFilePath());
    }
}

void RecentFilesMenu::_initFromRecentFilesTracker()
{
    // Choosing an entry opens a file, and opening a file changes the list,
    // so the entry being triggered is often one of those thrown away here:
    // it is taken out now and deleted once its own signal has returned.
    const QList<QAction*> oldEntries = actions();
    for (QAction* entry : oldEntries) {
        removeAction(entry);
        if (entry->parent() == this) {
            entry->deleteLater();
        }
    }

    const QStringList recentFiles = RecentFilesTracker::GetInstance()->getRecentFileList();
    for (const QString& filePath : recentFiles) {
        auto* entry = new RecentFileAction(filePath, this);
        connect(entry, &QAction::triggered, this, &RecentFilesMenu::_filePathTriggeredSLOT);
        addAction(entry);
    }
}
