/*
 * Turns each of the four arrow key presses into its own signal and accepts the event, so the
 * scroll area never scrolls on them; any other key goes to QScrollArea's default handling.
 */
#include "setupview/ArrowKeyPressSignalingScrollArea.h"

#include <QKeyEvent>

ArrowKeyPressSignalingScrollArea::ArrowKeyPressSignalingScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
}

void ArrowKeyPressSignalingScrollArea::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        emit upArrowKeyPressed();
        break;
    case Qt::Key_Down:
        emit downArrowKeyPressed();
        break;
    case Qt::Key_Left:
        emit leftArrowKeyPressed();
        break;
    case Qt::Key_Right:
        emit rightArrowKeyPressed();
        break;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
