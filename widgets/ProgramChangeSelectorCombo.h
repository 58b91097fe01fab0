#pragma once

#include "widgets/NoWheelComboBox.h"

// The 128 programs as musicians count them: item i reads i + 1.
class ProgramChangeSelectorCombo : public NoWheelComboBox
{
    Q_OBJECT

public:
    explicit ProgramChangeSelectorCombo(QWidget* parent = nullptr);
};
