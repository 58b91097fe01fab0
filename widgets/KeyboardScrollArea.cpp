/*
 * Scrolls the keyboard only sideways, and gets or sets that horizontal position for the panel.
 */
#include "widgets/KeyboardScrollArea.h"

#include <QScrollBar>
#include <QWheelEvent>

KeyboardScrollArea::KeyboardScrollArea(QWidget* parent) : QScrollArea(parent) {}

void KeyboardScrollArea::setHorizontalScrollAmount(int amount)
{
    horizontalScrollBar()->setValue(amount);
}

int KeyboardScrollArea::getHorizontalScrollAmount() const
{
    return horizontalScrollBar()->value();
}

void KeyboardScrollArea::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // The vertical wheel movement is used when there is one, else the horizontal, so a tilt wheel
    // scrolls too.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    QScrollBar* bar = horizontalScrollBar();
    // Integer division truncates toward zero: a usual notch of 120 is 15 px.
    bar->setValue(bar->value() - delta / 8);
    event->accept();
}
