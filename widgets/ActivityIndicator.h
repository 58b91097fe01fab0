#pragma once

#include <QColor>
#include <QFrame>
#include <QRect>

// A small sunken light that blinks for every message: blink() lights it in
// the Highlight colour, and it goes out 100 ms later. Both colours are taken
// from the palette once, at construction, so the light keeps them when its
// owner later switches palettes. GUI thread.
//
// Owners show a count of messages that the engine keeps, once per
// event-loop turn (showActivityCount), rather than a blink per message: a
// stream then costs the window one look per turn, not a timer per message.
class ActivityIndicator : public QFrame
{
    Q_OBJECT

public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    bool isLit() const { return _lit; }

    // Blinks when count differs from the count shown last (messages came
    // since), unless lit already: then this light goes out 100 ms after its
    // earliest blink all the same, as it would with a blink per message.
    // The first count given is taken as the starting point, without a blink.
    void showActivityCount(quint32 count);

public slots:
    void blink();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void _timerTimeoutSLOT();

private:
    bool _lit = false;
    bool _hasCount = false;
    quint32 _shownCount = 0;
    QColor _litColor;
    QColor _unlitColor;
    QRect _innerRect;
};
