/*
 * Picks the setup file to open at start and makes the result current. The chooser tries the second
 * program argument, then the most recent file when the preference allows; its function-taking
 * overload lets the preference, the recent list and the existence check be replaced, and the other
 * overload binds them to the real ones. openSetupAtStart reads the chosen file into a fresh setup,
 * and falls back to a new setup on an empty path or a failed read.
 */
#include "app/StartupChoice.h"

#include "midi/AppPrefs.h"
#include "midi/FileUtils.h"
#include "midi/RecentFilesTracker.h"
#include "midi/StatusManager.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "widgets/LocalWaitCursor.h"

#include <QFile>
#include <QFileInfo>

void makeNewSetupCurrent()
{
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    // The modified flag is cleared last, after the input is added, so the setup as built counts as
    // unchanged.
    setup->createNewMIDIRoute(true);
    setup->setModified(false);
}

QStringList programArgumentsFrom(int argc, char** argv)
{
    QStringList arguments;
    // Stops at argc or at the first null entry: with argc 3 and argv[1] null, only the program
    // name is kept.
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        arguments.append(QFile::decodeName(argv[i]));
    }
    return arguments;
}

QString getSetupFileSpecifiedOnCommandLine(const QStringList& arguments)
{
    // For {"prog", "song.ms"} the result is "song.ms"; "song.MS", or the program name alone, gives
    // an empty string.
    if (arguments.size() < 2) {
        return QString();
    }
    const QString& candidate = arguments.at(1);
    if (candidate.endsWith(SetupFileExtension, Qt::CaseSensitive)) {
        return candidate;
    }
    return QString();
}

QString chooseSetupFileToOpenAtStart(const QStringList& arguments,
                                     const std::function<bool()>& loadMostRecentFileAtStart,
                                     const std::function<QString()>& mostRecentFile,
                                     const std::function<bool(const QString&)>& fileExists)
{
    const QString fromCommandLine = getSetupFileSpecifiedOnCommandLine(arguments);
    if (!fromCommandLine.isEmpty()) {
        return fromCommandLine;
    }
    if (loadMostRecentFileAtStart()) {
        const QString recent = mostRecentFile();
        // An empty recent entry, or a file that has since gone, falls through to a new setup.
        if (!recent.isEmpty() && fileExists(recent)) {
            return recent;
        }
    }
    return QString();
}

QString chooseSetupFileToOpenAtStart(const QStringList& arguments)
{
    return chooseSetupFileToOpenAtStart(
        arguments,
        [] {
            return getBoolPrefValue(QString::fromLatin1(PrefKeys::LoadMostRecentFileAtStart),
                                    PrefDefaults::LoadMostRecentFileAtStart);
        },
        [] { return getMostRecentlyOpenedFile(); },
        [](const QString& path) { return QFile::exists(path); });
}

bool openSetupAtStart(const QString& filePath)
{
    if (filePath.isEmpty()) {
        makeNewSetupCurrent();
        return true;
    }
    bool read = false;
    QString error;
    {
        // The wait cursor lives only in this block, so it is gone before any error message is
        // posted.
        LocalWaitCursor waitCursor;
        MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
        MIDIRoutingSetup* setup = manager->createNewRoutingSetup(false, QString());
        // The open dialog starts in the file's folder next time, whether or
        // not the file could be read; a folder that is not there (a path
        // mistyped on the command line) would only lose the last one.
        if (QFileInfo(getAbsolutePathToFile(filePath)).isDir()) {
            setLastOpenPathFromFilePath(filePath);
        }
        read = manager->readRoutingSetupAndMakeCurrent(setup, filePath, &error);
        // A setup that failed to read is deleted here, before the fallback setup is made.
        if (!read) {
            delete setup;
        }
    }
    if (!read) {
        // Still start, with the setup a start without a file gets, and say why.
        makeNewSetupCurrent();
        postErrorMessage(error);
    }
    return read;
}
