#pragma once

#include "midi/MIDITypes.h"
#include "widgets/MIDIControlSlider.h"

// A control-change slider (0..127) for one controller number. It follows
// echoed values of its own controller only.
class MIDICCSlider : public MIDIControlSlider
{
    Q_OBJECT

public:
    MIDICCSlider(BYTE ccNum, QWidget* parent = nullptr);

signals:
    void ccNumChangedTo(BYTE ccNum);
    void userChangedValueTo(BYTE newVal);
    void userChangedValueTo(BYTE ccNum, BYTE newVal);

public slots:
    BYTE getCCNum();
    void setCCNum(BYTE newCCNum);
    void setCurrentValue(BYTE ccVal);
    BYTE getCurrentValue();
    // GUI thread: the owner delivers the input's echo through a queued connection.
    void setValueFromControlMessage(int ccNum, int value);

private slots:
    void _userChangedValueToSLOT(int newVal);

private:
    BYTE _ccNum;
};
