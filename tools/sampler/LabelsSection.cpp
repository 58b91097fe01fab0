/*
 * Builds rows of label samples. They cover bold title labels with drop shadows on several palettes
 * and when disabled, eliding labels, a clickable label, and visibility togglers beside a down
 * arrow. titleLabel gives every drop-shadow sample the same bold title font. lightPalette supplies
 * a light window to compare against the dark ones. Each row goes through SamplerKit::addRow, which
 * puts the caption in the grid's first column and the samples in the second.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/ApplicationLook.h"
#include "widgets/ClickableLabel.h"
#include "widgets/DownArrowLabel.h"
#include "widgets/DropShadowLabel.h"
#include "widgets/ShrinkableDropShadowLabel.h"
#include "widgets/ShrinkableLabel.h"
#include "widgets/VisibilityToggler.h"

#include <QGridLayout>

namespace {

const QString kLongName = QStringLiteral("Strings Section Left Hand Legato");

DropShadowLabel* titleLabel(const QString& text)
{
    auto* label = new DropShadowLabel;
    // The title font is held in a local copy, so making it bold here changes only this label.
    QFont font = getTitleFont();
    font.setBold(true);
    label->setFont(font);
    label->setText(text);
    return label;
}

QPalette lightPalette()
{
    QPalette palette = getDefaultPalette();
    // All three colour groups get the same two colours, so the light window stays light when the
    // window is inactive or the label disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(230, 230, 230));
        palette.setColor(group, QPalette::WindowText, QColor(30, 30, 30));
    }
    return palette;
}

} // namespace

QWidget* buildLabelsSection()
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);

    SamplerKit::addRow(
        grid, "drop shadow",
        SamplerKit::row(
            {SamplerKit::onPalette(titleLabel("Lead"), getDefaultPalette(), "default"),
             SamplerKit::onPalette(titleLabel("Active"), getActivatedPalette(), "activated"),
             SamplerKit::onPalette(titleLabel("Hover"), getHoverPalette(), "hover")}));
    SamplerKit::addRow(
        grid, "no shadow / markup",
        SamplerKit::row({SamplerKit::onPalette(titleLabel("Light window"), lightPalette(), "light"),
                         titleLabel("<b>Lead</b>")}));
    {
        auto* disabled = titleLabel("Disabled");
        disabled->setEnabled(false);
        SamplerKit::addRow(grid, "disabled", disabled);
    }

    auto* fits = new ShrinkableLabel;
    fits->setText("Fits whole");
    auto* right = new ShrinkableLabel;
    right->setText(kLongName);
    // fits has no fixed width and takes its text's room, while both long names are held at 130
    // pixels, where the right and middle elide modes show.
    right->setFixedWidth(130);
    auto* middle = new ShrinkableDropShadowLabel;
    middle->setTextElideMode(Qt::ElideMiddle);
    middle->setText(kLongName);
    middle->setFixedWidth(130);
    SamplerKit::addRow(grid, "eliding: whole,\nright, middle",
                       SamplerKit::row({fits, right, middle}));

    auto* clickable = new ClickableLabel;
    clickable->setText("Clickable label");
    SamplerKit::addRow(grid, "clickable", clickable);

    auto* open = new VisibilityToggler;
    auto* closed = new VisibilityToggler;
    // Only this toggler is closed; open and activeOpen keep the state a new toggler starts in.
    closed->setOpen(false);
    auto* activeOpen = new VisibilityToggler;
    SamplerKit::addRow(
        grid, "toggler: open, closed,\non activated; arrow",
        SamplerKit::row({open, closed,
                         SamplerKit::onPalette(activeOpen, getActivatedPalette(), "activated"),
                         new DownArrowLabel}));
    return widget;
}
