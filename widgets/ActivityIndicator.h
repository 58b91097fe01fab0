#pragma once

#include <QColor>
#include <QFrame>
#include <QRect>

// A small sunken light that blinks for every message: blink() lights it in
// the Highlight colour, and it goes out 100 ms later. Both colours are taken
// from the palette once, at construction, so the light keeps them when its
// owner later switches palettes. GUI thread; owners reach blink() from MIDI
// signals through queued connections.
class ActivityIndicator : public QFrame
{
    Q_OBJECT

public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    bool isLit() const { return _lit; }

public slots:
    void blink();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void _timerTimeoutSLOT();

private:
    bool _lit = false;
    QColor _litColor;
    QColor _unlitColor;
    QRect _innerRect;
};
