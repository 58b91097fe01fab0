/*
 * Edits a map from every index in min..max to a value in the same range, drawn as one bar per
 * index: each index owns a 4 px column, and each value step is 2 px high. A left drag sets values
 * point by point and fills skipped columns; a middle drag or an Alt-only left drag draws a
 * straight line that is applied on release; the wheel nudges one value, or all of them with Shift.
 * Each change after construction goes through setValueAt, which clamps, repaints and emits
 * valueChanged.
 */
#include "widgets/ValueMappingWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kColumnWidth = 4;
constexpr int kRowsPerValue = 2;
} // namespace

ValueMappingWidget::ValueMappingWidget(int min, int max, QWidget* parent)
    : QWidget(parent), _minimum(min), _maximum(max)
{
    // Example: min 0, max 127 gives 128 columns and a widget 512 × 256 px.
    const int count = _maximum - _minimum + 1;
    setFixedSize(kColumnWidth * count, kRowsPerValue * count);
    for (int v = _minimum; v <= _maximum; ++v) {
        _columns.insert(v, QRect(kColumnWidth * (v - _minimum), 0, kColumnWidth, height()));
        // Starts as the identity map: each index maps to itself.
        _values.insert(v, v);
    }
    setMouseTracking(true);
}

ValueMappingWidget::~ValueMappingWidget()
{
    delete _background;
}

void ValueMappingWidget::setValueAt(int index, int value)
{
    if (index < _minimum || index > _maximum) {
        return;
    }
    // Clamped, not rejected: 200 in 0..127 becomes 127. An unchanged value emits nothing, so a
    // stroke repeating values stays quiet.
    value = std::clamp(value, _minimum, _maximum);
    if (_values.value(index) == value) {
        return;
    }
    _values[index] = value;
    update();
    emit valueChanged(index, value);
}

int ValueMappingWidget::getValueAt(int index) const
{
    return _values.value(index, -1);
}

void ValueMappingWidget::highlightValue(int index)
{
    // Any index is accepted; one outside min..max just shows no highlight.
    _highlightedIndex = index;
    update();
}

void ValueMappingWidget::adjustValueAt(int index, int delta)
{
    if (index >= _minimum && index <= _maximum) {
        setValueAt(index, getValueAt(index) + delta);
    }
}

void ValueMappingWidget::adjustAllValuesBy(int delta)
{
    for (int index = _minimum; index <= _maximum; ++index) {
        // Each value is clamped on its own, so values pushed against an end lose their
        // differences: with 0..127 and delta +10, both 120 and 125 become 127.
        adjustValueAt(index, delta);
    }
}

bool ValueMappingWidget::_isPointInsideMe(const QPoint& point) const
{
    return point.x() >= 0 && point.x() < width() && point.y() >= 0 && point.y() < height();
}

// The bottom pixel row belongs to no value; there y keeps what it held.
bool ValueMappingWidget::_getXYAtPoint(const QPoint& point, int* x, int* y) const
{
    if (!_isPointInsideMe(point)) {
        return false;
    }
    for (auto it = _columns.cbegin(); it != _columns.cend(); ++it) {
        // The columns tile the full width, so any point inside the widget finds one.
        if (point.x() >= it.value().left() && point.x() <= it.value().right()) {
            *x = it.key();
            break;
        }
    }
    // Rows count up from the bottom: with height 256, y 254 gives the minimum and y 0 gives min +
    // 127.
    if (point.y() <= height() - 2) {
        *y = _minimum + (height() - 2 - point.y()) / kRowsPerValue;
    }
    return true;
}

void ValueMappingWidget::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::MiddleButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _mouseDown = true;
    _pressPoint = event->position().toPoint();
    // The middle button, or the left button with Alt alone, starts line mode: nothing is set until
    // release.
    if (button == Qt::MiddleButton || event->modifiers() == Qt::AltModifier) {
        lineMode = true;
        _lineEnd = _pressPoint;
        return;
    }
    // The press sets its own value but starts no stroke: the first move does.
    int x = 0;
    int y = 0;
    // On the bottom pixel row y stays 0 and is then clamped into range by setValueAt.
    _getXYAtPoint(_pressPoint, &x, &y);
    setValueAt(x, y);
}

void ValueMappingWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    int x = 0;
    int y = 0;
    const bool inside = _getXYAtPoint(pos, &x, &y);
    emit mouseHoveredOverValue(x, y);

    // Mouse tracking makes this run on hover too, but values change only with the button down.
    // Outside the widget a free stroke pauses, while line mode keeps following the pointer.
    if (_mouseDown && !lineMode && inside) {
        _setValueForMouseMovedTo(x, y);
    } else if (lineMode) {
        _lineEnd = pos;
        update();
    }
}

void ValueMappingWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (lineMode) {
        _setLinearValuesFromPointToPoint(_pressPoint, event->position().toPoint());
    }
    _mouseDown = false;
    lineMode = false;
    // Forgets the stroke's last point, so the next stroke does not fill from it.
    _hasLastPoint = false;
    update();
}

