#pragma once

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QPixmap;

// A bar graph that edits a map from the input values min..max to output
// values in the same range: each input value is a 2-pixel bar in a 4-pixel
// column whose height is its output value. The left button draws freehand,
// the middle button (or left with Alt) drags a straight ramp, the wheel nudges
// one value (Shift: all values). Every change, drawn or set, is reported by
// valueChanged(); setValueAt() emits only on a real change, so an owner that
// mirrors a model ends the loop there.
class ValueMappingWidget : public QWidget
{
    Q_OBJECT

public:
    ValueMappingWidget(int min, int max, QWidget* parent = nullptr);
    ~ValueMappingWidget() override;

    void setValueAt(int index, int value);
    int getValueAt(int index) const; // -1 outside min..max
    int getMaxValue() const { return _maximum; }
    // -1 (or any index outside) shows none. GUI thread: values received on a
    // MIDI thread arrive through the owner's queued connection.
    void highlightValue(int index);
    int getHighlightedValue() const { return _highlightedIndex; } // -1: none
    void adjustValueAt(int index, int delta);
    void adjustAllValuesBy(int delta);

signals:
    void mouseEntered();
    void mouseExited();
    void mouseHoveredOverValue(int x, int y);
    void valueChanged(int index, int newValue);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _isPointInsideMe(const QPoint& point) const;
    bool _getXYAtPoint(const QPoint& point, int* x, int* y) const;
    void _setValueForMouseMovedTo(int x, int y);
    void _setLinearValuesFromPointToPoint(const QPoint& p1, const QPoint& p2);
    void _initBGPixmapIfNeeded();
    QRect _barRectFor(int index) const;

    QPixmap* _background = nullptr;
    int _minimum;
    int _maximum;
    bool _mouseDown = false;
    bool lineMode = false;
    int _highlightedIndex = -1;
    QMap<int, QRect> _columns;
    QMap<int, int> _values;
    QPoint _pressPoint;
    QPoint _lineEnd;
    QPoint _lastPoint;
    bool _hasLastPoint = false;
};
