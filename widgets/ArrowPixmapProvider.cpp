/*
 * Draws four small arrow pixmaps on first request and keeps them in the provider until it is
 * destroyed. Each arrow is three shorter and shorter lines plus a tip pixel, drawn on a
 * transparent 13x12 pixmap in the application's ButtonText colour.
 */
#include "widgets/ArrowPixmapProvider.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

struct ArrowShape
{
    QLine lines[3];
    QPoint tip;
};

const ArrowShape kDown = {{QLine(3, 5, 9, 5), QLine(4, 6, 8, 6), QLine(5, 7, 7, 7)}, QPoint(6, 8)};
const ArrowShape kUp = {{QLine(3, 8, 9, 8), QLine(4, 7, 8, 7), QLine(5, 6, 7, 6)}, QPoint(6, 5)};
const ArrowShape kRight = {{QLine(5, 3, 5, 9), QLine(6, 4, 6, 8), QLine(7, 5, 7, 7)}, QPoint(8, 6)};
const ArrowShape kLeft = {{QLine(8, 3, 8, 9), QLine(7, 4, 7, 8), QLine(6, 5, 6, 7)}, QPoint(5, 6)};

QPixmap* drawArrow(const ArrowShape& shape)
{
    auto* pixmap = new QPixmap(13, 12);
    pixmap->fill(Qt::transparent);
    QPainter painter(pixmap);
    // The colour is read when the arrow is drawn; pixmaps already cached keep it after a palette
    // change.
    QPen pen(QApplication::palette().color(QPalette::ButtonText), 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (const QLine& line : shape.lines) {
        painter.drawLine(line);
    }
    painter.drawPoint(shape.tip);
    // The painter is ended before the pixmap is handed out, so painting on it is finished.
    painter.end();
    return pixmap;
}

QPixmap* cached(QPixmap*& slot, const ArrowShape& shape)
{
    if (!slot) {
        slot = drawArrow(shape);
    }
    return slot;
}

} // namespace

// Created lazily by GetInstance and cleared again by the destructor.
ArrowPixmapProvider* ArrowPixmapProvider::_instance = nullptr;

ArrowPixmapProvider* ArrowPixmapProvider::GetInstance()
{
    if (!_instance) {
        _instance = new ArrowPixmapProvider;
    }
    return _instance;
}

ArrowPixmapProvider::~ArrowPixmapProvider()
{
    delete _littleDownArrow;
    delete _littleUpArrow;
    delete _littleRightArrow;
    delete _littleLeftArrow;
    // The shared pointer is cleared only if it points at this object, so deleting some other
    // instance leaves the singleton in place.
    if (_instance == this) {
        _instance = nullptr;
    }
}

QPixmap* ArrowPixmapProvider::getLittleDownArrowPixmap()
{
    // The provider owns the returned pixmap; callers must not delete it, and it is deleted with
    // the provider.
    return cached(_littleDownArrow, kDown);
}

QPixmap* ArrowPixmapProvider::getLittleUpArrowPixmap()
{
    return cached(_littleUpArrow, kUp);
}

QPixmap* ArrowPixmapProvider::getLittleRightArrowPixmap()
{
    return cached(_littleRightArrow, kRight);
}

QPixmap* ArrowPixmapProvider::getLittleLeftArrowPixmap()
{
    return cached(_littleLeftArrow, kLeft);
}
