#pragma once

#include <QVector>
#include <QWidget>

class KeyWidget;
class LostMouseReleaseWatcher;

// A piano keyboard of all 128 MIDI notes, one KeyWidget per key, fixed at
// 1126 x 80 pixels. Left presses on the keys become notePressed (velocity
// from the height of the press in the key) and noteReleased, with glissando
// while the left button is held and the mouse moves across keys. It shows the
// pressed, disabled and keyswitch keys its owner asks for; the C keys carry
// their note name. It knows nothing of the routing model. GUI thread only.
class AllNotesKeyboardWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AllNotesKeyboardWidget(QWidget* parent = nullptr);

    // The key of a note 0..127, null for any other number.
    KeyWidget* getKeyWidgetForNote(int noteNum) const;
    // Whether keys pressed with the mouse are drawn pressed; the signals are
    // emitted either way.
    void indicateMousePresses(bool indicate);
    // Ends the press of the mouse now, as its release would: the held key
    // is released, and the rest of that press (a glissando going on while
    // the button stays down) plays nothing; the next press plays again. For
    // an owner whose notes must stop now, and for a release that will not
    // come.
    void endPress();

signals:
    void notePressed(int noteNum, int velocity);
    void noteReleased(int noteNum);

public slots:
    // Every key plain again: not disabled, no keyswitch, not pressed. Names,
    // the velocity lines setting and a key held with the mouse stay.
    void reset();
    // Notes outside 0..127 are ignored. GUI thread: notes that a receive
    // thread reports reach these through the owner's queued connections.
    // Connect through a lambda to use the default velocity.
    void showNotePressed(int noteNum, int velocity = 127);
    void showNoteReleased(int noteNum);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // For subclasses that replace the mouse handlers. pos is in the
    // keyboard's coordinates; a child that is not one of the keys is ignored.
    // A key still held is released first: one key is held at a time, and
    // every press is answered by its release.
    void _pressKey(QWidget* child, const QPoint& pos);
    void _releaseKey();
    QWidget* _getPressedKeyWidget() const { return heldKey; }

private slots:
    void _notePressedSLOT(int noteNum, int velocity);
    void _noteReleasedSLOT(int noteNum);
    void _prefValueChangedSLOT(QString prefKey);

private:
    void _setPaletteColors();
    void _buildUI();
    KeyWidget* _widToKeyWid(QWidget* widget) const;

    bool indicatePresses = true;
    QVector<KeyWidget*> keys;
    QWidget* heldKey = nullptr;
    // The current press was ended before its release (endPress).
    bool pressEnded = false;
    bool showVelocities = true;
    // While a key is held: lets it go when the mouse release cannot come
    // (a modal dialog, the keyboard disabled or hidden, a pop-up took the
    // mouse), so no note is left hanging.
    LostMouseReleaseWatcher* releaseWatcher = nullptr;
};

// Whether a note is a black key (C#, D#, F#, G#, A#).
bool _isAccidental(int note);
