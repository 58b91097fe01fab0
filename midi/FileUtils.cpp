#include "midi/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString getAbsolutePathToFile(const QString& filePath)
{
    return QFileInfo(filePath).absolutePath();
}

QString getFilePathWithNativeSeparators(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool doesFileExist(const QString& path)
{
    return QFile::exists(path);
}

QString getFileNameWithoutThePath(const QString& path)
{
    return QFileInfo(path).fileName();
}
