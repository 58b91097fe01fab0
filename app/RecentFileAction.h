#pragma once

#include <QAction>
#include <QString>

// One entry of the "Open Recent" menu: carries its file's path exactly as the
// recent-files list holds it. Whether the file exists is judged once, when
// the entry is made: a missing file gets the warning icon and a status tip
// that says so, and the entry stays enabled. GUI thread only.
class RecentFileAction : public QAction
{
    Q_OBJECT

public:
    RecentFileAction(const QString& filePath, QObject* parent);

    QString getFilePath() const { return filePath; }

private:
    QString filePath;
};
