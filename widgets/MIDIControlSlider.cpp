#include "widgets/MIDIControlSlider.h"

#include "widgets/LostMouseReleaseWatcher.h"

#include <QMouseEvent>

MIDIControlSlider::MIDIControlSlider(int min, int max, QWidget* parent)
    : QSlider(Qt::Vertical, parent), releaseWatcher(new LostMouseReleaseWatcher(this))
{
    setTracking(true);
    setMinimum(min);
    setMaximum(max);
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int newValue) {
        if (!settingValueFromOwner) {
            emit userMovedSliderTo(newValue);
        }
    });
    connect(releaseWatcher, &LostMouseReleaseWatcher::releaseLost, this,
            &MIDIControlSlider::endDrag);
}

void MIDIControlSlider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    if (event->isAccepted()) {
        releaseWatcher->start();
    }
}

void MIDIControlSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (!event->buttons()) {
        releaseWatcher->stop();
    }
}

void MIDIControlSlider::endDrag()
{
    releaseWatcher->stop();
    // Handled as if the release had come: the handle (or a paging press on
    // the groove) is let go, and a held handle announces sliderReleased.
    // Called directly, since a disabled slider would turn the event away.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), mapToGlobal(QPointF()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QSlider::mouseReleaseEvent(&release);
}

void MIDIControlSlider::_setValueFromOwner(int value)
{
    settingValueFromOwner = true;
    setValue(value);
    settingValueFromOwner = false;
}
