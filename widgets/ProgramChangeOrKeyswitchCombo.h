#pragma once

#include "widgets/NoWheelComboBox.h"

// Chooses between a keyswitch and a program change: "Key", "PC#".
class ProgramChangeOrKeyswitchCombo : public NoWheelComboBox
{
    Q_OBJECT

public:
    explicit ProgramChangeOrKeyswitchCombo(QWidget* parent = nullptr);
};
