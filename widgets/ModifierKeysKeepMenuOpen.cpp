/*
 * One filter object is created per install() call and parented to the top menu, then installed on
 * that menu and, recursively, on each sub-menu it holds at that moment. The filter consumes each
 * key press and release whose key is a modifier, so the menus never see it, and passes every other
 * event through.
 */
#include "widgets/ModifierKeysKeepMenuOpen.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

ModifierKeysKeepMenuOpen::ModifierKeysKeepMenuOpen(QObject* parent) : QObject(parent) {}

void ModifierKeysKeepMenuOpen::install(QMenu* menu)
{
    if (menu) {
        (new ModifierKeysKeepMenuOpen(menu))->_installOn(menu);
    }
}

void ModifierKeysKeepMenuOpen::_installOn(QMenu* menu)
{
    menu->installEventFilter(this);
    for (QAction* action : menu->actions()) {
        if (QMenu* subMenu = action->menu()) {
            _installOn(subMenu);
        }
    }
}

bool ModifierKeysKeepMenuOpen::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        // Consumed here, so the menu's own handling of Alt never runs and the menu stays open.
        return true;
    default:
        return false;
    }
}
