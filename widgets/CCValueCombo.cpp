/*
 * A fixed-height combo of the strings 0..127, so each item's index equals its value.
 */
#include "widgets/CCValueCombo.h"

CCValueCombo::CCValueCombo(QWidget* parent) : NoWheelComboBox(parent)
{
    setFixedHeight(21);
    for (int value = 0; value < 128; ++value) {
        addItem(QString::number(value));
    }
}
