#pragma once

#include "widgets/NoWheelComboBox.h"

// The 128 controller values: item i reads i.
class CCValueCombo : public NoWheelComboBox
{
    Q_OBJECT

public:
    explicit CCValueCombo(QWidget* parent = nullptr);
};
