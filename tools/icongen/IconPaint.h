#pragma once

// Shared palette and drawing helpers of the icon family.
//
// All widths and gaps given to the helpers are in device pixels, whatever
// scale the painter is at, so a glyph drawn into a smaller box keeps the
// stroke weight of its size class.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>

namespace ink {
// Light foreground, a touch brighter than the application's text (185) so
// the icons hold their own next to labels.
inline const QColor fg{220, 220, 220};
inline const QColor soft{150, 150, 150}; // secondary strokes, axes, "before"
inline const QColor dark{28, 28, 28};    // marks cut into filled shapes

inline const QColor blue{96, 162, 238};    // notes, velocity
inline const QColor teal{58, 202, 184};    // controllers
inline const QColor violet{182, 136, 246}; // pitch change
inline const QColor amber{240, 182, 62};   // aftertouch, programs, files, warnings
inline const QColor green{104, 206, 98};   // add, input, active
inline const QColor red{238, 90, 78};      // remove, ignore, quit
inline const QColor orange{242, 136, 58};  // output

QColor alpha(const QColor& c, int a);
} // namespace ink

// Stroke weight of each size class.
qreal strokeFor(int size);

// Device pixels to the painter's current user units.
qreal px(const QPainter& p, qreal devicePixels);

void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, qreal width);
void fillPath(QPainter& p, const QPainterPath& path, const QColor& c);
void line(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width);
void dot(QPainter& p, QPointF centre, qreal radius, const QColor& c);
void fillRect(QPainter& p, const QRectF& r, const QColor& c);
// Filled triangular arrow head with its tip at `tip`, pointing along `angleDeg`
// (0 = right, 90 = down).
void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal length, qreal halfWidth,
               const QColor& c);
// Straight arrow: a round-capped shaft ending in a filled head at `to`.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width, qreal headLength,
           qreal headHalfWidth);

// Runs `draw` twice: first clearing its silhouette grown by `gap` pixels, then
// painting it. Lets an overlay (slash, badge) stand apart from what is under it.
void knockout(QPainter& p, qreal gap, const std::function<void()>& draw);

// Runs `draw` with the painter mapped so that the 16 x 16 design box lands on `target`.
void inBox(QPainter& p, const QRectF& target, const std::function<void()>& draw);
