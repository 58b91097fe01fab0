#include "widgets/MenuButton.h"

#include <QCoreApplication>
#include <QMouseEvent>

MenuButton::MenuButton(QWidget* parent) : QPushButton(parent)
{
    setDefault(false);
    setAutoDefault(false);
}

void MenuButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    emit menuRequested();
    // A modal menu swallows the real release; this one, handled after the
    // menu has closed, brings the button back up.
    QCoreApplication::postEvent(
        this, new QMouseEvent(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                              event->globalPosition(), event->button(),
                              event->buttons() & ~event->button(), event->modifiers()));
}
