#pragma once

#include <QSlider>

// A vertical slider that reports only what the user does with its handle:
// userMovedSliderTo() fires for each position of a drag, never for values
// set by code, keys, the wheel or a page step.
class MIDIControlSlider : public QSlider
{
    Q_OBJECT

public:
    MIDIControlSlider(int min, int max, QWidget* parent = nullptr);

signals:
    void userMovedSliderTo(int newValue);

protected:
    // Moves the slider for its owner (an echo of what the input received, a
    // refresh). Never reported as a user move: QSlider reports any value
    // change as a move while the handle is held.
    void _setValueFromOwner(int value);

private:
    bool settingValueFromOwner = false;
};
