/*
 * Checks the preference helpers: typed getters with defaults, setters that notify through
 * AppPrefsChangeNotifier, the last open and save folders, colour label key names, and note naming
 * while another thread writes. init clears every stored value before each test slot, so each case
 * starts from an empty store and the order of tests does not matter. storeLivesInTheTestsOwnFolder
 * checks that the program's QSettings file resolves under the runner's XDG_CONFIG_HOME.
 */
#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "midi/MIDIUtils.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

class TestAppPrefs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test slot.
    void init() { removeAllPrefValues(); }

    void storeLivesInTheTestsOwnFolder();
    void absentKeysGiveTheirDefaults();
    void valuesRoundTrip();
    void everyWriteNotifiesEvenWhenEqual();
    void listenerReadsTheNewValue();
    void lastPathsStoreTheAbsoluteFolder();
    void colorLabelKeys();
    void noteNamesReadSafelyWhileTheGuiWrites();
};

void TestAppPrefs::storeLivesInTheTestsOwnFolder()
{
    // The store is built before main(), so only the runner's XDG_CONFIG_HOME
    // keeps tests off the developer's own preferences.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty value means the test was run outside ctest, and the test fails with this hint.
    QVERIFY2(!configHome.isEmpty(), "run through ctest, which sets XDG_CONFIG_HOME");
    const QSettings sameStore(QStringLiteral("Halvorn Software"), QStringLiteral("Plexwyn"));
    // On Unix, QSettings' native format keeps the file at
    // XDG_CONFIG_HOME/organisation/application.conf.
    QCOMPARE(sameStore.fileName(),
             QDir(configHome).filePath(QStringLiteral("Halvorn Software/Plexwyn.conf")));
}

void TestAppPrefs::absentKeysGiveTheirDefaults()
{
    const QString key = QStringLiteral("NeverWritten");
    QVERIFY(!hasPrefValueFor(key));
    QCOMPARE(getBoolPrefValue(key, true), true);
    QCOMPARE(getBoolPrefValue(key, false), false);
    QCOMPARE(getIntPrefValue(key, 100), 100);
    QCOMPARE(getDoublePrefValue(key, 2.5), 2.5);
    QCOMPARE(getStringPrefValue(key, QStringLiteral("C4")), QStringLiteral("C4"));
    QCOMPARE(getSizePrefValue(key, QSize(640, 600)), QSize(640, 600));
    // The default given here must come back as (100, 100).
    QCOMPARE(getPointPrefValue(key, PrefDefaults::MainWindowPosition), QPoint(100, 100));
    QVERIFY(getStringListPrefValue(key).isEmpty());
    QVERIFY(getMapPrefValue(key).isEmpty());
    // An absent path must come back as a null string, not merely an empty one.
    QVERIFY(getLastOpenPath().isNull());
    QVERIFY(getLastSavePath().isNull());

    // On a first run no key of the program is present.
    for (const char* programKey :
         {PrefKeys::PreferencesDialogSize, PrefKeys::PreferencesDialogActiveTabName,
          PrefKeys::MIDIInputPortsToNotUse, PrefKeys::MIDIOutputPortsToNotUse,
          PrefKeys::MIDIInputPortNameAliases, PrefKeys::MIDIOutputPortNameAliases}) {
        QVERIFY2(!hasPrefValueFor(QLatin1String(programKey)), programKey);
    }
}

void TestAppPrefs::valuesRoundTrip()
{
    setBoolPrefValue(QLatin1String(PrefKeys::KeyboardVisible), false);
    setIntPrefValue(QLatin1String(PrefKeys::KeyboardXScrollAmount), -7);
    setDoublePrefValue(QStringLiteral("Ratio"), 0.25);
    setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), QStringLiteral("C3"));
    setSizePrefValue(QLatin1String(PrefKeys::MainWindowSize), QSize(800, 480));
    // Negative coordinates must survive the round trip.
    setPointPrefValue(QLatin1String(PrefKeys::MainWindowPosition), QPoint(-20, 30));
    setStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse),
                           {QStringLiteral("a"), QStringLiteral("b")});
    setMapPrefValue(QLatin1String(PrefKeys::MIDIInputPortNameAliases),
                    {{QStringLiteral("port"), QStringLiteral("alias")}});

    QCOMPARE(getBoolPrefValue(QLatin1String(PrefKeys::KeyboardVisible), true), false);
    QCOMPARE(getIntPrefValue(QLatin1String(PrefKeys::KeyboardXScrollAmount), 100), -7);
    QCOMPARE(getDoublePrefValue(QStringLiteral("Ratio"), 1.0), 0.25);
    QCOMPARE(getStringPrefValue(QLatin1String(PrefKeys::MiddleCName), QStringLiteral("C4")),
             QStringLiteral("C3"));
    QCOMPARE(getSizePrefValue(QLatin1String(PrefKeys::MainWindowSize), QSize()), QSize(800, 480));
    QCOMPARE(getPointPrefValue(QLatin1String(PrefKeys::MainWindowPosition), QPoint()),
             QPoint(-20, 30));
    QCOMPARE(getStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse)),
             (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(getMapPrefValue(QLatin1String(PrefKeys::MIDIInputPortNameAliases))
                 .value(QStringLiteral("port"))
                 .toString(),
             QStringLiteral("alias"));
    QVERIFY(hasPrefValueFor(QLatin1String(PrefKeys::KeyboardVisible)));

    // A value of another type converts by the variant's rules.
    setStringPrefValue(QStringLiteral("Flag"), QStringLiteral("true"));
    QCOMPARE(getBoolPrefValue(QStringLiteral("Flag"), false), true);
}

