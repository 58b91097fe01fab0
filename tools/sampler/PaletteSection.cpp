/*
 * Builds a table of colour swatches: one row per colour role, and three columns for each of four
 * application palettes. The three columns hold the active, inactive and disabled groups. The
 * header takes grid rows 0 and 1 and role names sit in column 0. Swatch columns run from 1 in
 * palette order, three per palette. Each swatch shows its colour over the window grey inside a
 * black border, with the exact channel values and alpha in its tool tip.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/ApplicationLook.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

struct NamedRole
{
    const char* name;
    QPalette::ColorRole role;
};

// Rows appear in this order, so adding an entry adds a row.
const NamedRole kRoles[] = {
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},
    {"PlaceholderText", QPalette::PlaceholderText},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"BrightText", QPalette::BrightText},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
};

QLabel* swatch(const QColor& color)
{
    // An 18×13 black pixmap; the inner 16×11 fill from (1,1) leaves a one-pixel black border on
    // every side.
    QPixmap pixmap(18, 13);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.fillRect(1, 1, 16, 11, QColor(41, 41, 41)); // half-transparent roles show on Window
    // The colour is painted over the grey, so a colour with alpha 0 shows just the grey and a
    // half-transparent one a blend of both.
    painter.fillRect(1, 1, 16, 11, color);
    painter.end();
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    label->setToolTip(QStringLiteral("%1, %2, %3 (alpha %4)")
                          .arg(color.red())
                          .arg(color.green())
                          .arg(color.blue())
                          .arg(color.alpha()));
    return label;
}

} // namespace

QWidget* buildPaletteSection()
{
    const struct
    {
        const char* name;
        QPalette palette;
    } palettes[] = {{"default", getDefaultPalette()},
                    {"activated", getActivatedPalette()},
                    {"hover", getHoverPalette()},
                    {"muted", getMuteButtonMutedPalette()}};
    const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Inactive,
                                           QPalette::Disabled};

    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    // Each palette's header starts at 1 + 3 × its position, so the fourth, muted, starts at column
    // 10 and spans 10 to 12.
    int column = 1;
    for (const auto& p : palettes) {
        grid->addWidget(SamplerKit::caption(QString::fromLatin1(p.name)), 0, column, 1, 3,
                        Qt::AlignHCenter);
        grid->addWidget(SamplerKit::caption("A  I  D"), 1, column, 1, 3, Qt::AlignHCenter);
        column += 3;
    }
    // Role rows start at row 2, below the palette names and the A I D headers.
    int row = 2;
    for (const NamedRole& r : kRoles) {
        grid->addWidget(SamplerKit::caption(QString::fromLatin1(r.name)), row, 0, Qt::AlignRight);
        int col = 1;
        for (const auto& p : palettes) {
            for (QPalette::ColorGroup group : groups) {
                // col advances once per group inside each palette, so the muted palette's disabled
                // group lands at 1 + 3 × 3 + 2 = 12, under its header.
                grid->addWidget(swatch(p.palette.color(group, r.role)), row, col++);
            }
        }
        ++row;
    }
    return widget;
}
