/*
 * Only the size hints and painting are overridden; eliding, tool tips and setText remain
 * ShrinkableLabel's.
 */
#pragma once

#include "widgets/ShrinkableLabel.h"

// A ShrinkableLabel painted like DropShadowLabel.
class ShrinkableDropShadowLabel : public ShrinkableLabel
{
    Q_OBJECT

public:
    explicit ShrinkableDropShadowLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
