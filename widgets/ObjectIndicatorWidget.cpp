/*
 * Ignores presses and moves after handling them, so they propagate to the parent too; a release
 * after any move only raises the button.
 */
#include "widgets/ObjectIndicatorWidget.h"

#include <QMouseEvent>

ObjectIndicatorWidget::ObjectIndicatorWidget(QWidget* parent) : QPushButton(parent)
{
    setDefault(false);
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setMinimumWidth(1);
}

void ObjectIndicatorWidget::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    event->ignore(); // the parent may start a drag from here
    _moved = false;
}

void ObjectIndicatorWidget::mouseMoveEvent(QMouseEvent* event)
{
    _moved = true;
    event->ignore();
}

void ObjectIndicatorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (_moved) {
        // Lifts the button that the press pushed down, skipping QPushButton's release handling,
        // which would emit clicked().
        setDown(false);
        _moved = false;
        event->ignore();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}
