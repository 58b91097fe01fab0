#pragma once

#include <QComboBox>

// A combo box that leaves the mouse wheel to the scroll area around it, so
// scrolling a long view never changes a setting by accident.
class NoWheelComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit NoWheelComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
