/*
 * Makes one recent-file menu action that shows only the file's name and marks a file missing at
 * creation with a status tip and an icon.
 */
#include "app/RecentFileAction.h"

#include "midi/FileUtils.h"
#include "widgets/MenuItemText.h"

#include <QIcon>

RecentFileAction::RecentFileAction(const QString& filePath, QObject* parent)
    : QAction(parent), filePath(filePath)
{
    // "Rock & Roll.ms" shows as named, not with an underlined R.
    setText(menuItemText(getFileNameWithoutThePath(filePath)));
    if (doesFileExist(filePath)) {
        setStatusTip(QStringLiteral("Open ") + filePath);
    } else {
        setStatusTip(filePath + QStringLiteral(" does not exist."));
        setIcon(QIcon(QStringLiteral(":/icons/warning_16x16.png")));
    }
}
