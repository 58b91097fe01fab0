#include "midi/AppPrefs.h"
#include "midi/RecentFilesTracker.h"

#include <QTest>

// The list as a previous run (or a hand edit) left it in the preferences: the
// tracker loads it once, when it is made, so this needs its own process.
class TestRecentFilesStored : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsWithoutBlankEntries();
    void longListShrinksOneAtATime();
};

void TestRecentFilesStored::initTestCase()
{
    removeAllPrefValues();
    QStringList stored;
    for (int i = 0; i < 12; ++i)
        stored << QStringLiteral("/setups/%1.ms").arg(i);
    stored.insert(3, QString());
    setStringPrefValue(QLatin1String(PrefKeys::RecentlyOpenFiles),
                       stored.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TestRecentFilesStored::loadsWithoutBlankEntries()
{
    const QStringList list = getRecentFileList();
    QCOMPARE(list.size(), 12);
    QVERIFY(!list.contains(QString()));
    QCOMPARE(list.first(), QStringLiteral("/setups/0.ms"));
    QCOMPARE(list.last(), QStringLiteral("/setups/11.ms"));
}

void TestRecentFilesStored::longListShrinksOneAtATime()
{
    // Only the last entry goes per addition, so a hand-made long list stays
    // long; nothing is dropped without an addition.
    setMostRecentlyOpenedFile(QStringLiteral("/setups/new.ms"));
    QStringList list = getRecentFileList();
    QCOMPARE(list.size(), 12);
    QCOMPARE(list.first(), QStringLiteral("/setups/new.ms"));
    QCOMPARE(list.last(), QStringLiteral("/setups/10.ms"));

    setMostRecentlyOpenedFile(QStringLiteral("/setups/5.ms"));
    list = getRecentFileList();
    QCOMPARE(list.size(), 11);
    QCOMPARE(list.first(), QStringLiteral("/setups/5.ms"));
    QCOMPARE(list.count(QStringLiteral("/setups/5.ms")), 1);
}

QTEST_GUILESS_MAIN(TestRecentFilesStored)
#include "tst_recent_files_stored.moc"
