/*
 * Draws a small sunken light. blink() lights it, and a single-shot timer clears it.
 * showActivityCount turns changes of an outside count into blinks. paintEvent fills the inner rect
 * that resizeEvent works out again on each resize.
 */
#include "widgets/ActivityIndicator.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kBlinkMs = 100;
}

ActivityIndicator::ActivityIndicator(QWidget* parent)
    : QFrame(parent), _litColor(palette().color(QPalette::Highlight)),
      _unlitColor(palette().color(QPalette::Window)), _innerRect(rect())
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setMidLineWidth(0);
}

void ActivityIndicator::blink()
{
    _lit = true;
    update();
    // One timer per blink, never restarted: the light goes out 100 ms after
    // the earliest blink still pending, so a steady stream still flickers.
    QTimer::singleShot(kBlinkMs, this, &ActivityIndicator::_timerTimeoutSLOT);
}

void ActivityIndicator::showActivityCount(quint32 count)
{
    // For counts 5, 5, 7: the first sets the starting point, the second matches and does nothing,
    // and the third blinks if the light is out.
    const bool moved = _hasCount && count != _shownCount;
    _hasCount = true;
    _shownCount = count;
    if (moved && !_lit) {
        blink();
    }
}

void ActivityIndicator::_timerTimeoutSLOT()
{
    _lit = false;
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Filled after the frame is drawn, so only the inner rect inside the border changes colour.
    painter.fillRect(_innerRect, _lit ? _litColor : _unlitColor);
}

void ActivityIndicator::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int w = lineWidth();
    // With line width 2, a 20x12 indicator fills QRect(2, 2, 16, 8), and the border stays visible.
    _innerRect = QRect(w, w, width() - 2 * w, height() - 2 * w);
}
