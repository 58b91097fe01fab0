/*
 * Checks the look that styleTheApplication installs: its style, font and palette, the four named
 * palettes colour by colour, the fonts, the arrow pixmaps, the check-box indicator pixel by pixel,
 * menu separators, dialog outlines, slider handle geometry, the nesting cursor guards and the
 * width helpers. initTestCase styles the application once, so every later slot runs under that
 * style. Palette rows are built from tables: kDefault lists all twenty roles, and each variant
 * table lists only the roles it changes. addPaletteRows merges the two into one row per role and
 * group. Pixel tests paint or grab a widget and compare exact RGB values, so any change of colour,
 * size or offset in the style shows up here.
 */
#include "widgets/ApplicationLook.h"
#include "widgets/ArrowPixmapProvider.h"
#include "widgets/HvStyle.h"
#include "widgets/LocalBusyCursor.h"
#include "widgets/LocalNormalCursor.h"
#include "widgets/LocalWaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <functional>
#include <memory>

// QTest::addColumn and QFETCH need these enum types registered as metatypes to carry them in data
// rows.
Q_DECLARE_METATYPE(QPalette::ColorGroup)
Q_DECLARE_METATYPE(QPalette::ColorRole)

namespace {

using PaletteGetter = QPalette (*)();

// Any name other than the first three gives the muted palette, so a misspelt row name tests the
// muted palette instead of failing.
QPalette paletteNamed(const QString& name)
{
    if (name == "default")
        return getDefaultPalette();
    if (name == "activated")
        return getActivatedPalette();
    if (name == "hover")
        return getHoverPalette();
    return getMuteButtonMutedPalette();
}

// One expected colour per group for a role; QRgb keeps alpha, so rgba() comparisons also check
// transparency.
struct Expected
{
    QPalette::ColorRole role;
    QRgb active, inactive, disabled;
};

// Alpha 128 makes placeholder text the normal text grey at half opacity: 185 when enabled, 58 when
// disabled.
const QRgb kHalf185 = qRgba(185, 185, 185, 128);
const QRgb kHalf58 = qRgba(58, 58, 58, 128);

// Every role the palette rows check, with its colour in each of the three groups; Highlight is the
// only role whose inactive colour differs from its active one.
const Expected kDefault[] = {
    {QPalette::Window, qRgb(41, 41, 41), qRgb(41, 41, 41), qRgb(41, 41, 41)},
    {QPalette::WindowText, qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(71, 71, 71)},
    {QPalette::Base, qRgb(28, 28, 28), qRgb(28, 28, 28), qRgb(28, 28, 28)},
    {QPalette::AlternateBase, qRgb(38, 38, 38), qRgb(38, 38, 38), qRgb(38, 38, 38)},
    {QPalette::Text, qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(58, 58, 58)},
    {QPalette::ToolTipBase, qRgb(255, 255, 183), qRgb(255, 255, 183), qRgb(255, 255, 183)},
    {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::Button, qRgb(71, 71, 71), qRgb(71, 71, 71), qRgb(41, 41, 41)},
    {QPalette::ButtonText, qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(71, 71, 71)},
    {QPalette::BrightText, qRgb(37, 37, 37), qRgb(37, 37, 37), qRgb(37, 37, 37)},
    {QPalette::Light, qRgb(114, 114, 114), qRgb(114, 114, 114), qRgb(114, 114, 114)},
    {QPalette::Midlight, qRgb(71, 71, 71), qRgb(71, 71, 71), qRgb(71, 71, 71)},
    {QPalette::Mid, qRgb(55, 55, 55), qRgb(55, 55, 55), qRgb(55, 55, 55)},
    {QPalette::Dark, qRgb(22, 22, 22), qRgb(22, 22, 22), qRgb(22, 22, 22)},
    {QPalette::Shadow, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::Highlight, qRgb(63, 127, 202), qRgb(95, 95, 95), qRgb(33, 97, 172)},
    {QPalette::HighlightedText, qRgb(235, 235, 235), qRgb(235, 235, 235), qRgb(235, 235, 235)},
    {QPalette::Link, qRgb(59, 119, 179), qRgb(59, 119, 179), qRgb(59, 119, 179)},
    {QPalette::LinkVisited, qRgb(59, 119, 179), qRgb(59, 119, 179), qRgb(59, 119, 179)},
    {QPalette::PlaceholderText, kHalf185, kHalf185, kHalf58},
};

// Only these roles differ from the default palette in each variant.
const Expected kActivated[] = {
    {QPalette::Window, qRgb(58, 74, 93), qRgb(58, 74, 93), qRgb(58, 74, 93)},
    {QPalette::WindowText, qRgb(198, 198, 198), qRgb(198, 198, 198), qRgb(76, 76, 76)},
    {QPalette::Button, qRgb(63, 79, 98), qRgb(63, 79, 98), qRgb(63, 79, 98)},
    {QPalette::ButtonText, qRgb(198, 198, 198), qRgb(198, 198, 198), qRgb(76, 76, 76)},
    {QPalette::Base, qRgb(36, 49, 64), qRgb(36, 49, 64), qRgb(58, 74, 93)},
};
// Hover changes only the window and button backgrounds, and a disabled hover button keeps the
// hover window colour 45.
const Expected kHover[] = {
    {QPalette::Window, qRgb(45, 45, 45), qRgb(45, 45, 45), qRgb(45, 45, 45)},
    {QPalette::Button, qRgb(78, 78, 78), qRgb(78, 78, 78), qRgb(45, 45, 45)},
};
// Muted changes the button colour alone, and it is the same in all three groups.
const Expected kMuted[] = {
    {QPalette::Button, qRgb(203, 138, 50), qRgb(203, 138, 50), qRgb(203, 138, 50)},
};

// These three groups are checked; each role gets one row per group.
const QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// Anything but Active or Inactive falls to the disabled colour, which covers the third group in
// kGroups.
QRgb expectedIn(const Expected& e, QPalette::ColorGroup group)
{
    return group == QPalette::Active     ? e.active
           : group == QPalette::Inactive ? e.inactive
                                         : e.disabled;
}

// Linear search of a variant table; nullptr means the variant keeps the default colour for that
// role.
template <size_t N> const Expected* findRole(const Expected (&table)[N], QPalette::ColorRole role)
{
    for (const Expected& e : table) {
        if (e.role == role)
            return &e;
    }
    return nullptr;
}

// Yields 20 roles × 3 groups rows per palette, 60 each and 240 over the four calls in
// paletteColours_data.
template <size_t N> void addPaletteRows(const char* name, const Expected (&table)[N])
{
    // Every role of every group: listed roles take the table's colour, the
    // rest must be the default palette's.
    for (const Expected& d : kDefault) {
        const Expected* changed = findRole(table, d.role);
        // A role the variant changes takes the variant's colours; for example, hover Button
        // Disabled expects 45,45,45 rather than the default 41,41,41.
        const Expected& e = changed ? *changed : d;
        for (QPalette::ColorGroup group : kGroups) {
            // Tags use the group and role enum values as ints, so every tag is unique across
            // palettes, groups and roles.
            QTest::addRow("%s/%d/%d", name, int(group), int(d.role))
                << QString(name) << group << d.role << expectedIn(e, group);
        }
    }
}

// NoRole appears in no kDefault entry, so findRole always misses and every row keeps its default
// colour; the array exists only because the template needs a table.
const Expected kNoChanges[] = {{QPalette::NoRole, 0, 0, 0}};

// Paints the check-box indicator the way a check box would and returns the image.
QImage paintIndicator(QStyle* style, QStyle::State state, QPalette::ColorGroup group,
                      const QSize& imageSize, const QPoint& offset)
{
    // The magenta fill marks pixels the style never painted; the test expects it outside the 13 ×
    // 13 box.
    QImage image(imageSize, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 255));
    QStyleOptionButton option;
    option.rect = QRect(offset, QSize(13, 13));
    option.state = state;
    option.palette = getDefaultPalette();
    // The style reads colours from the palette's current group, so this picks which group's
    // colours the indicator is drawn in.
    option.palette.setCurrentColorGroup(group);
    QPainter painter(&image);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, nullptr);
    // Ends painting before the image is returned, so every stroke is in the returned image.
    painter.end();
    return image;
}

} // namespace

class TestApplicationLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }

    void styleTheApplicationInstallsStyleFontAndPalette()
    {
        QVERIFY(qobject_cast<HvStyle*>(QApplication::style()));
        QCOMPARE(QApplication::font().family(), QString("Arial"));
        QCOMPARE(QApplication::font().pointSize(), 12);
        QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Window),
                 QColor(41, 41, 41));
        // The getters must report exactly what was installed on the application.
        QCOMPARE(getCurrentApplicationPalette(), QApplication::palette());
        QCOMPARE(getCurrentApplicationFont(), QApplication::font());
    }

    void paletteColours_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QPalette::ColorGroup>("group");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QRgb>("rgba");
        addPaletteRows("default", kNoChanges);
        addPaletteRows("activated", kActivated);
        addPaletteRows("hover", kHover);
        addPaletteRows("muted", kMuted);
    }

    void paletteColours()
    {
        QFETCH(QString, palette);
        QFETCH(QPalette::ColorGroup, group);
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QRgb, rgba);
        // rgba() rather than rgb() also checks alpha, which matters only for the half-transparent
        // PlaceholderText rows.
        QCOMPARE(paletteNamed(palette).color(group, role).rgba(), rgba);
    }

    void paletteCopiesDoNotTouchTheCache()
    {
        // The same check runs against each of the four getters in turn.
        for (PaletteGetter getter : {&getDefaultPalette, &getActivatedPalette, &getHoverPalette,
                                     &getMuteButtonMutedPalette}) {
            QPalette first = getter();
            // A second copy keeps the original colours to compare against after first is changed.
            const QPalette untouched = first;
            first.setColor(QPalette::Active, QPalette::Window, Qt::red);
            // Changing a returned copy must leave later results unchanged. QPalette detaches on
            // write, so the getter's stored palette stays as it was.
            QCOMPARE(getter(), untouched);
        }
    }

    void fonts_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("default") << getDefaultFont() << 12;
        QTest::newRow("title") << getTitleFont() << 14;
        QTest::newRow("big") << getBigFont() << 13;
        QTest::newRow("small") << getSmallFont() << 11;
    }

    // All four fonts share family, antialiasing, weight and upright style; they differ only in
    // point size.
    void fonts()
    {
        QFETCH(QFont, font);
        QFETCH(int, pointSize);
        QCOMPARE(font.pointSize(), pointSize);
        QCOMPARE(font.family(), QString("Arial"));
        QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
    }

    void arrows_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QList<QPoint>>("pixels");
        // row(y, x1, x2) lists the pixels x1..x2 on line y, and col does the same down a column;
        // each arrow is 7 + 5 + 3 + 1 = 16 pixels.
        auto row = [](int y, int x1, int x2) {
            QList<QPoint> r;
            for (int x = x1; x <= x2; ++x)
                r << QPoint(x, y);
            return r;
        };
        auto col = [](int x, int y1, int y2) {
            QList<QPoint> r;
            for (int y = y1; y <= y2; ++y)
                r << QPoint(x, y);
            return r;
        };
        // The down arrow is widest at y 5 (x 3 to 9) and ends in its single tip pixel at (6, 8);
        // up mirrors it between y 5 and 8, and left and right are the same shapes turned.
        QTest::newRow("down") << 0 << row(5, 3, 9) + row(6, 4, 8) + row(7, 5, 7) + row(8, 6, 6);
        QTest::newRow("up") << 1 << row(8, 3, 9) + row(7, 4, 8) + row(6, 5, 7) + row(5, 6, 6);
        QTest::newRow("right") << 2 << col(5, 3, 9) + col(6, 4, 8) + col(7, 5, 7) + col(8, 6, 6);
        QTest::newRow("left") << 3 << col(8, 3, 9) + col(7, 4, 8) + col(6, 5, 7) + col(5, 6, 6);
    }

    void arrows()
    {
        QFETCH(int, which);
        QFETCH(QList<QPoint>, pixels);
        ArrowPixmapProvider* provider = ArrowPixmapProvider::GetInstance();
        QCOMPARE(ArrowPixmapProvider::GetInstance(), provider);
        // The order matches the which column: 0 down, 1 up, 2 right, 3 left.
        QPixmap* pixmaps[] = {
            provider->getLittleDownArrowPixmap(), provider->getLittleUpArrowPixmap(),
            provider->getLittleRightArrowPixmap(), provider->getLittleLeftArrowPixmap()};
        QPixmap* pixmap = pixmaps[which];
        QCOMPARE(pixmap->size(), QSize(13, 12));
        // Converting to ARGB32 makes pixel() report alpha, so the check below can require blank
        // pixels to be fully transparent.
        const QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
        const QSet<QPoint> expected(pixels.begin(), pixels.end());
        // Guards the data itself: a duplicated or missing point in the row lists would fail here
        // rather than pass silently.
        QCOMPARE(expected.size(), 16);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 13; ++x) {
                const QRgb px = image.pixel(x, y);
                if (expected.contains(QPoint(x, y))) {
                    // Arrow pixels must be exactly the text grey 185; every other pixel of the 13
                    // × 12 pixmap must have alpha 0.
                    QVERIFY2(px == qRgb(185, 185, 185),
                             qPrintable(QString("(%1,%2)").arg(x).arg(y)));
                } else {
                    QVERIFY2(qAlpha(px) == 0, qPrintable(QString("(%1,%2)").arg(x).arg(y)));
                }
            }
        }
        // Drawn once: the same pixmap on every request.
        QCOMPARE(provider->getLittleDownArrowPixmap(), pixmaps[0]);
    }

    // Each row gives a style state, a colour group, a box offset and the expected tick colour.
    void checkBoxIndicator_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QPalette::ColorGroup>("group");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QRgb>("tick"); // 0 = no tick
        const QStyle::State on = QStyle::State_Enabled | QStyle::State_On;
        const QStyle::State partial = QStyle::State_Enabled | QStyle::State_NoChange;
        // On together with NoChange must draw the full checked tick, not the partial one.
        const QStyle::State both = on | QStyle::State_NoChange;
        const QStyle::State hover = QStyle::State_MouseOver;
        const QRgb checked = qRgb(185, 185, 185);
        const QRgb partialTick = qRgb(71, 71, 71);
        const QPalette::ColorGroup active = QPalette::Active;
        for (bool hovered : {false, true}) {
            const QStyle::State h = hovered ? hover : QStyle::State_None;
            const char* tag = hovered ? "hover" : "plain";
            QTest::addRow("%s unchecked", tag)
                << int(QStyle::State_Enabled | h) << active << QPoint() << QRgb(0);
            QTest::addRow("%s checked", tag) << int(on | h) << active << QPoint() << checked;
            QTest::addRow("%s partial", tag)
                << int(partial | h) << active << QPoint() << partialTick;
            QTest::addRow("%s on+nochange", tag) << int(both | h) << active << QPoint() << checked;
        }
        // Only this row moves the box, to check that drawing follows option.rect and leaves the
        // pixels before the offset untouched.
        QTest::newRow("offset checked hover")
            << int(on | hover) << active << QPoint(5, 7) << checked;
        // Without State_Enabled and with the disabled group, the tick is drawn in grey 71 rather
        // than 185.
        QTest::newRow("disabled checked")
            << int(QStyle::State_On) << QPalette::Disabled << QPoint() << qRgb(71, 71, 71);
    }

    void checkBoxIndicator()
    {
        QFETCH(int, state);
        QFETCH(QPalette::ColorGroup, group);
        QFETCH(QPoint, offset);
        QFETCH(QRgb, tick);
        const QStyle::State s(state);
        const bool hovered = s & QStyle::State_MouseOver;
        // The image is 4 pixels wider and taller than the 13-pixel box plus offset, so a stroke
        // drawn past the box's edge would overwrite magenta and fail.
        const QSize imageSize(offset.x() + 17, offset.y() + 17);
        const QImage image = paintIndicator(QApplication::style(), s, group, imageSize, offset);

        QSet<QPoint> tickPixels;
        // Each stroke is 3 pixels tall starting at the listed y, giving 21 tick pixels; the low
        // point is at x 5, covering y 7 to 9.
        const int strokes[7][2] = {{3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
        for (const auto& st : strokes)
            for (int dy = 0; dy < 3; ++dy)
                tickPixels << QPoint(st[0], st[1] + dy);

        for (int y = 0; y < imageSize.height(); ++y) {
            for (int x = 0; x < imageSize.width(); ++x) {
                const int lx = x - offset.x();
                const int ly = y - offset.y();
                QRgb expected;
                // True on the square outline inset pixels in from the box edge; inset 1 is the
                // ring from 1 to 11.
                auto onRing = [&](int inset) {
                    const int lo = inset, hi = 12 - inset;
                    return lx >= lo && lx <= hi && ly >= lo && ly <= hi &&
                           (lx == lo || lx == hi || ly == lo || ly == hi);
                };
                // The branch order sets the precedence: outside the box, then the tick, then the
                // black outer ring, then the two hover rings, then the fill. So a tick pixel on a
                // ring shows the tick colour.
                if (lx < 0 || ly < 0 || lx > 12 || ly > 12)
                    expected = qRgb(255, 0, 255); // outside the box: untouched
                else if (tick && tickPixels.contains(QPoint(lx, ly)))
                    expected = tick;
                else if (onRing(0))
                    expected = qRgb(0, 0, 0);
                else if (hovered && onRing(1))
                    expected = QColor(63, 127, 202).darker(125).rgb();
                else if (hovered && onRing(2))
                    expected = QColor(63, 127, 202).darker(150).rgb();
                else
                    expected = hovered ? qRgb(38, 38, 38) : qRgb(28, 28, 28);
                QVERIFY2(image.pixel(x, y) == expected,
                         qPrintable(
                             QString("(%1,%2): got %3 want %4")
                                 .arg(lx)
                                 .arg(ly)
                                 .arg(QColor(image.pixel(x, y)).name(), QColor(expected).name())));
            }
        }
    }

    void checkBoxIndicatorIs13Pixels()
    {
        QStyle* style = QApplication::style();
        // The indicator must measure 13 × 13, the box size paintIndicator draws and
        // checkBoxIndicator checks.
        QCOMPARE(style->pixelMetric(QStyle::PM_IndicatorWidth), 13);
        QCOMPARE(style->pixelMetric(QStyle::PM_IndicatorHeight), 13);
    }

    // Regression: with Fusion's slider geometry but the Windows drawing, the
    // handle could not be grabbed where it was drawn.
    // Fusion's separator (23,23,23 on the 30,30,30 menu) could hardly be seen.
    void menuSeparatorStandsOutFromTheMenu()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Above"));
        QAction* separator = menu.addSeparator();
        menu.addAction(QStringLiteral("Below"));
        // Sizing to sizeHint lays the actions out, so actionGeometry returns the separator's real
        // rectangle.
        menu.resize(menu.sizeHint());
        const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect r = menu.actionGeometry(separator);
        const int x = r.center().x();
        // The separator rectangle's top row at its centre column serves as the menu background;
        // strongest is the largest grey difference down that column. It must be at least 30 grey
        // levels.
        const int background = qGray(image.pixel(x, r.top()));
        int strongest = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            strongest = qMax(strongest, qAbs(qGray(image.pixel(x, y)) - background));
        }
        QVERIFY2(strongest >= 30, qPrintable(QString::number(strongest)));
    }

    // Regression: with no window manager to frame them, a dialog or a message
    // box, drawn in the window's colour over the main window, showed no edge:
    // the "Save Current Setup" prompt seemed a blank part of the output under
    // it, and the reroute dialog's "To" seemed to touch the window beyond.
    void dialogsAreOutlined_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("dialog") << false;
        QTest::newRow("message box") << true;
    }

    void dialogsAreOutlined()
    {
        QFETCH(bool, messageBox);
        // Either way the dialog is held as a QDialog; QMessageBox derives from it.
        std::unique_ptr<QDialog> dialog;
        if (messageBox) {
            dialog = std::make_unique<QMessageBox>(
                QMessageBox::Question, QStringLiteral("Save Current Setup"),
                QStringLiteral("Save current setup before proceeding?"),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        } else {
            dialog = std::make_unique<QDialog>();
            dialog->resize(200, 100);
        }
        dialog->show();
        // Grabbing before the window is exposed could capture a dialog that is not yet laid out.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPalette palette = getDefaultPalette();
        // The outline colour is the palette's Midlight, 71 grey.
        const QRgb outline = palette.color(QPalette::Active, QPalette::Midlight).rgb();
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        // Samples the middle of each of the four edges: left, right, top and bottom.
        for (const QPoint edge : {QPoint(0, bottom / 2), QPoint(right, bottom / 2),
                                  QPoint(right / 2, 0), QPoint(right / 2, bottom)}) {
            QCOMPARE(image.pixel(edge), outline);
        }
        // Inside, the dialog is as it was.
        QCOMPARE(image.pixel(2, bottom / 2), palette.color(QPalette::Active, QPalette::Window).rgb());
    }

    void sliderHandleIsGrabbedWhereWindowsDrawsIt()
    {
        QSlider slider(Qt::Vertical);
        slider.setRange(0, 127);
        slider.setValue(64);
        slider.resize(30, 150);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));

        // A separate Windows style object is the reference; it is owned here and deleted at the
        // end of the test.
        std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
        // The option is filled in by hand as QSlider fills it for a vertical slider at value 64,
        // so both styles compute from the same input.
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = Qt::Vertical;
        option.minimum = 0;
        option.maximum = 127;
        option.sliderPosition = option.sliderValue = 64;
        option.upsideDown = true;
        option.subControls = QStyle::SC_All;
        const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option,
                                                            QStyle::SC_SliderHandle, &slider);
        QCOMPARE(handle, windows->subControlRect(QStyle::CC_Slider, &option,
                                                 QStyle::SC_SliderHandle, &slider));
        QCOMPARE(slider.style()->pixelMetric(QStyle::PM_SliderLength, &option, &slider),
                 windows->pixelMetric(QStyle::PM_SliderLength, &option, &slider));

        // Pressing at the centre of the rectangle the style reports must grab the handle;
        // isSliderDown() is true only if the press landed on it.
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, handle.center());
        QVERIFY(slider.isSliderDown());
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, handle.center());
    }

    // Each guard overrides the cursor on construction and undoes its own override on scope exit.
    // Nested guards must therefore unwind to the enclosing shape, and to no override at the end.
    void cursorGuardsNest()
    {
        QVERIFY(!QApplication::overrideCursor());
        {
            LocalWaitCursor wait;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                LocalNormalCursor normal;
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
                {
                    LocalBusyCursor busy;
                    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
                }
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            }
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    void widthHelpers()
    {
        QPushButton narrow("OK");
        QPushButton wide("A much wider button text");
        const int wideHint = wide.sizeHint().width();
        QVERIFY(narrow.sizeHint().width() < wideHint);
        // Both buttons end fixed at the wider one's size hint, minimum and maximum alike.
        fixBothWidthsToWiderOf(&narrow, &wide);
        for (QWidget* w : {static_cast<QWidget*>(&narrow), static_cast<QWidget*>(&wide)}) {
            QCOMPARE(w->minimumWidth(), wideHint);
            QCOMPARE(w->maximumWidth(), wideHint);
        }

        QPushButton a("a"), b("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), c("cc");
        const int widest = b.sizeHint().width();
        // Every widget is capped at the widest size hint in the list, here b's.
        fixAllWidthsToWidestOf({&a, &b, &c});
        for (QWidget* w :
             {static_cast<QWidget*>(&a), static_cast<QWidget*>(&b), static_cast<QWidget*>(&c)})
            QCOMPARE(w->maximumWidth(), widest);

        // An empty list must be accepted without error.
        fixAllWidthsToWidestOf({}); // nothing to do, nothing to crash

        // Plain widgets have an invalid (negative) size hint: the width starts at 0.
        QWidget p, q;
        // Plain widgets have a negative size-hint width, so the widest stays at 0 and both are
        // fixed at width 0.
        fixAllWidthsToWidestOf({&p, &q});
        QCOMPARE(p.maximumWidth(), 0);
        QCOMPARE(q.minimumWidth(), 0);
    }
};

QTEST_MAIN(TestApplicationLook)
#include "test_application_look.moc"
