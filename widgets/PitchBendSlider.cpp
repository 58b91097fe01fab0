/*
 * Re-emits the slider's user moves as pitch-bend values. Release starts a 20 ms timer; each tick
 * emits value() stepped 1000 toward 8192, or 8192 once a step would reach or pass it, and a new
 * press stops the timer. Each tick reads value(), so the spring only advances as echoes come back.
 */
#include "widgets/PitchBendSlider.h"

#include <QTimer>

namespace {
constexpr int kCentre = 8192;
// From 16383 the ticks emit 15383, 14383 and so on down to 9383, then 8192, because 8383 would
// step past: nine ticks, about 180 ms, when each echo arrives before the next tick.
constexpr int kStep = 1000;
constexpr int kTickMs = 20;
} // namespace

PitchBendSlider::PitchBendSlider(QWidget* parent) : MIDIControlSlider(0, 16383, parent)
{
    _snapBackTimer = new QTimer(this);
    _snapBackTimer->setInterval(kTickMs);
    connect(this, &MIDIControlSlider::userMovedSliderTo, this,
            &PitchBendSlider::_userChangedValueToSLOT);
    connect(this, &QAbstractSlider::sliderPressed, this, &PitchBendSlider::_pressedSLOT);
    connect(this, &QAbstractSlider::sliderReleased, this, &PitchBendSlider::_releasedSLOT);
    connect(_snapBackTimer, &QTimer::timeout, this, &PitchBendSlider::_snapBackTimeoutSLOT);
}

bool PitchBendSlider::isSpringingBack() const
{
    return _snapBackTimer->isActive();
}

void PitchBendSlider::stopSpringBack()
{
    _snapBackTimer->stop();
}

void PitchBendSlider::setCurrentValue(pitchBendValue_t pbVal)
{
    _setValueFromOwner(pbVal);
}

pitchBendValue_t PitchBendSlider::getCurrentValue()
{
    return static_cast<pitchBendValue_t>(value());
}

void PitchBendSlider::setValueFromPitchBendMessage(int value)
{
    setCurrentValue(static_cast<pitchBendValue_t>(value));
}

void PitchBendSlider::_userChangedValueToSLOT(int newVal)
{
    emit userChangedValueTo(static_cast<pitchBendValue_t>(newVal));
}

void PitchBendSlider::_pressedSLOT()
{
    // A hand back on the wheel wins: the spring-back would otherwise keep
    // sending values toward the centre and the echo would tug the handle.
    _snapBackTimer->stop();
}

void PitchBendSlider::_releasedSLOT()
{
    const int v = value();
    // Released at the centre: nothing to spring back, and any running spring-back stops.
    if (v == kCentre) {
        _snapBackTimer->stop();
        return;
    }
    snapBackStep = v > kCentre ? -kStep : kStep;
    _snapBackTimer->start();
}

void PitchBendSlider::_snapBackTimeoutSLOT()
{
    const int v = value();
    const int next = v + snapBackStep;
    // An echo already at 8192 ends the spring; otherwise a step that reaches or crosses the centre
    // is replaced by exactly 8192.
    const bool reachedCentre = v == kCentre || (snapBackStep > 0 && next >= kCentre) ||
                               (snapBackStep < 0 && next <= kCentre);
    if (reachedCentre) {
        _snapBackTimer->stop();
        // Emitted after stopping, so isSpringingBack() is already false for the receivers.
        emit userChangedValueTo(kCentre);
        return;
    }
    emit userChangedValueTo(static_cast<pitchBendValue_t>(next));
}
