/*
 * Items labelled 1..128 at fixed height 21: index 0 reads 1, index 127 reads 128.
 */
#include "widgets/ProgramChangeSelectorCombo.h"

ProgramChangeSelectorCombo::ProgramChangeSelectorCombo(QWidget* parent) : NoWheelComboBox(parent)
{
    setFixedHeight(21);
    for (int program = 0; program < 128; ++program) {
        addItem(QString::number(program + 1));
    }
}
