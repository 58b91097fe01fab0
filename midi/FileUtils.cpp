/*
 * Thin path and file-type helpers over QFileInfo, QDir and QFile, with a POSIX stat check to name
 * special files.
 */
#include "midi/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QString getAbsolutePathToFile(const QString& filePath)
{
    // Relative input is resolved against the current folder, so "sub/a.txt" gives the current
    // folder plus "/sub".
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

QString getAbsoluteFilePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString whyNotARegularFile(const QString& path)
{
    const QFileInfo info(path);
    // Nothing at the path and a regular file both return the empty string; a symlink is judged by
    // its target.
    if (!info.exists() || info.isFile()) {
        return QString();
    }
    if (info.isDir()) {
        return QStringLiteral("It is a directory, not a file.");
    }
#ifdef Q_OS_UNIX
    struct stat status = {};
    // stat follows links as QFileInfo does; if it fails, the generic message below is returned.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode)) {
            return QStringLiteral("It is a named pipe, not a file.");
        }
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
            return QStringLiteral("It is a device, not a file.");
        }
        if (S_ISSOCK(status.st_mode)) {
            return QStringLiteral("It is a socket, not a file.");
        }
    }
#endif
    return QStringLiteral("It is not a regular file.");
}
