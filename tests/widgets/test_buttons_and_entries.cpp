/*
 * Tests the program's small widgets under the application look: the activity light's colours and
 * timing, the numeric entry field, the menu button, the eliding menu button, the wheel-ignoring
 * combo box and the object indicator button. Each slot builds its own widgets on the stack and
 * shows them when pixels or focus matter. RecordingParent and ReleaseWatcher record mouse events
 * that a child passes up or receives, so the tests can check where events went. Colours are
 * compared as exact RGB values from the default palette.
 */
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MenuButton.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/ObjectIndicatorWidget.h"
#include "widgets/ShrinkableLabel.h"
#include "widgets/ShrinkableTextMenuButton.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIntValidator>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <qtestspontaneevent.h>

namespace {

// A parent that takes every mouse event its children pass on.
class RecordingParent : public QWidget
{
public:
    // The mouse events that reached this widget, in arrival order, as "press", "move" or
    // "release".
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        seen << "press";
        // Accepting stops the event here, so a child's forwarded event ends at this widget.
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        seen << "move";
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        seen << "release";
        e->accept();
    }
};

// Notes the buttons() of every release the watched object receives.
class ReleaseWatcher : public QObject
{
public:
    QList<Qt::MouseButtons> releases;

protected:
    // Returning false lets every event go on to the watched object; the filter only observes.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            releases << static_cast<QMouseEvent*>(event)->buttons();
        return false;
    }
};

// Grabs the whole widget again on each call, so a change just made appears in the next read.
QRgb pixelOf(QWidget& widget, int x, int y)
{
    return widget.grab().toImage().pixel(x, y);
}

} // namespace

