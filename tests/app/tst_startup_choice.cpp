/*
 * Tests how startup decides which setup file to open and what opening it does.
 * chooseSetupFileToOpenAtStart is run from table rows with injected callbacks for the "load most
 * recent" preference, the most recent path and file existence, so those rows touch neither disk
 * nor preferences. openSetupAtStart is run on real files in a temporary folder. Its checks cover
 * the resulting current setup, the recent-file list, the last-open folder and the one error posted
 * to ModelTestRig. cleanup clears the current setup and the recorded posts after each test, so
 * error counts start from zero.
 */
#include "app/StartupChoice.h"
#include "midi/AppPrefs.h"
#include "midi/RecentFilesTracker.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/SetupFileReaderWriter.h"

#include "../model/ModelTestRig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestStartupChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void choosesTheSetupToOpen_data();
    void choosesTheSetupToOpen();
    void withoutAFileStartsWithOneUnmodifiedInput();
    void fileFromTheCommandLineIsOpenedButNotMadeRecent();
    void unreadableFileIsReportedAndAFreshSetupStarts_data();
    void unreadableFileIsReportedAndAFreshSetupStarts();

private:
    QString writeSetupFile(const QString& name);
    QTemporaryDir dir;
};

void TestStartupChoice::initTestCase()
{
    ModelTestRig::setUp();
    QVERIFY(dir.isValid());
}

void TestStartupChoice::cleanup()
{
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    ModelTestRig::get().clearPosts();
}

// Saves a setup with two routes, so a file opened from it can be told apart from the one-route
// setup a fresh start makes. It returns an empty string when saving fails, and callers check for
// that.
QString TestStartupChoice::writeSetupFile(const QString& name)
{
    MIDIRoutingSetup setup(QStringLiteral("s"), nullptr);
    setup.createNewMIDIRoute(false);
    setup.createNewMIDIRoute(false);
    const QString path = dir.filePath(name);
    if (!SetupFileReaderWriter::GetInstance()->saveSetupToDisk(&setup, path)) {
        return QString();
    }
    return path;
}

void TestStartupChoice::choosesTheSetupToOpen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("loadMostRecent");
    QTest::addColumn<QString>("mostRecent");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("preferenceRead");

    // Both case forms of the file are listed as existing, so the ".MS" row is turned away by its
    // extension and not by the file being absent.
    const QStringList files = {"/s/live.ms", "/s/LIVE.MS", "/s/recent.ms", "/s/other.ms"};
    // An existing ".ms" argument is chosen, and the preference is never read.
    QTest::newRow("argument .ms") << QStringList{"plexwyn", "/s/live.ms"} << true << "/s/recent.ms"
                                  << files << "/s/live.ms" << false;
    // An upper-case extension is not taken as a setup file, so the choice falls through to the
    // preference and the most recent file.
    QTest::newRow("argument .MS ignored") << QStringList{"plexwyn", "/s/LIVE.MS"} << true
                                          << "/s/recent.ms" << files << "/s/recent.ms" << true;
    // Was quietly replaced by the most recent file; opening it now says why
    // it cannot be.
    QTest::newRow("missing argument file") << QStringList{"plexwyn", "/s/gone.ms"} << true
                                           << "/s/recent.ms" << files << "/s/gone.ms" << false;
    // Only the first argument is looked at. "notes.txt" is not a setup file, so "/s/other.ms"
    // after it is ignored, and with the preference off the choice is an empty string.
    QTest::newRow("only the first argument counts")
        << QStringList{"plexwyn", "notes.txt", "/s/other.ms"} << false << "/s/recent.ms" << files
        << "" << true;
    QTest::newRow("no argument, preference on")
        << QStringList{"plexwyn"} << true << "/s/recent.ms" << files << "/s/recent.ms" << true;
    QTest::newRow("no argument, preference off")
        << QStringList{"plexwyn"} << false << "/s/recent.ms" << files << "" << true;
    // A most recent file that no longer exists gives an empty choice rather than a path that would
    // fail to open.
    QTest::newRow("recent file missing")
        << QStringList{"plexwyn"} << true << "/s/deleted.ms" << files << "" << true;
    // With no most recent file the choice is empty even though the preference is on.
    QTest::newRow("no recent file") << QStringList{"plexwyn"} << true << "" << files << "" << true;
}

void TestStartupChoice::choosesTheSetupToOpen()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, loadMostRecent);
    QFETCH(QString, mostRecent);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QFETCH(bool, preferenceRead);

    int preferenceReads = 0;
    // Counts the preference reads, because some rows require the callback to be called and others
    // require it never to be. Only whether a read happened is compared, not how many reads there
    // were.
    const QString chosen = chooseSetupFileToOpenAtStart(
        arguments,
        [&] {
            ++preferenceReads;
            return loadMostRecent;
        },
        [&] { return mostRecent; }, [&](const QString& p) { return existing.contains(p); });
    QCOMPARE(chosen, expected);
    QCOMPARE(preferenceReads > 0, preferenceRead);
}

