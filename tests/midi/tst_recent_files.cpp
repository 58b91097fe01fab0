/*
 * Tests the list of recently opened files. Adding a file moves it to the front without a
 * duplicate, and the list keeps at most ten entries. Each addition signals a change and writes the
 * preference, even when the order stays the same. Relative paths are stored as absolute, and paths
 * that differ only in case stay separate. Every slot shares one tracker and one preference store,
 * so later slots see files added by earlier ones. They check only the front of the list, counts of
 * a path, or whole lists they built themselves. makeFile creates real empty files in a temporary
 * folder, and storedList reads the saved preference back so the test can check it matches the list
 * in memory.
 */
#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "midi/FileUtils.h"
#include "midi/RecentFilesTracker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsEmpty();
    void addingMovesToTheFrontOnce();
    void keepsTheTenMostRecent();
    void sameFileTwiceStillNotifiesAndSaves();
    void relativePathIsTheAbsolutePath();
    void pathsDifferingInCaseAreDifferent();
    void filePathFunctions();

private:
    // Returns an empty string if the file cannot be created.
    QString makeFile(const QString& name);
    QStringList storedList() const;

    QTemporaryDir dir;
};

void TestRecentFiles::initTestCase()
{
    QVERIFY(dir.isValid());
    // Before the tracker loads: start from an empty store.
    removeAllPrefValues();
}

QString TestRecentFiles::makeFile(const QString& name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The path is given in native separator form, the form the comparisons below expect.
    return QDir::toNativeSeparators(file.fileName());
}

QStringList TestRecentFiles::storedList() const
{
    // The saved form is one path per line, and it must split back into exactly the list in memory.
    return getStringPrefValue(QLatin1String(PrefKeys::RecentlyOpenFiles), QString())
        .split(QLatin1Char('\n'));
}

void TestRecentFiles::startsEmpty()
{
    // startsEmpty runs first, right after initTestCase cleared the preferences.
    QVERIFY(getRecentFileList().isEmpty());
    QVERIFY(getMostRecentlyOpenedFile().isEmpty());
}

void TestRecentFiles::addingMovesToTheFrontOnce()
{
    const QString a = makeFile(QStringLiteral("a.ms"));
    const QString b = makeFile(QStringLiteral("b.ms"));
    setMostRecentlyOpenedFile(a);
    setMostRecentlyOpenedFile(b);
    setMostRecentlyOpenedFile(a);
    // Adding a, b, a gives a then b. Re-adding a moves it to the front instead of adding a second
    // entry.
    QCOMPARE(getRecentFileList().mid(0, 2), (QStringList{a, b}));
    QCOMPARE(getRecentFileList().count(a), 1);
    QCOMPARE(getMostRecentlyOpenedFile(), a);
    QCOMPARE(storedList(), getRecentFileList());
}

void TestRecentFiles::keepsTheTenMostRecent()
{
    QStringList added;
    // Each new file is prepended to added, so added holds the expected order, newest first,
    // setup10 down to setup0.
    for (int i = 0; i < 11; ++i) {
        added.prepend(makeFile(QStringLiteral("setup%1.ms").arg(i)));
        setMostRecentlyOpenedFile(added.first());
    }
    const QStringList list = RecentFilesTracker::GetInstance()->getRecentFileList();
    QCOMPARE(list.size(), 10);
    // Eleven additions keep the ten newest, setup10 down to setup1. setup0 and the files added by
    // earlier slots fall off the end.
    QCOMPARE(list, added.mid(0, 10));
    QCOMPARE(storedList(), list);
}

void TestRecentFiles::sameFileTwiceStillNotifiesAndSaves()
{
    const QString file = makeFile(QStringLiteral("twice.ms"));
    setMostRecentlyOpenedFile(file);
    const QStringList before = getRecentFileList();

    QSignalSpy changes(RecentFilesTracker::GetInstance(),
                       &RecentFilesTracker::recentFileListChanged);
    QSignalSpy prefWrites(AppPrefsChangeNotifier::GetInstance(),
                          &AppPrefsChangeNotifier::prefValueChanged);
    // The file is already at the front, so the list does not change, yet each of the two calls
    // still emits one change signal and one preference write.
    setMostRecentlyOpenedFile(file);
    setMostRecentlyOpenedFile(file);
    QCOMPARE(getRecentFileList(), before);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(prefWrites.count(), 2);
    // The second write is to the recent-files key, and not some other preference.
    QCOMPARE(prefWrites.at(1).at(0).toString(), QLatin1String(PrefKeys::RecentlyOpenFiles));
}

void TestRecentFiles::relativePathIsTheAbsolutePath()
{
    const QString absolute = makeFile(QStringLiteral("relative.ms"));
    const QString previous = QDir::currentPath();
    // The relative name is resolved against the current directory at the time of the call. The
    // directory is restored before comparing, so later slots are not affected.
    QVERIFY(QDir::setCurrent(dir.path()));
    setMostRecentlyOpenedFile(QStringLiteral("relative.ms"));
    QDir::setCurrent(previous);
    QCOMPARE(getMostRecentlyOpenedFile(), absolute);
    setMostRecentlyOpenedFile(absolute);
    // Adding the absolute form of the same file finds the entry made from the relative name,
    // leaving one copy.
    QCOMPARE(getRecentFileList().count(absolute), 1);
}

void TestRecentFiles::pathsDifferingInCaseAreDifferent()
{
    const QString lower = makeFile(QStringLiteral("case.ms"));
    const QString upper = makeFile(QStringLiteral("CASE.ms"));
    setMostRecentlyOpenedFile(lower);
    setMostRecentlyOpenedFile(upper);
    // Both are kept as two entries, upper first as the newest: paths are compared with case
    // mattering.
    QCOMPARE(getRecentFileList().mid(0, 2), (QStringList{upper, lower}));
}

void TestRecentFiles::filePathFunctions()
{
    const QString file = makeFile(QStringLiteral("song.ms"));
    // getAbsolutePathToFile gives the folder that holds the file, not the file's own path.
    QCOMPARE(getAbsolutePathToFile(file), QDir(dir.path()).absolutePath());
    QCOMPARE(getFileNameWithoutThePath(file), QStringLiteral("song.ms"));
    QVERIFY(doesFileExist(file));
    QVERIFY(!doesFileExist(dir.filePath(QStringLiteral("missing.ms"))));
    QCOMPARE(getFilePathWithNativeSeparators(QStringLiteral("a/b/c.ms")),
             QDir::toNativeSeparators(QStringLiteral("a/b/c.ms")));
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recent_files.moc"
