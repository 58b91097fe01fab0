#pragma once

#include "widgets/MenuButton.h"

class DownArrowLabel;
class QHBoxLayout;
class ShrinkableLabel;

// A menu button 21 px high showing a text elided in the middle, with the
// little down arrow at its right.
class ShrinkableTextMenuButton : public MenuButton
{
    Q_OBJECT

public:
    explicit ShrinkableTextMenuButton(QWidget* parent = nullptr);

    void setDisplayText(const QString& text);

private:
    QHBoxLayout* _layout = nullptr;
    ShrinkableLabel* _label = nullptr;
    DownArrowLabel* _arrow = nullptr;
};
