/*
 * Ignores wheel events so they propagate to the parent widget.
 */
#include "widgets/NoWheelComboBox.h"

#include <QWheelEvent>

NoWheelComboBox::NoWheelComboBox(QWidget* parent) : QComboBox(parent) {}

void NoWheelComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
