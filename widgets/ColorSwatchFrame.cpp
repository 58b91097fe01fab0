/*
 * Draws a bordered rectangle filled with its colour and turns mouse, key, drag and context-menu
 * events into the ways of changing it. Press, move and release share pressed, moved and pressPoint
 * to tell a click from a drag. The picking flag, raised from the context menu, sends the next
 * press to a one-pixel screen grab and makes the other handlers stand aside until _endPicking
 * releases the grabs. Every change goes through setColor.
 */
#include "widgets/ColorSwatchFrame.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

ColorSwatchFrame::ColorSwatchFrame(const QColor& color, QWidget* parent)
    : QFrame(parent), color(color)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(1);
    // Without this, dragEnterEvent and dropEvent are never called.
    setAcceptDrops(true);
}

void ColorSwatchFrame::setColor(const QColor& newColor)
{
    if (newColor == color) {
        return;
    }
    color = newColor;
    update();
    emit colorChangedTo(newColor);
}

void ColorSwatchFrame::mousePressEvent(QMouseEvent* event)
{
    // While the mouse is grabbed, presses arrive here wherever they happen, so the global position
    // is the one used.
    if (picking) {
        _grabColorFromDesktop(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressPoint = event->position().toPoint();
        pressed = true;
    }
    QFrame::mousePressEvent(event);
}

void ColorSwatchFrame::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (picking) {
        return;
    }
    // Any move with a button down, even one shorter than the drag distance, stops the release from
    // counting as a click. After a screen pick, picking is already false here, but pressed was
    // never set, so no dialog opens.
    const bool click = pressed && !moved;
    pressed = false;
    moved = false;
    if (click) {
        _doColorPickerDialog();
    }
}

void ColorSwatchFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (picking || event->buttons() == Qt::NoButton) {
        return;
    }
    moved = true;
    // With a start distance of 10, a move of 3 across and 4 down (length 7) starts no drag.
    if ((event->position().toPoint() - pressPoint).manhattanLength() <
        QApplication::startDragDistance()) {
        return;
    }
    auto* drag = new QDrag(this);
    auto* mimeData = new QMimeData;
    // The standard colour MIME payload, the same one dropEvent checks with hasColor().
    mimeData->setColorData(color);
    drag->setMimeData(mimeData);
    QPixmap pixmap(30, 30);
    pixmap.fill(color);
    drag->setPixmap(pixmap);
    drag->exec(Qt::CopyAction);
    drag->setParent(nullptr);
    drag->deleteLater();
    // The drag swallowed the release: without this the next plain click
    // would still count as a move and open no dialog.
    pressed = false;
    moved = false;
}

void ColorSwatchFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Fills inside the border: for a frameRect of 40x20 at 0,0 and a line width of 1, the fill is
    // 38x18 at (1,1).
    const int inset = lineWidth();
    painter.fillRect(frameRect().adjusted(inset, inset, -inset, -inset), color);
}

void ColorSwatchFrame::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    QAction* pick = menu->addAction(QStringLiteral("Pick Color From Screen..."));
    connect(pick, &QAction::triggered, this, &ColorSwatchFrame::_pickColorFromScreenSLOT);
    menu->exec(event->globalPos());
    menu->setParent(nullptr);
    menu->deleteLater();
}

void ColorSwatchFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mimeData = event->mimeData();
    // Only copy drops that carry a colour are accepted, matching the CopyAction the drag offers.
    if (mimeData && mimeData->hasColor() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ColorSwatchFrame::dropEvent(QDropEvent* event)
{
    const QMimeData* mimeData = event->mimeData();
    if (mimeData && mimeData->hasColor()) {
        // setColor ignores a dropped colour equal to the current one.
        setColor(mimeData->colorData().value<QColor>());
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ColorSwatchFrame::keyPressEvent(QKeyEvent* event)
{
    // The keyboard is grabbed while picking; Escape gives up without a colour.
    if (picking && event->key() == Qt::Key_Escape) {
        _endPicking();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ColorSwatchFrame::_pickColorFromScreenSLOT()
{
    picking = true;
    // Grabbing both routes the next press and Escape to this widget, wherever they happen.
    grabMouse(QCursor(Qt::CrossCursor));
    grabKeyboard();
}

void ColorSwatchFrame::_doColorPickerDialog()
{
    // getColor returns an invalid colour when the dialog is cancelled, which leaves the swatch
    // unchanged.
    const QColor chosen =
        QColorDialog::getColor(color, this, QStringLiteral("Select New Color"), {});
    if (chosen.isValid()) {
        setColor(chosen);
    }
}

void ColorSwatchFrame::_grabColorFromDesktop(const QPoint& globalPos)
{
    // The grabs are released first, so picking ends even when no screen lies under the point or
    // the grab yields nothing.
    _endPicking();
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen) {
        return;
    }
    // Window 0 is the whole desktop; the offset is the global position.
    const QImage pixel = screen->grabWindow(0, globalPos.x(), globalPos.y(), 1, 1).toImage();
    if (!pixel.isNull()) {
        setColor(pixel.pixelColor(0, 0));
    }
}

void ColorSwatchFrame::_endPicking()
{
    picking = false;
    releaseMouse();
    releaseKeyboard();
}
