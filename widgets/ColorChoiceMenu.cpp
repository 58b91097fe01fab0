/*
 * Fills the menu from the registry once, at construction, and turns QMenu's single triggered
 * signal into its own selection signals.
 */
#include "widgets/ColorChoiceMenu.h"

#include "widgets/ColorChoice.h"
#include "widgets/ColorChoiceAction.h"
#include "widgets/ColorChoiceRegistry.h"

ColorChoiceMenu::ColorChoiceMenu(QWidget* parent) : QMenu(parent)
{
    _buildMenu();
    connect(this, &QMenu::triggered, this, &ColorChoiceMenu::_actionTriggeredSLOT);
}

void ColorChoiceMenu::_buildMenu()
{
    // clear() drops any earlier actions. The new actions are parented to the menu, so they are
    // deleted with it.
    clear();
    noColorAction = new QAction(QStringLiteral("No Color"), this);
    addAction(noColorAction);
    addSeparator();
    ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();
    for (int i = 0; i < registry->getNumRegisteredColors(); ++i) {
        addAction(new ColorChoiceAction(registry->getColorChoiceAtIndex(i), this));
    }
}

void ColorChoiceMenu::_actionTriggeredSLOT(QAction* action)
{
    if (action == noColorAction) {
        emit noColorSelected();
        return;
    }
    // Any action that is neither No Color nor a ColorChoiceAction fails the cast and is ignored.
    auto* choiceAction = qobject_cast<ColorChoiceAction*>(action);
    if (!choiceAction) {
        return;
    }
    ColorChoice* choice = choiceAction->getColorChoice();
    // Both forms go out: the pointer for a receiver that follows the label itself, and the colour
    // and name as values at the moment of the click.
    emit colorChoiceSelected(choice);
    emit colorSelected(choice->getColor(), choice->getName());
}
