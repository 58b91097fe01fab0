#ifndef PLEXWYN_TESTS_SUPPORT_MENUHELPERS_H
#define PLEXWYN_TESTS_SUPPORT_MENUHELPERS_H

// Finding the entries of menus, and acting on a pop-up menu while the code
// under test runs it with a blocking exec(). The pop-up helpers act from the
// event loop that exec() runs.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// The entry of the menu itself (not of a submenu) with exactly this text, or
// null.
QAction* menuEntry(QMenu* menu, const QString& text);

// The same, looking into the submenus too (the menu's own entries first at
// each level, depth first).
QAction* menuEntryAtAnyDepth(QMenu* menu, const QString& text);

// The texts of the menu's visible entries, separators left out.
QStringList visibleEntryTexts(QMenu* menu);

// Once the next pop-up menu is up, chooses its first entry with the keyboard
// (Down, Return) and records that entry's text.
void chooseFirstEntryOfNextMenu(QString* entryText);

// Sends the widget a context-menu event from the mouse at pos (in the
// widget's coordinates), as a right click does. When the pop-up that opens
// is a menu, act runs on it from inside its exec(); the menu is closed
// afterwards if act left it open. Returns the pop-up's class name, empty when
// none opened.
QString runContextMenuAt(QWidget* widget, QPoint pos, const std::function<void(QMenu*)>& act);

#endif // PLEXWYN_TESTS_SUPPORT_MENUHELPERS_H
