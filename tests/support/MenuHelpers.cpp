/*
 * Looks up menu entries by exact text, either on one level or recursively, and drives pop-up menus
 * that the code under test runs with a blocking exec(). The action on the menu runs from inside
 * that menu's own event loop. chooseFirstEntryOfNextMenu hands whenShown a lookup of the active
 * pop-up and an action for it. runContextMenuAt blocks in sendEvent until the menu's loop ends, so
 * its single-shot timer has to fire from within that loop.
 */
#include "support/MenuHelpers.h"

#include "support/WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QAction* menuEntryAtAnyDepth(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (QMenu* sub = action->menu()) {
            if (QAction* inner = menuEntryAtAnyDepth(sub, text)) {
                return inner;
            }
        }
    }
    return nullptr;
}

QStringList visibleEntryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible()) {
            texts << action->text();
        }
    }
    return texts;
}

void chooseFirstEntryOfNextMenu(QString* entryText)
{
    whenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
              [entryText](QWidget* shown) {
                  auto* menu = static_cast<QMenu*>(shown);
                  *entryText =
                      menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
                  // The text is read before the key presses, since Return ends the menu's exec().
                  QTest::keyClick(menu, Qt::Key_Down);
                  QTest::keyClick(menu, Qt::Key_Return);
              });
}

QString runContextMenuAt(QWidget* widget, QPoint pos, const std::function<void(QMenu*)>& act)
{
    QString popupKind;
    // Owned here: when no pop-up opens, the event returns at once and the
    // timer must not outlive what it writes to.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        popupKind = popup ? QString::fromLatin1(popup->metaObject()->className()) : QString();
        // The menu may go with its owner while act runs.
        QPointer<QMenu> menu = qobject_cast<QMenu*>(popup);
        if (!menu) {
            return;
        }
        act(menu);
        // Checked again, because act may have closed the menu or deleted it along with its owner.
        if (menu) {
            menu->close();
        }
    });
    // When the widget opens no pop-up, sendEvent returns at once and the timer is destroyed
    // unfired with this frame. Otherwise, 50 ms later it fires inside the menu's exec().
    timer.start(50);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return popupKind;
}
