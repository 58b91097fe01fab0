/*
 * Narrows QSlider to one MIDI data byte, 0..127, and re-emits each int valueChanged as
 * byteValueChangedTo carrying a BYTE.
 */
#include "widgets/ByteValueSlider.h"

ByteValueSlider::ByteValueSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setMinimum(0);
    setMaximum(127);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, &ByteValueSlider::_valueChangedSLOT);
}

void ByteValueSlider::setByteValue(BYTE newVal)
{
    setValue(newVal);
}

void ByteValueSlider::_valueChangedSLOT(int newValue)
{
    emit byteValueChangedTo(static_cast<BYTE>(newValue));
}
