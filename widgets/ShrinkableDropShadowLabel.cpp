/*
 * Keeps ShrinkableLabel's eliding and tool tips but paints through DropShadowLabel's shared
 * painter, and enlarges both size hints by 1 px in width and 2 px in height.
 */
#include "widgets/ShrinkableDropShadowLabel.h"

#include "widgets/DropShadowLabel.h"

ShrinkableDropShadowLabel::ShrinkableDropShadowLabel(QWidget* parent) : ShrinkableLabel(parent) {}

QSize ShrinkableDropShadowLabel::sizeHint() const
{
    const QSize base = ShrinkableLabel::sizeHint();
    return QSize(base.width() + 1, base.height() + 2);
}

QSize ShrinkableDropShadowLabel::minimumSizeHint() const
{
    const QSize base = ShrinkableLabel::minimumSizeHint();
    return QSize(base.width() + 1, base.height() + 2);
}

void ShrinkableDropShadowLabel::paintEvent(QPaintEvent* /*event*/)
{
    // text() is QLabel's text, the elided string that ShrinkableLabel set.
    DropShadowLabel::paintTextWithDropShadow(this, text());
}