void TestAppPrefs::everyWriteNotifiesEvenWhenEqual()
{
    QSignalSpy spy(AppPrefsChangeNotifier::GetInstance(),
                   &AppPrefsChangeNotifier::prefValueChanged);
    const QString key = QLatin1String(PrefKeys::OutputMergeMatchMode);
    // The second write stores an equal value and must still notify; the last-save-path setter
    // notifies with the LastSavePath key. That makes three signals in total.
    setIntPrefValue(key, 1);
    setIntPrefValue(key, 1);
    setLastSavePathFromFilePath(QStringLiteral("/tmp/a.ms"));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toString(), key);
    QCOMPARE(spy.at(1).at(0).toString(), key);
    QCOMPARE(spy.at(2).at(0).toString(), QLatin1String(PrefKeys::LastSavePath));
}

void TestAppPrefs::listenerReadsTheNewValue()
{
    const QString key = QLatin1String(PrefKeys::KeyboardShowNoteVelocities);
    // Both seen and the getter's default start as true, so a final false proves the listener ran
    // after the new value was stored.
    bool seen = true;
    const auto connection =
        connect(AppPrefsChangeNotifier::GetInstance(), &AppPrefsChangeNotifier::prefValueChanged,
                this, [&](const QString& changedKey) {
                    if (changedKey == key)
                        seen = getBoolPrefValue(key, true);
                });
    setBoolPrefValue(key, false);
    // Disconnecting before returning keeps the lambda, which captures locals by reference, from
    // running after they are gone.
    disconnect(connection);
    QCOMPARE(seen, false);
}

void TestAppPrefs::lastPathsStoreTheAbsoluteFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("setups")));
    const QString previous = QDir::currentPath();
    // The current folder is changed so that the relative "setups/live.ms" resolves inside the
    // temporary folder.
    QVERIFY(QDir::setCurrent(dir.path()));

    setLastOpenPathFromFilePath(QStringLiteral("setups/live.ms"));
    setLastSavePathFromFilePath(dir.filePath(QStringLiteral("saved.ms")));
    // The current folder is restored before the comparisons and before QTemporaryDir removes its
    // folder.
    QDir::setCurrent(previous);

    // Only the folder is kept: "setups/live.ms" stores <tmp>/setups, and "<tmp>/saved.ms" stores
    // <tmp>, both with native separators.
    QCOMPARE(getLastOpenPath(),
             QDir::toNativeSeparators(QDir(dir.path()).absoluteFilePath(QStringLiteral("setups"))));
    QCOMPARE(getLastSavePath(), QDir::toNativeSeparators(QDir(dir.path()).absolutePath()));
}

void TestAppPrefs::colorLabelKeys()
{
    // The index is appended to a fixed prefix: 0 gives colorLabelValue0 and 9 gives
    // colorLabelName9.
    QCOMPARE(colorLabelValuePrefKey(0), QStringLiteral("colorLabelValue0"));
    QCOMPARE(colorLabelNamePrefKey(9), QStringLiteral("colorLabelName9"));
}

void TestAppPrefs::noteNamesReadSafelyWhileTheGuiWrites()
{
    // The inspector names notes on receive threads while the preferences
    // dialog may write MiddleCName; both must stay consistent (run under
    // ThreadSanitizer to see races).
    std::atomic<bool> stop{false};
    std::atomic<int> badNames{0};
    QThread* reader = QThread::create([&] {
        while (!stop.load()) {
            // Note 60's name must always be one of the two values ever written, never a mix of
            // them or an empty name.
            const QString name = QString::fromLatin1(getMIDINoteName(60));
            if (name != QLatin1String("C4") && name != QLatin1String("C3"))
                ++badNames;
            getStringPrefValue(QLatin1String(PrefKeys::MiddleCName), QStringLiteral("C4"));
        }
    });
    reader->start();
    // There are 2000 alternating writes: even i writes C3 and odd i writes C4. The last one, i =
    // 1999, leaves C4, which the final check expects.
    for (int i = 0; i < 2000; ++i)
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName),
                           i % 2 ? QStringLiteral("C4") : QStringLiteral("C3"));
    stop = true;
    // Waits up to 5000 ms for the reader to see stop and finish.
    QVERIFY(reader->wait(5000));
    delete reader;
    QCOMPARE(badNames.load(), 0);
    QCOMPARE(getMIDINoteName(60), "C4");
}

QTEST_GUILESS_MAIN(TestAppPrefs)
#include "tst_app_prefs.moc"
