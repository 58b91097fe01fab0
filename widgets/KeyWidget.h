#pragma once

#include <QLabel>
#include <QString>

// One key of the on-screen keyboard. Its look comes from four independent
// flags (disabled, keyswitch, pressed with a velocity, name shown) and the
// fixed black-key flag; only press() and release() emit signals.
class KeyWidget : public QLabel
{
    Q_OBJECT

public:
    KeyWidget(int noteNum, QWidget* parent = nullptr);

    int getNoteNum() const { return noteNum; }

    void setNoteName(const QString& name);
    void showNoteName(bool show);
    void showAsAccidental(bool accidental);
    // velocity -1: no velocity line.
    void showAsPressed(bool pressed, int velocity);
    // The key stays enabled as a widget; only its look and tool tip change.
    void showAsDisabled(bool disabled);
    void showAsKeyswitch(bool keyswitch, const QString& keyswitchName);
    void showNoteVelocityWhenPressed(bool show);

    // globalPos is in global coordinates; the velocity grows from the top of
    // the key (soft) to its bottom (127).
    void press(const QPoint& globalPos, bool showPressed);
    void release();

signals:
    void notePressed(int noteNum, int velocity);
    void noteReleased(int noteNum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _updateToolTip();
    void _updateStyling();

    int noteNum;
    QString noteName;
    bool accidental = false;
    bool nameShown = false;
    bool disabled = false;
    bool keyswitch = false;
    bool pressed = false;
    int velocity = -1;
    QString keyswitchName;
    bool velocityShown = true;
};
