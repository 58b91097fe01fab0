#pragma once

#include <QPushButton>

// A button that announces a press with menuRequested(), so its owner can run
// a pop-up menu while the button stays down; it pops back up afterwards.
class MenuButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget* parent = nullptr);

signals:
    void menuRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
