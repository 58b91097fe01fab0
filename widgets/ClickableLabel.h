#pragma once

#include <QLabel>

// A label that reports presses of any mouse button: shiftClicked() when the
// modifiers are exactly Shift, clicked() otherwise.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();
    void shiftClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