class TestButtonsAndEntries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }

    void activityIndicatorLooks()
    {
        ActivityIndicator light;
        light.setFixedSize(12, 12);
        light.show();
        QVERIFY(QTest::qWaitForWindowExposed(&light));
        // The frame is two pixels deep: Dark 22 on the left and top, Light 114 on the right and
        // bottom.
        const QRgb dark = qRgb(22, 22, 22), lightEdge = qRgb(114, 114, 114);
        for (int i : {0, 1}) {
            QCOMPARE(pixelOf(light, i, 6), dark);           // left
            QCOMPARE(pixelOf(light, 6, i), dark);           // top
            QCOMPARE(pixelOf(light, 11 - i, 6), lightEdge); // right
            QCOMPARE(pixelOf(light, 6, 11 - i), lightEdge); // bottom
        }
        // The unlit interior is the window colour 41; lit, it turns to the highlight colour.
        for (QPoint p : {QPoint(2, 2), QPoint(6, 6), QPoint(9, 9)})
            QCOMPARE(pixelOf(light, p.x(), p.y()), qRgb(41, 41, 41));

        light.blink();
        QVERIFY(light.isLit());
        for (QPoint p : {QPoint(2, 2), QPoint(6, 6), QPoint(9, 9)})
            QCOMPARE(pixelOf(light, p.x(), p.y()), qRgb(63, 127, 202));
        QCOMPARE(pixelOf(light, 0, 6), dark);

        // The light turns itself off with no further call.
        QTRY_VERIFY_WITH_TIMEOUT(!light.isLit(), 2000);
        QCOMPARE(pixelOf(light, 6, 6), qRgb(41, 41, 41));
    }

    void activityIndicatorKeepsItsColoursOnAPaletteChange()
    {
        ActivityIndicator light;
        light.setFixedSize(12, 12);
        light.setPalette(getActivatedPalette());
        light.show();
        QVERIFY(QTest::qWaitForWindowExposed(&light));
        // The activated palette set on the widget does not change its colours: unlit stays 41, not
        // the activated window colour 58,74,93.
        QCOMPARE(pixelOf(light, 6, 6), qRgb(41, 41, 41));
        light.blink();
        QCOMPARE(pixelOf(light, 6, 6), qRgb(63, 127, 202));
    }

    // No timer is restarted: the light goes out 100 ms after the first of two
    // blinks 50 ms apart, and stays out when the second one's timer ends.
    void activityIndicatorGoesOutAfterTheFirstPendingBlink()
    {
        ActivityIndicator light;
        QElapsedTimer clock;
        clock.start();
        light.blink();
        QTest::qWait(50);
        // Time of the second blink, for the upper bound checked below.
        const qint64 secondBlinkAt = clock.elapsed();
        light.blink();
        QVERIFY(light.isLit());
        // Poll finely: QTRY_* waits in 50 ms steps, as long as the gap under test.
        while (light.isLit() && clock.elapsed() < 2000)
            QTest::qWait(2);
        const qint64 outAt = clock.elapsed();
        // Timers never fire early: going out before the second blink's 100 ms
        // are up can only be the first blink's timer.
        QVERIFY2(outAt >= 100 && outAt < secondBlinkAt + 100,
                 qPrintable(
                     QString("out at %1 ms, second blink at %2 ms").arg(outAt).arg(secondBlinkAt)));
        // Waits past the end of the second blink's 100 ms, so a late relight would fail the next
        // check.
        QTest::qWait(120);
        QVERIFY(!light.isLit());
    }

    void valueEntrySetAndGet()
    {
        ValueEntryLineEdit edit;
        QCOMPARE(edit.alignment(), Qt::AlignCenter);
        // Empty text and non-numeric text both give 0.
        QCOMPARE(edit.getIntValue(), 0); // empty
        edit.setIntMinMax(0, 127);
        // The range set by setIntMinMax is not applied to values set from code.
        edit.setIntValue(-5); // no range check
        QCOMPARE(edit.text(), QString("-5"));
        QCOMPARE(edit.getIntValue(), -5);
        edit.setText("abc");
        QCOMPARE(edit.getIntValue(), 0);
        edit.setIntValue(127);
        QCOMPARE(edit.getIntValue(), 127);
    }

    void valueEntryValidator()
    {
        ValueEntryLineEdit edit;
        const QValidator* validator = edit.validator();
        QVERIFY(validator);
        int pos = 0;
        QString big = "-2000000000";
        // Before any range is set, the validator accepts a large negative number.
        QCOMPARE(validator->validate(big, pos), QValidator::Acceptable);
        edit.setIntMinMax(0, 500);
        QString inRange = "500", over = "501", negative = "-1";
        QCOMPARE(validator->validate(inRange, pos), QValidator::Acceptable);
        // After the range 0 to 500, a value above the top is not Acceptable (it may be
        // Intermediate), while a minus sign is rejected outright.
        QVERIFY(validator->validate(over, pos) != QValidator::Acceptable);
        QCOMPARE(validator->validate(negative, pos), QValidator::Invalid);
    }

    void valueEntryWidthForDigits()
    {
        ValueEntryLineEdit edit;
        edit.setFixedWidth(77);
        // A negative digit count leaves the fixed width as it was.
        edit.setWidthForNumDigits(-1);
        QCOMPARE(edit.width(), 77);
        edit.setWidthForNumDigits(0);
        // Zero digits gives only the 3 pixels of padding; three digits gives the width of "WWW"
        // plus the same 3.
        QCOMPARE(edit.minimumWidth(), 3);
        QCOMPARE(edit.maximumWidth(), 3);
        edit.setWidthForNumDigits(3);
        QCOMPARE(edit.maximumWidth(), edit.fontMetrics().boundingRect("WWW").width() + 3);
    }

    void valueEntrySelectsAllOnFocusAndLetsGoOnReturn()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new ValueEntryLineEdit;
        auto* second = new ValueEntryLineEdit;
        layout->addWidget(first);
        layout->addWidget(second);
        second->setIntValue(42);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());

        // Clicking moves the focus, and the field selects all of its text when it gets focus.
        QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(second->hasFocus());
        QTRY_COMPARE(second->selectedText(), QString("42"));

        QTest::keyClicks(second, "7x1");
        // Typing replaces the selected "42"; the validator refuses the letter, leaving "71".
        QCOMPARE(second->text(), QString("71")); // the letter is refused
        QTest::keyClick(second, Qt::Key_Return);
        QVERIFY(!second->hasFocus());
    }

    void menuButtonStaysDownDuringTheMenuAndPopsUp()
    {
        MenuButton button;
        button.resize(80, 24);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QVERIFY(!button.isDefault());
        QVERIFY(!button.autoDefault());
        ReleaseWatcher watcher;
        button.installEventFilter(&watcher);

        bool downWhileRequested = false;
        // Records whether the button was already down when menuRequested was emitted.
        connect(&button, &MenuButton::menuRequested, [&] { downWhileRequested = button.isDown(); });
        QSignalSpy requested(&button, &MenuButton::menuRequested);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10),
                          button.mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // A direct press event, without a release, triggers the menu request.
        QApplication::sendEvent(&button, &press);
        QCOMPARE(requested.count(), 1);
        QVERIFY(downWhileRequested);
        QVERIFY(button.isDown());

        // The pop-up back up arrives as a posted event; delivering it releases the button and
        // sends exactly one release with no buttons held.
        QCoreApplication::sendPostedEvents(&button);
        QVERIFY(!button.isDown());
        QCOMPARE(watcher.releases.size(), 1);
        QCOMPARE(watcher.releases.first(), Qt::MouseButtons(Qt::NoButton));
    }

    void shrinkableTextMenuButton()
    {
        ShrinkableTextMenuButton button;
        const QString text = "Some Very Long Port Name, Ch. 16";
        button.setDisplayText(text);
        button.resize(120, 30);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // The height is fixed at 21 even though the resize asked for 30.
        QCOMPARE(button.height(), 21);

        auto* label = button.findChild<ShrinkableLabel*>();
        QVERIFY(label);
        QLabel* arrow = nullptr;
        // The label that is not the ShrinkableLabel is taken as the arrow.
        for (QLabel* l : button.findChildren<QLabel*>())
            if (l != label)
                arrow = l;
        QVERIFY(arrow);
        QCOMPARE(arrow->size(), QSize(13, 12));
        // The arrow sits 5 pixels from the right edge, and the label runs from x 5 up to the arrow
        // with no gap.
        QCOMPARE(arrow->geometry().right(), 120 - 5 - 1);
        QCOMPARE(label->geometry().left(), 5);
        QCOMPARE(label->geometry().right() + 1, arrow->geometry().left());
        // The text is elided in the middle with an ellipsis (U+2026), keeping both ends; the
        // tooltip holds the full text.
        QVERIFY(label->text().contains(QChar(0x2026)));
        QVERIFY(label->text().startsWith("Som"));
        QVERIFY(label->text().endsWith("16"));
        QCOMPARE(label->toolTip(), text);
    }

    void noWheelComboLetsTheScrollAreaScroll()
    {
        QScrollArea area;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* combo = new NoWheelComboBox;
        combo->addItems({"a", "b", "c"});
        combo->setCurrentIndex(1);
        layout->addWidget(combo);
        layout->addSpacing(2000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar* bar = area.verticalScrollBar();
        QCOMPARE(bar->value(), 0);

        const QPointF at(10, 10);
        // A delta of -120 is one wheel notch downward.
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Only wheel events from the window system travel up to the parents.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // sendEvent() would clear the flag again; QTest delivers through notify() too.
        qApp->notify(combo, &wheel);
        // The combo ignores the wheel: its index stays 1 and the scroll area scrolls instead.
        QCOMPARE(combo->currentIndex(), 1);
        QVERIFY(bar->value() > 0);
    }

    void objectIndicatorSetup()
    {
        ObjectIndicatorWidget button;
        QVERIFY(!button.isDefault());
        QVERIFY(!button.autoDefault());
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        // The button takes no focus, is never a default button, uses 16 × 16 icons and can shrink
        // to 1 pixel wide.
        QCOMPARE(button.iconSize(), QSize(16, 16));
        QCOMPARE(button.minimumWidth(), 1);
    }

    void objectIndicatorPassesDragsToItsParent_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("press and release: a click") << false;
        QTest::newRow("press, move, release: a drag") << true;
    }

    void objectIndicatorPassesDragsToItsParent()
    {
        QFETCH(bool, move);
        RecordingParent parent;
        parent.resize(200, 60);
        auto* button = new ObjectIndicatorWidget(&parent);
        button->setGeometry(10, 10, 40, 30);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QSignalSpy clicked(button, &QPushButton::clicked);

        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The button shows as pressed while its parent also receives the press.
        QVERIFY(button->isDown());
        if (move)
            QTest::mouseMove(button, QPoint(15, 8));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier,
                            move ? QPoint(15, 8) : QPoint(5, 5));

        QVERIFY(!button->isDown());
        // Only a press and release without a move counts as a click; a drag emits no clicked.
        QCOMPARE(clicked.count(), move ? 0 : 1);
        // The parent sees the press first in both cases. In a drag it also sees the moves and
        // finally the release. In a click the release stays with the button.
        QCOMPARE(parent.seen.value(0), QString("press"));
        if (move) {
            QVERIFY(parent.seen.contains("move"));
            QCOMPARE(parent.seen.last(), QString("release"));
        } else {
            QVERIFY(!parent.seen.contains("release"));
        }
    }
};

QTEST_MAIN(TestButtonsAndEntries)
#include "test_buttons_and_entries.moc"
