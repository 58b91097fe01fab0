/*
 * Binds a 0..127 MIDIControlSlider to one controller number, turning user drags into value
 * signals.
 */
#include "widgets/MIDICCSlider.h"

MIDICCSlider::MIDICCSlider(BYTE ccNum, QWidget* parent)
    : MIDIControlSlider(0, 127, parent), _ccNum(ccNum)
{
    connect(this, &MIDIControlSlider::userMovedSliderTo, this,
            &MIDICCSlider::_userChangedValueToSLOT);
}

BYTE MIDICCSlider::getCCNum()
{
    return _ccNum;
}

void MIDICCSlider::setCCNum(BYTE newCCNum)
{
    if (newCCNum == _ccNum) {
        return;
    }
    _ccNum = newCCNum;
    emit ccNumChangedTo(newCCNum);
}

void MIDICCSlider::setCurrentValue(BYTE ccVal)
{
    // Goes through _setValueFromOwner, so an echo moving the slider is never re-reported as a user
    // move.
    _setValueFromOwner(ccVal);
}

BYTE MIDICCSlider::getCurrentValue()
{
    return static_cast<BYTE>(value());
}

void MIDICCSlider::setValueFromControlMessage(int ccNum, int value)
{
    if (static_cast<BYTE>(ccNum) == _ccNum) {
        setCurrentValue(static_cast<BYTE>(value));
    }
}

void MIDICCSlider::_userChangedValueToSLOT(int newVal)
{
    const BYTE value = static_cast<BYTE>(newVal);
    // Both overloads fire for each drag position, one of them also carrying the controller number.
    emit userChangedValueTo(value);
    emit userChangedValueTo(_ccNum, value);
}
