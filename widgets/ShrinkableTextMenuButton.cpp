/*
 * Puts a middle-eliding ShrinkableLabel and a down arrow in a horizontal layout inside the button;
 * setDisplayText goes straight to the label.
 */
#include "widgets/ShrinkableTextMenuButton.h"

#include "widgets/DownArrowLabel.h"
#include "widgets/ShrinkableLabel.h"

#include <QHBoxLayout>

ShrinkableTextMenuButton::ShrinkableTextMenuButton(QWidget* parent) : MenuButton(parent)
{
    _layout = new QHBoxLayout;
    _layout->setContentsMargins(5, 0, 5, 0);
    _layout->setSpacing(0);
    setLayout(_layout);

    _label = new ShrinkableLabel(this);
    _label->setTextElideMode(Qt::ElideMiddle);
    // Stretch 1: the label takes all spare width, while the arrow keeps its own.
    _layout->addWidget(_label, 1, Qt::AlignVCenter);

    _arrow = new DownArrowLabel(this);
    _layout->addWidget(_arrow, 0, Qt::AlignVCenter);

    setFixedHeight(21);
}

void ShrinkableTextMenuButton::setDisplayText(const QString& text)
{
    // Called through the ShrinkableLabel type, so its non-virtual setText runs the eliding.
    _label->setText(text);
}
