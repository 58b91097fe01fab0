#pragma once

#include "widgets/ClickableLabel.h"

// The expand/collapse arrow: down and "Collapse" while open, right and
// "Expand" while closed. A click flips it and reports the new state.
// Its clicked(bool) hides ClickableLabel::clicked(); name the base signal
// explicitly when the argument-less one is wanted.
class VisibilityToggler : public ClickableLabel
{
    Q_OBJECT

public:
    explicit VisibilityToggler(QWidget* parent = nullptr);

    bool isOpen() const { return _open; }

signals:
    void clicked(bool nowOpen);
    void shiftClicked(bool nowOpen);
    void openChangedTo(bool nowOpen);

public slots:
    void setOpen(bool open);

private slots:
    void _clickedSLOT();
    void _shiftClickedSLOT();

private:
    bool _open = true;
};
