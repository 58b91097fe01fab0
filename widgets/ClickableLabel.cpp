/*
 * Turns every mouse press on the label into exactly one of two signals, chosen by the modifiers
 * held.
 */
#include "widgets/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->modifiers() == Qt::ShiftModifier) {
        emit shiftClicked();
    } else {
        emit clicked();
    }
    // Accepting the press keeps it from reaching the parent widget.
    event->accept();
}
