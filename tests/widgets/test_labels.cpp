/*
 * Checks the application's labels against what Qt itself paints or reports. The drop-shadow labels
 * are grabbed and compared pixel for pixel with an image painted independently from the same font
 * and colours. The shrinkable labels are resized to show when they elide, where the ellipsis goes,
 * and how the tool tip carries the whole name and is cleared again. The clickable label and the
 * visibility toggler get mouse presses, and their signals are recorded and counted.
 * styleTheApplication runs once first so palettes and fonts match the application's look, and each
 * test builds its own widgets.
 */
#include "widgets/ApplicationLook.h"
#include "widgets/ArrowPixmapProvider.h"
#include "widgets/ClickableLabel.h"
#include "widgets/DownArrowLabel.h"
#include "widgets/DropShadowLabel.h"
#include "widgets/ShrinkableDropShadowLabel.h"
#include "widgets/ShrinkableLabel.h"
#include "widgets/VisibilityToggler.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Long enough to be cut at 110 or 150 pixels, and it starts with "Str" and ends with "ato", so the
// right, middle and left elide modes can be told apart by what they keep.
const QString kLongName = QStringLiteral("Strings Section Left Hand Legato");

// Both sides of every pixel comparison pass through here: QImage equality also compares formats,
// so a grab and a reference image with equal pixels but different formats would still differ.
QImage imageOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// What a shadowed label must look like, painted independently: the window
// colour, then the shadow at (+1, +2), then the text at x = 0 on the baseline
// ascent + (height - lineSpacing) / 2.
QImage expectedShadowedText(const QSize& size, const QFont& font, const QString& text,
                            const QColor& window, const QColor& textColor, const QColor& shadow)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(window);
    const QFontMetrics fm(font);
    // The text is centred vertically. With ascent 12 and line spacing 15 in a 31-pixel-high label,
    // the baseline is 12 + (31 - 15) / 2 = 20, so the shadow is drawn at y 22 and the text at y
    // 20; an odd leftover is rounded down.
    const int baseline = fm.ascent() + (size.height() - fm.lineSpacing()) / 2;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // An invalid colour, as the light-palette row gives, means no shadow is painted at all, so the
    // reference holds only the text.
    if (shadow.isValid()) {
        painter.setPen(shadow);
        painter.drawText(1, baseline + 2, text);
    }
    painter.setPen(textColor);
    painter.drawText(0, baseline, text);
    return image;
}

