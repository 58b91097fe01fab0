#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>

// The editable colour field of the colour-label settings. A click opens the
// colour dialog, a drag carries the colour away, a dropped colour is taken,
// and the context menu's "Pick Color From Screen..." takes the colour of the
// pixel under the next mouse press anywhere on the screen.
class ColorSwatchFrame : public QFrame
{
    Q_OBJECT

public:
    ColorSwatchFrame(const QColor& color, QWidget* parent = nullptr);

    QColor getColor() const { return color; }
    // Stores, repaints and emits only when the colour differs.
    void setColor(const QColor& newColor);

signals:
    void colorChangedTo(QColor newColor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void _pickColorFromScreenSLOT();

private:
    void _doColorPickerDialog();
    void _grabColorFromDesktop(const QPoint& globalPos);
    void _endPicking();

    QColor color;
    QPoint pressPoint;
    bool pressed = false;
    bool moved = false;
    bool picking = false;
};
