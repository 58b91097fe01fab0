/*
 * Gives a patch object's button its icon, a tool tip rebuilt from the subclass's description on
 * each hover, and a one-entry removal menu that is built on demand and run modally from the
 * context-menu event.
 */
#include "setupview/PatchObjectIndicatorWidget.h"

#include "widgets/ModifierKeysKeepMenuOpen.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPointer>

PatchObjectIndicatorWidget::PatchObjectIndicatorWidget(BaseMIDIObject* object, QWidget* parent)
    : ObjectIndicatorWidget(parent), object(object)
{
}

void PatchObjectIndicatorWidget::_setLookFrom(const QString& iconPath, const QString& whatsThis)
{
    // An empty path keeps whatever icon the button already has.
    if (!iconPath.isEmpty()) {
        setIcon(QIcon(iconPath));
    }
    setToolTip(_getDescriptionString());
    setWhatsThis(whatsThis);
}

void PatchObjectIndicatorWidget::enterEvent(QEnterEvent* event)
{
    // The description changes with the object (bypass, parameters).
    setToolTip(_getDescriptionString());
    ObjectIndicatorWidget::enterEvent(event);
}

QMenu* PatchObjectIndicatorWidget::buildContextMenu()
{
    if (!_hasParentPatch()) {
        return nullptr;
    }
    auto* menu = new QMenu(this);
    menu->addAction(QIcon(QStringLiteral(":/icons/remove_16x16.png")),
                    QStringLiteral("Remove ") + _getDescriptionString(), this,
                    &PatchObjectIndicatorWidget::_removeTriggeredSLOT);
    return menu;
}

void PatchObjectIndicatorWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // Held in a QPointer because the menu can be gone by the time exec returns; then nothing is
    // left to release.
    QPointer<QMenu> menu = buildContextMenu();
    if (!menu) {
        return;
    }
    // Shift (all) and Alt (from here on) pressed with the menu open count.
    ModifierKeysKeepMenuOpen::install(menu);
    menu->exec(event->globalPos());
    if (menu) {
        // Unparented at once and freed later, once the event that ran exec has unwound.
        menu->setParent(nullptr);
        menu->deleteLater();
    }
}