void TestStartupChoice::withoutAFileStartsWithOneUnmodifiedInput()
{
    // An empty path means starting fresh, and that counts as success.
    QVERIFY(openSetupAtStart(QString()));
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    QVERIFY(setup);
    QCOMPARE(setup->getNumMIDIRoutes(), 1);
    QVERIFY(!setup->isModified());
    QVERIFY(!setup->hasBeenSaved());
}

void TestStartupChoice::fileFromTheCommandLineIsOpenedButNotMadeRecent()
{
    const QString path = writeSetupFile(QStringLiteral("gig.ms"));
    QVERIFY(!path.isEmpty());
    const QStringList recentBefore = getRecentFileList();

    // The overload with only the arguments is used here, so the real existence check and
    // preferences apply.
    QVERIFY(openSetupAtStart(chooseSetupFileToOpenAtStart({QStringLiteral("plexwyn"), path})));
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    QCOMPARE(setup->getNumMIDIRoutes(), 2);
    // The paths are compared as absolute paths, because the stored path may differ in form, for
    // example in its separators.
    QCOMPARE(QFileInfo(setup->getFilePath()).absoluteFilePath(),
             QFileInfo(path).absoluteFilePath());
    QVERIFY(!setup->isModified());
    // Opening from the command line leaves the recent list alone but makes the file's folder the
    // last-open path.
    QCOMPARE(getRecentFileList(), recentBefore);
    QCOMPARE(getLastOpenPath(), QDir::toNativeSeparators(dir.path()));
}

void TestStartupChoice::unreadableFileIsReportedAndAFreshSetupStarts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: any, naming the file
    QTest::addColumn<bool>("folderBecomesLastOpenPath");

    // The reason is left empty because the parser's wording for the cut-off file is not fixed
    // here; any text after the header is accepted.
    QTest::newRow("damaged file") << "damaged" << QString() << true;
    // These three started with the most recent setup instead, without a
    // word about the file asked for.
    QTest::newRow("missing file") << "missing"
                                  << "The file does not exist." << true;
    QTest::newRow("dangling link") << "dangling link"
                                   << "It is a link to a file that does not exist." << true;
    // The folder is missing, so the last-open path keeps the value set before the open.
    QTest::newRow("missing folder") << "missing folder"
                                    << "The file does not exist." << false;
}

void TestStartupChoice::unreadableFileIsReportedAndAFreshSetupStarts()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, folderBecomesLastOpenPath);

    // A most recent file that opens: the start must not fall back to it.
    const QString recent = writeSetupFile(QStringLiteral("recent.ms"));
    QVERIFY(!recent.isEmpty());
    // A recent file that opens and a last-open folder that differs from the test folder make a
    // fallback, or a skipped folder update, visible in the checks below.
    setMostRecentlyOpenedFile(recent);
    const QString otherFolder = QStringLiteral("/where/it/was");
    setStringPrefValue(QString::fromLatin1(PrefKeys::LastOpenPath), otherFolder);

    QTemporaryDir here;
    // The "missing" kind matches no branch, so its path names a file that is never created.
    QString path = here.filePath(QStringLiteral("broken.ms"));
    if (kind == QLatin1String("damaged")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // XML that stops partway through a tag, so reading the file fails.
        file.write("<MIDIRoutingSetup><MIDIRoute name=\"cut off");
    } else if (kind == QLatin1String("dangling link")) {
        // The link's target is never created.
        QVERIFY(QFile::link(here.filePath(QStringLiteral("gone.ms")), path));
    } else if (kind == QLatin1String("missing folder")) {
        path = here.filePath(QStringLiteral("no such folder/broken.ms"));
    }

    // The path is chosen even though it cannot be opened, so the open that follows can say why.
    const QString chosen = chooseSetupFileToOpenAtStart({QStringLiteral("plexwyn"), path});
    QCOMPARE(chosen, path);
    QVERIFY(!openSetupAtStart(chosen));

    // Exactly one error is posted; a second box or none at all fails the test.
    QCOMPARE(ModelTestRig::get().errors.size(), 1);
    const QString error = ModelTestRig::get().errors.at(0);
    // The expected message is a header quoting the path with native separators, a blank line, and
    // then the reason.
    const QString saysWhich = QStringLiteral("Could not open the setup file \"%1\".\n\n")
                                  .arg(QDir::toNativeSeparators(path));
    if (reason.isEmpty()) {
        // Something must follow the header, or the reason would be missing.
        QVERIFY2(error.startsWith(saysWhich) && error.size() > saysWhich.size(), qPrintable(error));
    } else {
        QCOMPARE(error, saysWhich + reason);
    }
    // A fresh one-route setup replaces the failed one, unsaved and unmodified.
    MIDIRoutingSetup* setup = getCurrentRoutingSetup();
    QVERIFY(setup);
    QCOMPARE(setup->getNumMIDIRoutes(), 1);
    QVERIFY(!setup->hasBeenSaved());
    QVERIFY(!setup->isModified());
    // The open dialog starts where the file is, to pick another; a folder
    // that is not there keeps the one before.
    QCOMPARE(getLastOpenPath(), folderBecomesLastOpenPath ? QDir::toNativeSeparators(here.path())
                                                          : QDir::toNativeSeparators(otherFolder));
}

QTEST_MAIN(TestStartupChoice)
#include "tst_startup_choice.moc"
