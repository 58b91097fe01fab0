#include "widgets/MenuButton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

MenuButton::MenuButton(QWidget* parent) : QPushButton(parent)
{
    setDefault(false);
    setAutoDefault(false);
}

void MenuButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // The owner runs its menu in here; the item this button belongs to, and
    // the button with it, may be removed while that menu is open.
    const QPointer<MenuButton> self(this);
    emit menuRequested();
    if (!self) {
        return;
    }
    // A modal menu swallows the real release; this one, handled after the
    // menu has closed, brings the button back up.
    QCoreApplication::postEvent(
        this, new QMouseEvent(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                              event->globalPosition(), event->button(),
                              event->buttons() & ~event->button(), event->modifiers()));
}
