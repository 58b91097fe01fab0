#include "midi/ShownName.h"

#include <QTest>

// Names as messages and menus show them: a name of any length fits a
// message box, and a character that would show as nothing is named by its
// code in a message. Fault guarded: a missing port named "Keys", U+200B,
// "In", U+FFFF was posted as "Keys<E2 80 8B>In<EF BF BF>" and shown as
// "Keys□In".
class TestShownNames : public QObject
{
    Q_OBJECT

private slots:
    void namesAsMessagesAndMenusShowThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inMessage");
        QTest::addColumn<QString>("inMenu");

        const QString piano = QString::fromUtf16(u"\U0001F3B9");
        QTest::newRow("short") << "Keys In"
                               << "Keys In"
                               << "Keys In";
        QTest::newRow("letters of other scripts and a pair")
            << QString::fromUtf16(u"Fl\u00fcgel \u97F3 ") + piano
            << QString::fromUtf16(u"Fl\u00fcgel \u97F3 ") + piano
            << QString::fromUtf16(u"Fl\u00fcgel \u97F3 ") + piano;
        const QString odd = QString("Keys") + QChar(0x200B) + "In" + QChar(0xFFFF);
        QTest::newRow("a format character and a non-character")
            << odd << "KeysU+200BInU+FFFF" << odd;
        QTest::newRow("control characters, a lone surrogate, private use")
            << QString("A") + QChar(1) + QChar(u'\n') + QChar(0xD800) + QChar(0xE0FF) + "B"
            << "AU+0001U+000AU+D800U+E0FFB"
            << QString("A") + QChar(1) + QChar(u'\n') + QChar(0xD800) + QChar(0xE0FF) + "B";
        QTest::newRow("a no-break space") << QString("A") + QChar(0xA0) + "B"
                                          << "AU+00A0B" << QString("A") + QChar(0xA0) + "B";

        // Shortened in the middle: thirty characters, an ellipsis, the last
        // twenty-nine.
        const QString ellipsis(QChar(0x2026));
        const QString letters = QString(40, QLatin1Char('a')) + QString(40, QLatin1Char('z'));
        QTest::newRow("long") << letters << QString(30, 'a') + ellipsis + QString(29, 'z')
                              << QString(30, 'a') + ellipsis + QString(29, 'z');
        // A code is never cut in half, and counts as long as it is shown.
        const QString invisible =
            QString(28, 'a') + QChar(0xFFFF) + QString(60, 'z') + QChar(0x200B) + QString(26, 'z');
        QTest::newRow("long, with codes at the cuts")
            << invisible << QString(28, 'a') + ellipsis + QString(26, 'z')
            << QString(28, 'a') + QChar(0xFFFF) + QChar(u'z') + ellipsis + QString(2, 'z') +
                   QChar(0x200B) + QString(26, 'z');
        // As long as may be once its characters are named: whole.
        const QString sixty = QString(54, 'x') + QChar(0xFFFE);
        QTest::newRow("sixty characters once named")
            << sixty << QString(54, 'x') + "U+FFFE" << sixty;
        // A pair is never cut in half either.
        const QString pairs = piano.repeated(40);
        QTest::newRow("long, of surrogate pairs")
            << pairs << piano.repeated(15) + ellipsis + piano.repeated(14)
            << piano.repeated(15) + ellipsis + piano.repeated(14);
    }

    void namesAsMessagesAndMenusShowThem()
    {
        QFETCH(QString, name);
        QTEST(shownName(name), "inMessage");
        QTEST(shortenedName(name), "inMenu");
        QVERIFY(shownName(name).size() <= MaxShownNameLength);
        QVERIFY(shortenedName(name).size() <= MaxShownNameLength);
    }

    void filePathsShowFolderAndNameApart()
    {
        const QString folder = QString(100, QLatin1Char('f'));
        const QString shown = shownFilePath("/" + folder + "/Set" + QChar(0x200B) + "list.ms");
        QVERIFY2(shown.endsWith("/SetU+200Blist.ms"), qPrintable(shown));
        QVERIFY(shown.startsWith("/fff"));
        QVERIFY(shown.contains(QChar(0x2026)));
    }
};

QTEST_GUILESS_MAIN(TestShownNames)
#include "tst_shown_names.moc"
