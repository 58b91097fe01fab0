#pragma once

#include "midi/MIDITypes.h"
#include "widgets/MIDIControlSlider.h"

class QTimer;

// A pitch-bend wheel over 0..16383 that springs back to the centre (8192)
// once let go. The spring-back only emits values; the slider itself moves
// when the owner feeds the input's echo back through
// setValueFromPitchBendMessage(), so the display always shows what was sent.
class PitchBendSlider : public MIDIControlSlider
{
    Q_OBJECT

public:
    explicit PitchBendSlider(QWidget* parent = nullptr);

    bool isSpringingBack() const;
    // Ends a running spring-back where it is, emitting nothing: for an owner
    // that has centred the bend itself.
    void stopSpringBack();

signals:
    void userChangedValueTo(pitchBendValue_t newVal);

public slots:
    void setCurrentValue(pitchBendValue_t pbVal);
    pitchBendValue_t getCurrentValue();
    // GUI thread: the owner delivers the input's echo through a queued connection.
    void setValueFromPitchBendMessage(int value);

private slots:
    void _userChangedValueToSLOT(int newVal);
    void _pressedSLOT();
    void _releasedSLOT();
    void _snapBackTimeoutSLOT();

private:
    QTimer* _snapBackTimer = nullptr;
    int snapBackStep = 0;
};