// The default palette with a white window and dark grey text in every colour group, so the label
// paints the same whether active, inactive or disabled; the row using it expects no shadow.
QPalette lightPalette()
{
    QPalette palette = getDefaultPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        palette.setColor(group, QPalette::WindowText, QColor(40, 40, 40));
    }
    return palette;
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }

    // Each row gives the palette to set and the window, text and shadow colours expected for it.
    // The colours are written out, not read from the palette, so a change to the look's colours
    // fails here.
    void dropShadow_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("shadow");
        QTest::newRow("default") << getDefaultPalette() << QColor(41, 41, 41)
                                 << QColor(185, 185, 185) << QColor(20, 20, 20);
        QTest::newRow("activated") << getActivatedPalette() << QColor(58, 74, 93)
                                   << QColor(198, 198, 198) << QColor(29, 37, 46);
        QTest::newRow("dark text on light window: no shadow")
            << lightPalette() << QColor(Qt::white) << QColor(40, 40, 40) << QColor();
    }

    void dropShadow()
    {
        QFETCH(QPalette, palette);
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        QFETCH(QColor, shadow);
        // Both label classes paint a shadow, so the same comparison runs on each.
        for (bool shrinkable : {false, true}) {
            std::unique_ptr<QLabel> label;
            if (shrinkable) {
                auto* l = new ShrinkableDropShadowLabel;
                l->setText("Hg Lead");
                label.reset(l);
            } else {
                label.reset(new DropShadowLabel);
                label->setText("Hg Lead");
            }
            label->setPalette(palette);
            label->setFont(getTitleFont());
            // The fixed 120 by 31 size makes the grab and the reference the same size and fixes
            // the vertical centring the reference computes.
            label->setFixedSize(120, 31);
            const QImage got = imageOf(label->grab());
            const QImage want =
                expectedShadowedText(label->size(), label->font(), "Hg Lead", window, text, shadow);
            QCOMPARE(got, want);
        }
    }

    void shadowAddsToTheSizeHints()
    {
        DropShadowLabel shadowed;
        QLabel plain;
        shadowed.setText("Patch 1");
        plain.setText("Patch 1");
        // The shadow sits one pixel right and two down, and each shadowed label adds exactly that
        // to the hint of its unshadowed counterpart.
        QCOMPARE(shadowed.sizeHint(), plain.sizeHint() + QSize(1, 2));

        ShrinkableDropShadowLabel shrinkShadowed;
        ShrinkableLabel shrink;
        shrinkShadowed.setText(kLongName);
        shrink.setText(kLongName);
        QCOMPARE(shrinkShadowed.sizeHint(), shrink.sizeHint() + QSize(1, 2));
        // Room for the whole text, even while the label shows less of it.
        QCOMPARE(shrink.sizeHint().width(),
                 shrink.fontMetrics().boundingRect(kLongName).width() + 1);
    }

    // Names are shown as typed: markup in a name is not rendered.
    void namesArePlainText()
    {
        DropShadowLabel shadowed;
        ShrinkableLabel shrink;
        shadowed.setText("<b>Lead</b>");
        shrink.setText("<b>Lead</b>");
        shrink.resize(400, 20);
        QCOMPARE(shrink.text(), QString("<b>Lead</b>"));
        // The literal width includes the tags. Rendered as rich text only "Lead" would show and
        // the hint would be narrower, so both hints reaching this width show the markup is kept as
        // text.
        const int literalWidth = shadowed.fontMetrics().horizontalAdvance("<b>Lead</b>");
        QVERIFY(shadowed.sizeHint().width() >= literalWidth);
        QVERIFY(shrink.sizeHint().width() >= literalWidth);
    }

    void eliding_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("right") << int(Qt::ElideRight);
        QTest::newRow("middle") << int(Qt::ElideMiddle);
        QTest::newRow("left") << int(Qt::ElideLeft);
    }

    void eliding()
    {
        QFETCH(int, mode);
        ShrinkableLabel label;
        label.setTextElideMode(Qt::TextElideMode(mode));
        label.setText(kLongName);
        label.resize(1000, 20);
        label.show(); // a hidden widget gets its resize events only when shown
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // At 1000 pixels the whole name fits, so the text is untouched and no tool tip is set.
        QCOMPARE(label.text(), kLongName);
        QCOMPARE(label.toolTip(), QString());

        // At 110 pixels the name no longer fits. The shown text must hold the ellipsis character
        // (U+2026) and fit the width, and the tool tip must hold the full name.
        label.resize(110, 20);
        const QString shown = label.text();
        QVERIFY(shown != kLongName);
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= 110);
        QCOMPARE(label.toolTip(), kLongName);
        // Right and middle eliding keep the start of the name, while left and middle keep its end;
        // middle is checked at both ends.
        if (mode != Qt::ElideLeft)
            QVERIFY(shown.startsWith("Str"));
        if (mode != Qt::ElideRight)
            QVERIFY(shown.endsWith("ato"));

        // Widening the label again gives back the full text and clears the tip, so eliding is
        // undone and not one-way.
        label.resize(1000, 20);
        QCOMPARE(label.text(), kLongName);
        QCOMPARE(label.toolTip(), QString());
    }

    void ownerToolTipIsReplacedOnTheNextElide()
    {
        ShrinkableLabel label;
        label.setText("Short");
        label.resize(200, 20);
        // The tip set by hand does not outlive the next setText: the new text fits in 200 pixels,
        // so the label leaves the tool tip empty.
        label.setToolTip("owner's tip");
        label.setText("Short too");
        QCOMPARE(label.toolTip(), QString());
    }

    // Regression: a label's minimum size used to be its whole text, so inside
    // a layout it never elided and pushed its window wider instead.
    void elidesInsideANarrowLayout()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* label = new ShrinkableDropShadowLabel;
        label->setTextElideMode(Qt::ElideMiddle);
        label->setText(kLongName);
        layout->addWidget(label);
        const int full = label->fontMetrics().horizontalAdvance(kLongName);
        // The window's minimum width must be under half the text's width, which shows the label
        // does not ask for its whole text as its minimum.
        QVERIFY(window.minimumSizeHint().width() < full / 2);
        window.resize(120, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(label->width() < full);
        QVERIFY(label->text().contains(QChar(0x2026)));
        QCOMPARE(label->toolTip(), kLongName);
    }

    // A larger italic font on an already elided label must elide again against the new metrics, so
    // the shown text still fits 150 pixels measured in that font.
    void fontChangeReElides()
    {
        ShrinkableLabel label;
        label.setText(kLongName);
        label.resize(150, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QFont big = getTitleFont();
        big.setItalic(true);
        label.setFont(big);
        QVERIFY(QFontMetrics(big).horizontalAdvance(label.text()) <= 150);
        QCOMPARE(label.toolTip(), kLongName);
    }

    void clickableLabel_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        // The shift column tells whether the press counts as a shift-click: only Shift alone, with
        // either button, does. Shift with Ctrl or Alt, and Alt alone, give a plain click.
        QTest::addColumn<bool>("shift");
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << false;
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << false;
        QTest::newRow("shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << true;
        QTest::newRow("shift, right button")
            << int(Qt::RightButton) << int(Qt::ShiftModifier) << true;
        QTest::newRow("shift+ctrl")
            << int(Qt::LeftButton) << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
        QTest::newRow("shift+alt")
            << int(Qt::LeftButton) << int(Qt::ShiftModifier | Qt::AltModifier) << false;
        QTest::newRow("alt") << int(Qt::LeftButton) << int(Qt::AltModifier) << false;
    }

    void clickableLabel()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, shift);
        ClickableLabel label;
        label.resize(40, 20);
        QSignalSpy clicked(&label, &ClickableLabel::clicked);
        QSignalSpy shiftClicked(&label, &ClickableLabel::shiftClicked);
        // The press is sent straight to the label, so whether the label accepted it can be read
        // from the event afterwards; each press gives exactly one of the two signals.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                          Qt::MouseButton(button), Qt::MouseButton(button),
                          Qt::KeyboardModifiers(modifiers));
        QApplication::sendEvent(&label, &press);
        QVERIFY(press.isAccepted());
        QCOMPARE(clicked.count(), shift ? 0 : 1);
        QCOMPARE(shiftClicked.count(), shift ? 1 : 0);
    }

    void visibilityToggler()
    {
        ArrowPixmapProvider* arrows = ArrowPixmapProvider::GetInstance();
        VisibilityToggler toggler;
        QVERIFY(toggler.isOpen());
        QCOMPARE(toggler.size(), QSize(13, 12));
        QCOMPARE(toggler.toolTip(), QString("Collapse"));
        // Pixmaps are turned into images to compare, as QPixmap has no equality operator.
        QCOMPARE(imageOf(toggler.pixmap()), imageOf(*arrows->getLittleDownArrowPixmap()));

        // The toggler starts open with the down arrow and a "Collapse" tip. A press flips the
        // state and emits openChangedTo before clicked, or before shiftClicked when Shift is held,
        // and swaps the arrow and the tip.
        QStringList events;
        connect(&toggler, &VisibilityToggler::openChangedTo,
                [&](bool open) { events << QString("open %1").arg(open); });
        connect(&toggler, &VisibilityToggler::clicked,
                [&](bool open) { events << QString("clicked %1").arg(open); });
        connect(&toggler, &VisibilityToggler::shiftClicked,
                [&](bool open) { events << QString("shift %1").arg(open); });

        QTest::mousePress(&toggler, Qt::LeftButton);
        QCOMPARE(events, QStringList({"open 0", "clicked 0"}));
        QVERIFY(!toggler.isOpen());
        QCOMPARE(toggler.toolTip(), QString("Expand"));
        QCOMPARE(imageOf(toggler.pixmap()), imageOf(*arrows->getLittleRightArrowPixmap()));

        events.clear();
        // Setting the state the toggler already has emits nothing.
        toggler.setOpen(false);
        QVERIFY(events.isEmpty());

        QTest::mousePress(&toggler, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(events, QStringList({"open 1", "shift 1"}));
        QCOMPARE(toggler.toolTip(), QString("Collapse"));

        events.clear();
        toggler.setOpen(false);
        QCOMPARE(events, QStringList({"open 0"})); // never clicked from setOpen
    }

    void downArrowLabel()
    {
        DownArrowLabel label;
        QCOMPARE(label.size(), QSize(13, 12));
        // Equal minimum and maximum sizes show the label is fixed at 13 by 12, the same size as
        // the toggler.
        QCOMPARE(label.minimumSize(), label.maximumSize());
        QCOMPARE(imageOf(label.pixmap()),
                 imageOf(*ArrowPixmapProvider::GetInstance()->getLittleDownArrowPixmap()));
    }
};

QTEST_MAIN(TestLabels)
#include "test_labels.moc"
