#pragma once

#include <QScrollArea>

// The scroll area of the on-screen keyboard panel. The keyboard is far wider
// than it is high, so every wheel event, of either orientation, scrolls it
// sideways: a notch away from the player moves toward the low notes.
class KeyboardScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit KeyboardScrollArea(QWidget* parent = nullptr);

    // The horizontal scroll bar's value, in pixels.
    void setHorizontalScrollAmount(int amount);
    int getHorizontalScrollAmount() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
