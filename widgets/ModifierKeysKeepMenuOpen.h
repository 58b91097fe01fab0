#pragma once

#include <QObject>

class QMenu;

// Keeps a menu and its sub-menus open while modifier keys go down and up in
// them. The modifiers held when an entry is chosen ask for its bulk variants
// (Alt: this one and the later ones), so the player may press them with the
// menu already open; but a Qt menu closes as soon as Alt goes down in it (its
// menu-bar handling of Alt).
//
// GUI thread only.
class ModifierKeysKeepMenuOpen : public QObject
{
public:
    // On the menu and every sub-menu it holds now; the filter goes with the
    // menu.
    static void install(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ModifierKeysKeepMenuOpen(QObject* parent);

    void _installOn(QMenu* menu);
};
