/*
 * Drives the all-notes keyboard widget and its key widgets through Qt Test: pixel geometry, mouse
 * presses turned into note signals with a velocity taken from the press height, glissandos, drawn
 * colours and velocity lines, tooltips, and key names under the middle-C preference. NoteLog turns
 * the keyboard's notePressed and noteReleased signals into one ordered list such as p60, r60.
 * imageOf and velocityLineRows read back what a key actually draws. Each test builds its own
 * keyboard, and init clears every preference first, so the default naming (middle C as C4) and
 * velocity lines apply unless a test sets them.
 */
#include "midi/AppPrefs.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/KeyWidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

// Expected colours of the drawn states, compared pixel for pixel with what the widgets paint.
const QRgb kWhite = qRgb(238, 238, 238);
const QRgb kBlack = qRgb(51, 51, 51);
const QRgb kOutline = qRgb(0, 0, 0);
const QRgb kPressed = qRgb(63, 127, 202);
const QRgb kDisabled = qRgb(119, 119, 119);
const QRgb kWhiteKeyswitch = qRgb(215, 131, 158);
const QRgb kBlackKeyswitch = qRgb(143, 79, 99);
const QRgb kVelocityLine = qRgb(255, 255, 183);

QImage imageOf(QWidget* widget)
{
    // Converting to RGB32 makes pixel() return opaque values that compare equal to the qRgb
    // constants, whatever format grab() produced.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows of a key's middle column that carry the velocity line.
QList<int> velocityLineRows(KeyWidget* key)
{
    const QImage image = imageOf(key);
    QList<int> rows;
    // Only the middle column is scanned, so the outline at the key's edges never counts; a key
    // without a line yields an empty list.
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(image.width() / 2, y) == kVelocityLine) {
            rows << y;
        }
    }
    return rows;
}

// Records the keyboard's signals as "p60", "r60", ...
class NoteLog : public QObject
{
public:
    explicit NoteLog(AllNotesKeyboardWidget* keyboard)
    {
        // Presses record both the event and its velocity; releases carry no velocity, so
        // velocities holds one entry per p event only.
        connect(keyboard, &AllNotesKeyboardWidget::notePressed, this,
                [this](int note, int velocity) {
                    events << QStringLiteral("p%1").arg(note);
                    velocities << velocity;
                });
        connect(keyboard, &AllNotesKeyboardWidget::noteReleased, this,
                [this](int note) { events << QStringLiteral("r%1").arg(note); });
    }
    QStringList events;
    QList<int> velocities;
};

} // namespace

