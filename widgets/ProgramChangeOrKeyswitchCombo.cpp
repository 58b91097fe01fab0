/*
 * Two fixed items at height 21: index 0 keyswitch, index 1 program change.
 */
#include "widgets/ProgramChangeOrKeyswitchCombo.h"

ProgramChangeOrKeyswitchCombo::ProgramChangeOrKeyswitchCombo(QWidget* parent)
    : NoWheelComboBox(parent)
{
    setFixedHeight(21);
    addItem(QStringLiteral("Key"));
    addItem(QStringLiteral("PC#"));
}
