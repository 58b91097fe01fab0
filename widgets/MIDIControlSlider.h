#pragma once

#include <QSlider>

class LostMouseReleaseWatcher;

// A vertical slider that reports only what the user does with its handle:
// userMovedSliderTo() fires for each position of a drag, never for values
// set by code, keys, the wheel or a page step.
//
// A drag also ends when the mouse release cannot reach the slider (a modal
// dialog opened, the slider disabled or hidden, a pop-up took the mouse):
// the handle is let go there, so the slider never stays down.
class MIDIControlSlider : public QSlider
{
    Q_OBJECT

public:
    MIDIControlSlider(int min, int max, QWidget* parent = nullptr);

    // Lets go of a held handle now, as the mouse release would (a held
    // handle announces sliderReleased); the rest of that press moves
    // nothing. For an owner whose controls must stop now. Nothing happens
    // when nothing is held.
    void endDrag();

signals:
    void userMovedSliderTo(int newValue);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Moves the slider for its owner (an echo of what the input received, a
    // refresh). Never reported as a user move: QSlider reports any value
    // change as a move while the handle is held.
    void _setValueFromOwner(int value);

private:

    bool settingValueFromOwner = false;
    LostMouseReleaseWatcher* releaseWatcher = nullptr;
};