// Each private slot is a test; a slot named x_data supplies the rows that x reads with QFETCH.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }
    // Preferences are cleared before every test so the middle-C name and velocity-line preferences
    // start from their defaults.
    void init() { removeAllPrefValues(); }

    // White keys are 15 px wide and 80 high, one every 15 px: middle C has 35 white keys before it
    // (5 octaves of 7), so x = 35 x 15 = 525. Black keys are 11 x 45 and start 10 px into the
    // white key before them, e.g. note 61 at 525 + 10 = 535.
    void keyGeometry_data()
    {
        QTest::addColumn<int>("note");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("0: first white") << 0 << QRect(0, 0, 15, 80);
        QTest::newRow("1: first black") << 1 << QRect(10, 0, 11, 45);
        QTest::newRow("60: middle C") << 60 << QRect(525, 0, 15, 80);
        QTest::newRow("61") << 61 << QRect(535, 0, 11, 45);
        QTest::newRow("126: last black") << 126 << QRect(1105, 0, 11, 45);
        // Note 127 is G: 10 octaves of 7 white keys plus C, D, E and F give 74 white keys before
        // it, so x = 1110; its right edge at 1125 plus the background's closing column makes the
        // keyboard 1126 wide.
        QTest::newRow("127: last white, a G") << 127 << QRect(1110, 0, 15, 80);
    }

    void keyGeometry()
    {
        QFETCH(int, note);
        QFETCH(QRect, geometry);
        AllNotesKeyboardWidget keyboard;
        // The keyboard has a fixed size, minimum equal to maximum, so the pixel positions used
        // throughout these tests hold.
        QCOMPARE(keyboard.size(), QSize(1126, 80));
        QCOMPARE(keyboard.minimumSize(), keyboard.maximumSize());
        KeyWidget* key = keyboard.getKeyWidgetForNote(note);
        QVERIFY(key);
        QCOMPARE(key->getNoteNum(), note);
        QCOMPARE(key->geometry(), geometry);
        // Black keys lie over the white ones.
        QCOMPARE(keyboard.childAt(geometry.center()), key);
        // Width alone tells black keys from white ones here, cross-checked against _isAccidental.
        QCOMPARE(_isAccidental(note), geometry.width() == 11);
    }

    void keysOutsideTheRange()
    {
        AllNotesKeyboardWidget keyboard;
        // Notes outside 0..127 have no key, and showing them pressed or released must go through
        // without failing.
        QCOMPARE(keyboard.getKeyWidgetForNote(-1), nullptr);
        QCOMPARE(keyboard.getKeyWidgetForNote(128), nullptr);
        keyboard.showNotePressed(128);
        keyboard.showNoteReleased(-1);
        QCOMPARE(keyboard.childAt(1125, 70), nullptr); // the background's last column
    }

    void velocityFromPressHeight_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("note");
        QTest::addColumn<int>("velocity");
        // The expected velocities fit (y + 1) x 127 / key height, truncated: white y = 39 gives 40
        // x 127 / 80 = 63.5, so 63; white y = 60, below the black keys, gives 96; black y = 0
        // gives 127 / 45 = 2.8, so 2, which is why a black key's top row plays 2 rather than 1.
        QTest::newRow("white, top row") << QPoint(3, 0) << 0 << 1;
        QTest::newRow("white, middle") << QPoint(3, 39) << 0 << 63;
        QTest::newRow("white, bottom row") << QPoint(3, 79) << 0 << 127;
        QTest::newRow("white below the black keys") << QPoint(532, 60) << 60 << 96;
        QTest::newRow("black, top row") << QPoint(15, 0) << 1 << 2;
        QTest::newRow("black, bottom row") << QPoint(15, 44) << 1 << 127;
    }

    void velocityFromPressHeight()
    {
        QFETCH(QPoint, at);
        QFETCH(int, note);
        QFETCH(int, velocity);
        AllNotesKeyboardWidget keyboard;
        NoteLog log(&keyboard);
        // A press and release at one point must yield exactly one press/release pair and one
        // velocity.
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(log.events,
                 QStringList({QStringLiteral("p%1").arg(note), QStringLiteral("r%1").arg(note)}));
        QCOMPARE(log.velocities, QList<int>{velocity});
    }

    void keyGivenAPointOutsideItStaysInRange()
    {
        // A drag may press keys it passes with a point that is not on them.
        AllNotesKeyboardWidget keyboard;
        KeyWidget* key = keyboard.getKeyWidgetForNote(61);
        QSignalSpy spy(key, &KeyWidget::notePressed);
        // The points are global and lie outside note 61's rows 0..44; the velocity still comes out
        // as at the key's bottom row (127) and its top row (2), never outside 1..127.
        key->press(keyboard.mapToGlobal(QPoint(540, 70)), true);  // below the black key
        key->press(keyboard.mapToGlobal(QPoint(540, -30)), true); // above it
        // Argument 1 of notePressed is the velocity.
        QCOMPARE(spy.at(0).at(1).toInt(), 127);
        QCOMPARE(spy.at(1).at(1).toInt(), 2);
    }

    void glissando_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<QStringList>("events");
        // At y = 70 only white keys are under the pointer, since black keys end at row 44; at y =
        // 20 the moves cross 60 (x 525..534), 61 (535..545), 62 (546..549), 63 (550..560) and 64
        // (561..565).
        QTest::newRow("lower part: white keys only")
            << 70 << QStringList({"p60", "r60", "p62", "r62", "p64", "r64"});
        QTest::newRow("upper part: black keys too")
            << 20
            << QStringList({"p60", "r60", "p61", "r61", "p62", "r62", "p63", "r63", "p64", "r64"});
    }

    void glissando()
    {
        QFETCH(int, y);
        QFETCH(QStringList, events);
        AllNotesKeyboardWidget keyboard;
        NoteLog log(&keyboard);
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, y));
        // One move per pixel so that no key in the path is skipped; the expected log shows each
        // key released before the next one is pressed.
        for (int x = 528; x <= 565; ++x) {
            QTest::mouseMove(&keyboard, QPoint(x, y));
        }
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(565, y));
        QCOMPARE(log.events, events);
    }

    void otherButtonsPlayNothing()
    {
        AllNotesKeyboardWidget keyboard;
        NoteLog log(&keyboard);
        QTest::mousePress(&keyboard, Qt::RightButton, Qt::NoModifier, QPoint(527, 70));
        // A drag with the right button held plays no glissando either.
        for (int x = 528; x <= 560; x += 4) {
            QTest::mouseMove(&keyboard, QPoint(x, 70));
        }
        QTest::mouseRelease(&keyboard, Qt::RightButton, Qt::NoModifier, QPoint(560, 70));
        QCOMPARE(log.events, QStringList());

        // Any button's release lets go of the held key.
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        // The right press while the left button holds note 60 plays nothing, yet its release ends
        // note 60.
        QTest::mousePress(&keyboard, Qt::RightButton, Qt::NoModifier, QPoint(527, 70));
        QTest::mouseRelease(&keyboard, Qt::RightButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(log.events, QStringList({"p60", "r60"}));
        // The left release then finds no key held and emits nothing more.
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(log.events, QStringList({"p60", "r60"}));
    }

    // Regression: a press that came while a key was still held (its release
    // lost to a dialog) took that key's place without releasing it.
    void aPressWhileAKeyIsHeldReleasesItFirst()
    {
        AllNotesKeyboardWidget keyboard;
        NoteLog log(&keyboard);
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        // x = 557 lies on note 64 (555..569); the lost release of 60 is made up before 64 sounds,
        // so the log reads p60, r60, p64 and only 64 stays highlighted.
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(557, 70));
        QCOMPARE(log.events, QStringList({"p60", "r60", "p64"}));
        // Light is a white key's resting role and Highlight the pressed one; black keys rest on
        // Dark.
        QCOMPARE(keyboard.getKeyWidgetForNote(60)->backgroundRole(), QPalette::Light);
        QCOMPARE(keyboard.getKeyWidgetForNote(64)->backgroundRole(), QPalette::Highlight);
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(557, 70));
        QCOMPARE(log.events, QStringList({"p60", "r60", "p64", "r64"}));
    }

    void mousePressesShownOrNot()
    {
        AllNotesKeyboardWidget keyboard;
        KeyWidget* key = keyboard.getKeyWidgetForNote(60);
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(key->backgroundRole(), QPalette::Highlight);
        // A mouse press highlights the key but draws no velocity line, unlike showNotePressed with
        // a velocity.
        QCOMPARE(velocityLineRows(key), QList<int>()); // a mouse press draws no line
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(key->backgroundRole(), QPalette::Light);

        // With indication off, presses still emit notePressed but leave the key's look alone.
        keyboard.indicateMousePresses(false);
        NoteLog log(&keyboard);
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(key->backgroundRole(), QPalette::Light);
        QCOMPARE(log.events, QStringList({"p60"}));
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));

        // The release clears a pressed look that the owner had set.
        keyboard.showNotePressed(60);
        // The owner's pressed look stays through the mouse press, since mouse presses no longer
        // draw anything themselves.
        QTest::mousePress(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(key->backgroundRole(), QPalette::Highlight);
        QTest::mouseRelease(&keyboard, Qt::LeftButton, Qt::NoModifier, QPoint(527, 70));
        QCOMPARE(key->backgroundRole(), QPalette::Light);
    }

    void keyStates_data()
    {
        QTest::addColumn<int>("note");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("keyswitch");
        QTest::addColumn<bool>("pressed");
        // colour is what the key's middle shows; the last row proves that the pressed look wins
        // over both disabled and keyswitch while the tooltip still names both.
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("white") << 60 << false << false << false << kWhite << "C4";
        QTest::newRow("black") << 61 << false << false << false << kBlack << "C#4";
        QTest::newRow("disabled") << 60 << true << false << false << kDisabled << "C4 (disabled)";
        QTest::newRow("white keyswitch")
            << 60 << false << true << false << kWhiteKeyswitch << "C4: Strings";
        QTest::newRow("black keyswitch")
            << 61 << false << true << false << kBlackKeyswitch << "C#4: Strings";
        QTest::newRow("disabled keyswitch")
            << 60 << true << true << false << kDisabled << "C4: Strings (disabled)";
        QTest::newRow("pressed over both")
            << 61 << true << true << true << kPressed << "C#4: Strings (disabled)";
    }

    void keyStates()
    {
        QFETCH(int, note);
        QFETCH(bool, disabled);
        QFETCH(bool, keyswitch);
        QFETCH(bool, pressed);
        QFETCH(QRgb, colour);
        QFETCH(QString, toolTip);
        AllNotesKeyboardWidget keyboard;
        KeyWidget* key = keyboard.getKeyWidgetForNote(note);
        key->showAsDisabled(disabled);
        key->showAsKeyswitch(keyswitch, keyswitch ? "Strings" : "");
        // Velocity -1 means no velocity line, as the velocityLines data also shows.
        key->showAsPressed(pressed, -1);
        // showAsDisabled changes only the look and the tooltip; the widget itself stays enabled.
        QVERIFY(key->isEnabled());
        QCOMPARE(key->toolTip(), toolTip);

        const QImage image = imageOf(key);
        const int w = image.width();
        const int h = image.height();
        // h / 3 lies inside every key, clear of the top and bottom outline.
        QCOMPARE(image.pixel(w / 2, h / 3), colour);
        // The outline: left, top and bottom on every key, the right edge only
        // on black keys (a white key's right edge is its neighbour's).
        QCOMPARE(image.pixel(0, h / 3), kOutline);
        QCOMPARE(image.pixel(w / 2, 0), kOutline);
        QCOMPARE(image.pixel(w / 2, h - 1), kOutline);
        QCOMPARE(image.pixel(w - 1, h / 3), _isAccidental(note) ? kOutline : colour);
    }

    void keyswitchNameShowsAsTypedInTheToolTip()
    {
        AllNotesKeyboardWidget keyboard;
        KeyWidget* key = keyboard.getKeyWidgetForNote(60);
        key->showAsKeyswitch(true, "<b>Brass</b>");
        const QString tip = key->toolTip();
        // The tip is reduced to plain text when it would be taken as rich text, so the name must
        // show its tags as typed rather than as formatting.
        const QString shown =
            Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        QCOMPARE(shown, QString("C4: <b>Brass</b>"));
    }

    void keyboardLooksAsDrawn()
    {
        AllNotesKeyboardWidget keyboard;
        const QImage image = imageOf(&keyboard);
        QCOMPARE(image.pixel(1125, 40), kOutline); // the background closes the last key
        // Row 60 lies below the black keys, so x = 7 is inside note 0's white area and x = 15
        // falls on the edge shared by notes 0 and 2.
        QCOMPARE(image.pixel(7, 60), kWhite);
        QCOMPARE(image.pixel(15, 20), kBlack);
        QCOMPARE(image.pixel(15, 0), kOutline);  // black key outline, on top
        QCOMPARE(image.pixel(15, 60), kOutline); // white key 2's left edge
    }

    void velocityLines_data()
    {
        QTest::addColumn<int>("note");
        QTest::addColumn<int>("velocity");
        QTest::addColumn<QList<int>>("rows");
        // The expected rows fit height - round(velocity x height / 127): white 100 gives 80 - 63 =
        // 17, black 100 gives 45 - 35 = 10, white 1 gives 80 - 1 = 79, and 127 gives the top row
        // 0.
        QTest::newRow("white 100") << 60 << 100 << QList<int>{17};
        QTest::newRow("black 100") << 61 << 100 << QList<int>{10};
        QTest::newRow("white 127: the top") << 60 << 127 << QList<int>{0};
        QTest::newRow("white 1") << 60 << 1 << QList<int>{79};
        QTest::newRow("no velocity") << 60 << -1 << QList<int>{};
    }

    void velocityLines()
    {
        QFETCH(int, note);
        QFETCH(int, velocity);
        QFETCH(QList<int>, rows);
        AllNotesKeyboardWidget keyboard;
        keyboard.showNotePressed(note, velocity);
        KeyWidget* key = keyboard.getKeyWidgetForNote(note);
        QCOMPARE(key->backgroundRole(), QPalette::Highlight);
        QCOMPARE(velocityLineRows(key), rows);
        if (!rows.isEmpty()) {
            const QImage image = imageOf(key);
            // Black keys draw their own right outline, so their line stops one pixel earlier;
            // column 0 stays outline on every key.
            const int a = _isAccidental(note) ? 1 : 0;
            QCOMPARE(image.pixel(1, rows.first()), kVelocityLine);
            QCOMPARE(image.pixel(key->width() - a - 1, rows.first()), kVelocityLine);
            QCOMPARE(image.pixel(0, rows.first()), kOutline);
        }
        keyboard.showNoteReleased(note);
        // Released, a black key returns to Dark and a white one to Light, and the line goes with
        // the highlight.
        QCOMPARE(key->backgroundRole(), _isAccidental(note) ? QPalette::Dark : QPalette::Light);
        QCOMPARE(velocityLineRows(key), QList<int>());
    }

    void showNotePressedDefaultsToFullVelocity()
    {
        AllNotesKeyboardWidget keyboard;
        keyboard.showNotePressed(60);
        // Row 0 is the line of velocity 127, so omitting the velocity draws the full-height line.
        QCOMPARE(velocityLineRows(keyboard.getKeyWidgetForNote(60)), QList<int>{0});
    }

    void velocityLinesFollowThePreference()
    {
        AllNotesKeyboardWidget keyboard;
        keyboard.showNotePressed(60, 100);
        KeyWidget* key = keyboard.getKeyWidgetForNote(60);
        // Turning the preference off removes the line from a key already pressed, without a new
        // showNotePressed, and keeps the highlight; keyboards built afterwards draw no line
        // either.
        setBoolPrefValue(QLatin1String(PrefKeys::KeyboardShowNoteVelocities), false);
        QCOMPARE(velocityLineRows(key), QList<int>());
        QCOMPARE(key->backgroundRole(), QPalette::Highlight);
        AllNotesKeyboardWidget builtWithoutLines;
        builtWithoutLines.showNotePressed(60, 100);
        QCOMPARE(velocityLineRows(builtWithoutLines.getKeyWidgetForNote(60)), QList<int>());
        setBoolPrefValue(QLatin1String(PrefKeys::KeyboardShowNoteVelocities), true);
        // Turning it back on redraws the stored velocity 100 as row 17.
        QCOMPARE(velocityLineRows(key), QList<int>{17});
    }

    void resetClearsEveryMark()
    {
        AllNotesKeyboardWidget keyboard;
        // Note 24 is C1 under the default C4 naming.
        KeyWidget* key = keyboard.getKeyWidgetForNote(24);
        key->showAsKeyswitch(true, "Strings");
        key->showAsDisabled(true);
        keyboard.showNotePressed(24, 90);
        // reset undoes the keyswitch, disabled and pressed marks together, returning both the
        // tooltip and the label to the plain name.
        keyboard.reset();
        QCOMPARE(key->backgroundRole(), QPalette::Light);
        QCOMPARE(key->toolTip(), QString("C1"));
        QCOMPARE(key->text(), QString("C1"));
        QCOMPARE(velocityLineRows(key), QList<int>());
    }

    void cKeysNamedByMiddleCPreference_data()
    {
        QTest::addColumn<QString>("middleC");
        QTest::addColumn<QStringList>("cNames"); // keys 0, 12, ..., 120
        QTest::addColumn<QString>("tipOf61");
        QStringList c4;
        QStringList c3;
        // Octaves -1..9 give 11 names, one per C from note 0 to 120; with middle C called C3 every
        // name is one octave lower, e.g. note 60 becomes C3.
        for (int octave = -1; octave <= 9; ++octave) {
            c4 << QStringLiteral("C%1").arg(octave);
            c3 << QStringLiteral("C%1").arg(octave - 1);
        }
        QTest::newRow("C4") << "C4" << c4 << "C#4";
        QTest::newRow("C3") << "C3" << c3 << "C#3";
    }

    void cKeysNamedByMiddleCPreference()
    {
        QFETCH(QString, middleC);
        QFETCH(QStringList, cNames);
        QFETCH(QString, tipOf61);

        // Built under the preference, and switched to it from the other one.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), middleC);
        AllNotesKeyboardWidget builtUnder;
        // The second keyboard is built under the other naming and must relabel its keys when the
        // preference changes back.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), middleC == "C4" ? "C3" : "C4");
        AllNotesKeyboardWidget switched;
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), middleC);

        for (AllNotesKeyboardWidget* keyboard : {&builtUnder, &switched}) {
            for (int note = 0; note < 128; ++note) {
                KeyWidget* key = keyboard->getKeyWidgetForNote(note);
                // Only C keys carry a label; every other key's text is empty, while the tooltip
                // (note 61) names any key.
                const QString expected = note % 12 == 0 ? cNames.at(note / 12) : QString();
                QCOMPARE(key->text(), expected);
            }
            QCOMPARE(keyboard->getKeyWidgetForNote(61)->toolTip(), tipOf61);
            QCOMPARE(keyboard->getKeyWidgetForNote(60)->alignment(),
                     Qt::AlignBottom | Qt::AlignHCenter);
            QCOMPARE(keyboard->getKeyWidgetForNote(60)->font().pointSize(), 6);
        }
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, each _data slot
// feeding its rows to the test of the same name.
QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
