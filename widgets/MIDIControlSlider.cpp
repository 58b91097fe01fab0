#include "widgets/MIDIControlSlider.h"

MIDIControlSlider::MIDIControlSlider(int min, int max, QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    setTracking(true);
    setMinimum(min);
    setMaximum(max);
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int newValue) {
        if (!settingValueFromOwner) {
            emit userMovedSliderTo(newValue);
        }
    });
}

void MIDIControlSlider::_setValueFromOwner(int value)
{
    settingValueFromOwner = true;
    setValue(value);
    settingValueFromOwner = false;
}
