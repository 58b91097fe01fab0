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
};
