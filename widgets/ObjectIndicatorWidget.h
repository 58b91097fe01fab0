#pragma once

#include <QPushButton>

// An icon button that doubles as a drag handle: presses, moves and releases
// also reach the parent (which drags the item), and a release after a move
// is no click.
class ObjectIndicatorWidget : public QPushButton
{
    Q_OBJECT

public:
    explicit ObjectIndicatorWidget(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool _moved = false;
};
