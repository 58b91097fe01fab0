/*
 * Tests the recent files menu against the recent files tracker singleton, which loads the stored
 * list on its first use and is then fed through setMostRecentlyOpenedFile. Files are created in a
 * temporary directory, so some entries point to real files and others to missing ones. All tests
 * share the tracker's list and run in declaration order. That is why the empty-menu test comes
 * first and later tests only check the entries they pushed to the front.
 */
#include "app/RecentFileAction.h"
#include "app/RecentFilesMenu.h"
#include "midi/AppPrefs.h"
#include "midi/RecentFilesTracker.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestRecentFilesMenu : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it.
    QTemporaryDir dir;

    // Creates an empty file and any missing folders, and returns its path with native separators,
    // the form the tests pass to the tracker and compare against. A file that cannot be written
    // stops the whole run.
    QString makeFile(const QString& relativePath)
    {
        const QString path = QDir::toNativeSeparators(dir.filePath(relativePath));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

    // Assumes every action is a RecentFileAction; any other action would cast to null.
    static QStringList pathsOf(const QMenu& menu)
    {
        QStringList paths;
        for (QAction* action : menu.actions()) {
            paths << qobject_cast<RecentFileAction*>(action)->getFilePath();
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        // Before the tracker's first use: it loads the stored list then.
        removeAllPrefValues();
        QVERIFY(dir.isValid());
    }

    // Runs first, while the list is still empty.
    void anEmptyListGivesAnEmptyMenu()
    {
        RecentFilesMenu menu(nullptr);
        QVERIFY(menu.actions().isEmpty());
    }

    // The files are pushed oldest first (missing, first, second), so the menu lists
    // second/song.ms, first/song.ms, gone/lost.ms, and both files named song.ms appear.
    void entriesShowNamesMostRecentFirstAndMarkMissingFiles_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("exists");

        QTest::newRow("most recent") << 0 << "second/song.ms" << true;
        QTest::newRow("same name, other folder") << 1 << "first/song.ms" << true;
        QTest::newRow("missing file") << 2 << "gone/lost.ms" << false;
    }
    void entriesShowNamesMostRecentFirstAndMarkMissingFiles()
    {
        QFETCH(int, entry);
        QFETCH(QString, relativePath);
        QFETCH(bool, exists);

        const QString missing = QDir::toNativeSeparators(dir.filePath("gone/lost.ms"));
        // gone/lost.ms is never created.
        setMostRecentlyOpenedFile(missing);
        setMostRecentlyOpenedFile(makeFile("first/song.ms"));
        setMostRecentlyOpenedFile(makeFile("second/song.ms"));

        RecentFilesMenu menu(nullptr);
        QCOMPARE(menu.actions().size(), 3);
        auto* action = qobject_cast<RecentFileAction*>(menu.actions().at(entry));
        QVERIFY(action);
        const QString path = QDir::toNativeSeparators(dir.filePath(relativePath));
        QCOMPARE(action->getFilePath(), path);
        QCOMPARE(action->text(), QFileInfo(path).fileName());
        QCOMPARE(action->statusTip(), exists ? "Open " + path : path + " does not exist.");
        // An icon appears only on a missing file's entry, and that entry stays enabled.
        QCOMPARE(action->icon().isNull(), exists);
        QVERIFY(action->isEnabled());
    }

    // Pushing a again moves it to the front without a second copy, and the live menu follows
    // without the test rebuilding it.
    void theMenuIsRebuiltAtOnceWithTheLatestFileFirst()
    {
        const QString a = makeFile("rebuild/a.ms");
        const QString b = makeFile("rebuild/b.ms");
        setMostRecentlyOpenedFile(a);
        setMostRecentlyOpenedFile(b);

        RecentFilesMenu menu(nullptr);
        QCOMPARE(pathsOf(menu), RecentFilesTracker::GetInstance()->getRecentFileList());
        QCOMPARE(pathsOf(menu).first(), b);

        setMostRecentlyOpenedFile(a);
        QCOMPARE(pathsOf(menu), RecentFilesTracker::GetInstance()->getRecentFileList());
        QCOMPARE(pathsOf(menu).first(), a);
        QCOMPARE(pathsOf(menu).count(a), 1);
    }

    // File existence is checked when the menu is built, so an entry keeps its look until the next
    // rebuild.
    void aFileDeletedSinceTheLastRebuildStillShowsAsPresent()
    {
        const QString path = makeFile("later/deleted.ms");
        setMostRecentlyOpenedFile(path);
        RecentFilesMenu menu(nullptr);
        QVERIFY(QFile::remove(path));

        QAction* entry = menu.actions().first();
        QVERIFY(entry->icon().isNull());
        QCOMPARE(entry->statusTip(), "Open " + path);
    }

    void choosingAnEntryReportsItsPath()
    {
        const QString first = makeFile("choose/first.ms");
        const QString second = makeFile("choose/second.ms");
        setMostRecentlyOpenedFile(first);
        setMostRecentlyOpenedFile(second);

        RecentFilesMenu menu(nullptr);
        QSignalSpy spy(&menu, &RecentFilesMenu::recentFileSelected);
        // Entry 1 is the first file, because second was pushed last.
        menu.actions().at(1)->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), first);
    }

    // Opening the chosen file puts it first in the list, which rebuilds the
    // menu while the chosen entry is still sending triggered(): the entry
    // must outlive its own signal.
    void anEntryWhoseChoiceRebuildsTheMenuIsNotDeletedInItsOwnSignal()
    {
        const QString first = makeFile("reopen/first.ms");
        const QString second = makeFile("reopen/second.ms");
        setMostRecentlyOpenedFile(first);
        setMostRecentlyOpenedFile(second);

        RecentFilesMenu menu(nullptr);
        connect(&menu, &RecentFilesMenu::recentFileSelected, &menu,
                [](const QString& path) { setMostRecentlyOpenedFile(path); });
        // A QPointer becomes null once the action is deleted, which lets the test watch its
        // lifetime.
        QPointer<QAction> chosen = menu.actions().at(1);
        chosen->trigger();

        QVERIFY(chosen);                           // still alive after its signal
        QVERIFY(!menu.actions().contains(chosen)); // but no longer in the menu
        QCOMPARE(pathsOf(menu).first(), first);
        // Spins the event loop until the deferred deletion has run.
        QTRY_VERIFY(chosen.isNull()); // deleted from the event loop
    }
};

QTEST_MAIN(TestRecentFilesMenu)
#include "tst_recent_files_menu.moc"
