#include "widgets/MIDIControlSlider.h"

MIDIControlSlider::MIDIControlSlider(int min, int max, QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    setTracking(true);
    setMinimum(min);
    setMaximum(max);
    connect(this, &QAbstractSlider::sliderMoved, this, &MIDIControlSlider::userMovedSliderTo);
}
