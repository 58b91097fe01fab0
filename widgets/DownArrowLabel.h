#pragma once

#include <QLabel>
#include <QPixmap>

// A fixed-size label showing the little down arrow (drop-down hint).
class DownArrowLabel : public QLabel
{
public:
    explicit DownArrowLabel(QWidget* parent = nullptr);

private:
    QPixmap _arrowPixmap;
};
