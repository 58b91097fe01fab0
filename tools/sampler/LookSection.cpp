/*
 * Builds rows showing the application's fonts, its little arrow pixmaps at 1x and 3x, and check
 * boxes. The check boxes appear in each check state, when normal, hovered and disabled. The
 * check-box rows come from one table of hover and enabled flags, each combined with Off, On and
 * Partial. The indicator samples skip the widget entirely. They ask the current style to draw the
 * check-box primitive into a small pixmap, so its single pixels can be seen at four times size.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/ApplicationLook.h"
#include "widgets/ArrowPixmapProvider.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

QLabel* fontSample(const QString& text, QFont font, bool bold = false)
{
    // The font arrives by value, so bolding it leaves the caller's font untouched.
    font.setBold(bold);
    auto* label = new QLabel(text);
    label->setFont(font);
    return label;
}

// The check-box primitive itself, painted on the window colour and magnified.
QLabel* indicator(QStyle::State state, QPalette::ColorGroup group)
{
    // The 13×13 indicator rect sits one pixel in from each edge of this 15×15 pixmap. At factor 4
    // the picture is 60×60, with a 4-pixel band of window colour around the indicator.
    QPixmap pixmap(15, 15);
    pixmap.fill(QColor(41, 41, 41));
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 13, 13);
    option.state = state;
    option.palette = getDefaultPalette();
    // The style reads the palette's current colour group, so the group chosen here decides between
    // active and disabled colours, apart from the state flags.
    option.palette.setCurrentColorGroup(group);
    QPainter painter(&pixmap);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    // The painter is ended before the pixmap is scaled, so the drawing is complete when magnified
    // copies it.
    painter.end();
    return SamplerKit::magnified(pixmap, 4);
}

QCheckBox* checkBox(const QString& text, Qt::CheckState state, bool hovered, bool enabled)
{
    auto* box = new QCheckBox(text);
    // Only the Partial box is made tristate; the Off and On boxes stay two-state.
    box->setTristate(state == Qt::PartiallyChecked);
    box->setCheckState(state);
    box->setEnabled(enabled);
    if (hovered) {
        box->setAttribute(Qt::WA_UnderMouse); // paint as if the pointer were over it
    }
    return box;
}

} // namespace

QWidget* buildLookSection()
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);

    SamplerKit::addRow(grid, "fonts",
                       SamplerKit::row({fontSample("Default 12", getDefaultFont()),
                                        fontSample("Title 14 bold", getTitleFont(), true),
                                        fontSample("Big 13", getBigFont()),
                                        fontSample("Small 11", getSmallFont())}));

    ArrowPixmapProvider* arrows = ArrowPixmapProvider::GetInstance();
    auto* arrowRow = new QWidget;
    auto* arrowLayout = new QHBoxLayout(arrowRow);
    arrowLayout->setContentsMargins(0, 0, 0, 0);
    for (QPixmap* arrow :
         {arrows->getLittleDownArrowPixmap(), arrows->getLittleUpArrowPixmap(),
          arrows->getLittleRightArrowPixmap(), arrows->getLittleLeftArrowPixmap()}) {
        auto* plain = new QLabel;
        plain->setPixmap(*arrow);
        arrowLayout->addWidget(plain);
    }
    // The same four arrows in the same order as the loop above, so each magnified copy appears in
    // the same position as its plain one.
    for (QPixmap* arrow :
         {arrows->getLittleDownArrowPixmap(), arrows->getLittleUpArrowPixmap(),
          arrows->getLittleRightArrowPixmap(), arrows->getLittleLeftArrowPixmap()}) {
        arrowLayout->addWidget(SamplerKit::magnified(*arrow, 3));
    }
    arrowLayout->addStretch(1);
    SamplerKit::addRow(grid, "arrows (1x, 3x)", arrowRow);

    const struct
    {
        const char* name;
        bool hovered;
        bool enabled;
    } rows[] = {{"check boxes", false, true}, {"hovered", true, true}, {"disabled", false, false}};
    // Each table entry becomes one grid row of three boxes, Off, On and Partial, all with that
    // entry's hover and enabled flags.
    for (const auto& r : rows) {
        SamplerKit::addRow(
            grid, QString::fromLatin1(r.name),
            SamplerKit::row({checkBox("Off", Qt::Unchecked, r.hovered, r.enabled),
                             checkBox("On", Qt::Checked, r.hovered, r.enabled),
                             checkBox("Partial", Qt::PartiallyChecked, r.hovered, r.enabled)}));
    }

    const QStyle::State on = QStyle::State_Enabled | QStyle::State_On;
    // Partial is drawn with State_NoChange and hover with State_MouseOver. The last sample passes
    // State_On without State_Enabled, together with the Disabled group, to get a disabled checked
    // indicator.
    SamplerKit::addRow(
        grid, "indicator 4x:\noff, on, partial,\nhover on, disabled on",
        SamplerKit::row(
            {indicator(QStyle::State_Enabled, QPalette::Active), indicator(on, QPalette::Active),
             indicator(QStyle::State_Enabled | QStyle::State_NoChange, QPalette::Active),
             indicator(on | QStyle::State_MouseOver, QPalette::Active),
             indicator(QStyle::State_On, QPalette::Disabled)}));
    return widget;
}
