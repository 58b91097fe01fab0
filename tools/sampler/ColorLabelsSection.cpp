/*
 * Builds the sampler section for colour labels: a picture of the label menu, four 50 px swatches
 * in the registry's colours at indexes 0, 3, 6 and 9, and a 16 px swatch enlarged four times.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/ColorChoiceMenu.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/ColorSwatchFrame.h"

#include <QGridLayout>
#include <QLabel>

namespace {

ColorSwatchFrame* swatch(const QColor& color, int side)
{
    auto* frame = new ColorSwatchFrame(color);
    frame->setFixedSize(side, side);
    return frame;
}

// A pop-up menu cannot sit in the window; show what it paints instead.
QLabel* menuPicture()
{
    // The menu lives on the stack only long enough to be laid out by adjustSize and grabbed at
    // that size; the label keeps the pixmap after the menu is destroyed.
    ColorChoiceMenu menu;
    menu.adjustSize();
    auto* picture = new QLabel;
    picture->setPixmap(menu.grab());
    return picture;
}

} // namespace

QWidget* buildColorLabelsSection()
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();

    SamplerKit::addRow(grid, "label menu", menuPicture());
    SamplerKit::addRow(grid, "swatches 50x50:\nlabel 0, 3, 6, 9",
                       SamplerKit::row({swatch(registry->getColorOfChoiceAtIndex(0), 50),
                                        swatch(registry->getColorOfChoiceAtIndex(3), 50),
                                        swatch(registry->getColorOfChoiceAtIndex(6), 50),
                                        swatch(registry->getColorOfChoiceAtIndex(9), 50)}));
    // The 16 x 16 grab magnified 4 times shows as 64 x 64, making single-pixel edges of the small
    // swatch visible.
    SamplerKit::addRow(grid, "small 16x16, 4x",
                       SamplerKit::magnified(swatch(QColor(255, 128, 64), 16)->grab(), 4));
    return widget;
}