// A fast stroke skips indexes between two moves; fill them along the slope.
void ValueMappingWidget::_setValueForMouseMovedTo(int x, int y)
{
    if (_hasLastPoint) {
        const int lx = _lastPoint.x();
        const int ly = _lastPoint.y();
        const int span = x - lx;
        // With the last point at (10, 20) and the new one at (14, 28), span 4 and slope 2 give
        // indexes 10..13 the values 20, 22, 24 and 26 before 14 gets 28. Adjacent or identical
        // columns have nothing to fill.
        if (std::abs(span) > 1) {
            const double slope = double(y - ly) / double(span);
            const int step = span > 0 ? 1 : -1;
            for (int i = 0; i != span; i += step) {
                setValueAt(lx + i, int(std::trunc(i * slope)) + ly);
            }
        }
    }
    setValueAt(x, y);
    _lastPoint = QPoint(x, y);
    _hasLastPoint = true;
}

void ValueMappingWidget::_setLinearValuesFromPointToPoint(const QPoint& p1, const QPoint& p2)
{
    // A vertical drag has no slope and changes nothing.
    if (p1.x() == p2.x()) {
        return;
    }
    const double slope = double(p2.y() - p1.y()) / double(p2.x() - p1.x());
    const int from = std::min(p1.x(), p2.x());
    const int to = std::max(p1.x(), p2.x());
    // Walks pixel columns, not indexes: each index is set once per pixel of its column, and the
    // rightmost pixel wins.
    for (int px = from; px <= to; ++px) {
        // floor, not truncation: a point just above the top edge lies outside.
        const int py = int(std::floor(p1.y() + (px - p1.x()) * slope + 0.5));
        int x = 0;
        int y = 0;
        // Points above, below or beside the widget are skipped, so the line is clipped to it.
        if (_getXYAtPoint(QPoint(px, py), &x, &y)) {
            setValueAt(x, y);
        }
    }
}

void ValueMappingWidget::wheelEvent(QWheelEvent* event)
{
    int x = 0;
    int y = 0;
    if (!_getXYAtPoint(event->position().toPoint(), &x, &y)) {
        return;
    }
    // angleDelta is in eighths of a degree and a notch is 15 degrees, so one standard notch (120)
    // gives one step; integer division turns smaller deltas into 0.
    const int steps = (event->angleDelta().y() / 8) / 15;
    if (event->modifiers() & Qt::ShiftModifier) {
        adjustAllValuesBy(steps);
    } else {
        adjustValueAt(x, steps);
    }
    // Accepted even for a zero step, so an enclosing scroll area does not scroll.
    event->accept();
}

void ValueMappingWidget::enterEvent(QEnterEvent* /*event*/)
{
    emit mouseEntered();
}

void ValueMappingWidget::leaveEvent(QEvent* /*event*/)
{
    emit mouseExited();
}

void ValueMappingWidget::_initBGPixmapIfNeeded()
{
    // Made once: the widget's size is fixed, so the columns never move.
    if (_background) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels and tagged with the ratio, so it is drawn at the widget's logical
    // size.
    _background = new QPixmap(size() * ratio);
    _background->setDevicePixelRatio(ratio);
    _background->fill(Qt::transparent);
    QPainter painter(_background);
    const QColor mid = palette().color(QPalette::Mid);
    painter.setPen(mid);
    painter.setBrush(mid);
    for (const QRect& column : std::as_const(_columns)) {
        // Each track is drawn 2 px narrower and shorter than its column, keeping neighbouring
        // tracks apart.
        painter.drawRect(column.adjusted(0, 0, -2, -2));
    }
}

QRect ValueMappingWidget::_barRectFor(int index) const
{
    const QRect column = _columns.value(index);
    // 2 px per step above the minimum: with 0..127, value 64 gives a bar 128 px tall whose lower
    // edge sits above the bottom two pixel rows; the minimum gives no bar.
    const int rows = kRowsPerValue * (_values.value(index) - _minimum);
    return QRect(column.x(), height() - rows - 2, 2, rows);
}

void ValueMappingWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    _initBGPixmapIfNeeded();

    QPainter painter(this);
    painter.drawPixmap(0, 0, *_background);

    const QColor light = palette().color(QPalette::Light);
    painter.setPen(light);
    painter.setBrush(light);
    for (int v = _minimum; v <= _maximum; ++v) {
        painter.drawRect(_barRectFor(v));
    }

    const QColor highlight = palette().color(QPalette::Highlight);
    // The highlighted index's bar is drawn again on top in the highlight colour.
    if (_highlightedIndex >= _minimum && _highlightedIndex <= _maximum) {
        painter.setPen(highlight);
        painter.setBrush(highlight);
        painter.drawRect(_barRectFor(_highlightedIndex));
    }

    if (lineMode) {
        painter.setPen(highlight);
        // The line from the press point to the pointer, shown only during a line-mode drag.
        painter.drawLine(_pressPoint, _lineEnd);
    }
}
