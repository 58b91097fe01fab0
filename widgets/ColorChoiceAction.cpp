/*
 * Turns a choice into an action with a solid-colour icon and a menuItemText label, and keeps the
 * choice pointer for the menu to hand back.
 */
#include "widgets/ColorChoiceAction.h"

#include "widgets/ColorChoice.h"
#include "widgets/MenuItemText.h"

#include <QIcon>
#include <QPixmap>

ColorChoiceAction::ColorChoiceAction(ColorChoice* choice, QObject* parent)
    : QAction(parent), choice(choice)
{
    QPixmap swatch(16, 16);
    swatch.fill(choice->getColor());
    setIcon(QIcon(swatch));
    setText(menuItemText(choice->getName()));
}
