/*
 * Implements the helpers of the icon family: each one builds a QPainterPath and hands it to
 * strokePath or fillPath, which turn device-pixel widths into user units through px and paint with
 * round caps and joins. The shared haloGap switches every helper from painting to clearing.
 * knockout uses it to run a drawing twice, first erasing the drawing's grown outline and then
 * painting it. inBox scales the painter so glyphs drawn on a 16 x 16 grid fit any rectangle, and
 * px cancels that scale for widths.
 */
#include "IconPaint.h"

#include <QPainterPathStroker>
#include <QtMath>

namespace {
// While > 0, every helper clears instead of painting and grows its shape.
qreal haloGap = 0.0;

QPen roundPen(const QColor& c, qreal width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}
} // namespace

QColor ink::alpha(const QColor& c, int a)
{
    QColor r(c);
    r.setAlpha(a);
    return r;
}

// Size classes: 32 px and up get 2.5, 16 to 31 get 1.5, anything smaller gets 1.25, so a 24 px
// icon strokes at 1.5.
qreal strokeFor(int size)
{
    if (size >= 32)
        return 2.5;
    if (size >= 16)
        return 1.5;
    return 1.25;
}

// m11 is the horizontal scale, so this assumes uniform scaling without rotation; inside a 12 px
// inBox the scale is 0.75 and 1.5 device px become 2 user units. A scale of zero or less returns
// the width unchanged.
qreal px(const QPainter& p, qreal devicePixels)
{
    const qreal scale = p.worldTransform().m11();
    return scale > 0.0 ? devicePixels / scale : devicePixels;
}

void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, qreal width)
{
    // save/restore keeps the Clear composition mode from leaking into later drawing.
    p.save();
    if (haloGap > 0.0) {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // In halo mode the colour is ignored and the gap is added on both sides, so width 1.5 with
        // gap 1 clears a 3.5 px band.
        p.strokePath(path, roundPen(Qt::black, px(p, width + 2 * haloGap)));
    } else {
        p.strokePath(path, roundPen(c, px(p, width)));
    }
    p.restore();
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& c)
{
    p.save();
    if (haloGap > 0.0) {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(path, Qt::black);
        // The outline stroke of width 2 x gap puts half its width outside the shape, which grows
        // the cleared area by exactly the gap.
        p.strokePath(path, roundPen(Qt::black, px(p, 2 * haloGap)));
    } else {
        p.fillPath(path, c);
    }
    p.restore();
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& c, qreal width)
{
    QPainterPath path(a);
    path.lineTo(b);
    strokePath(p, path, c, width);
}

void dot(QPainter& p, QPointF centre, qreal radius, const QColor& c)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    fillPath(p, path, c);
}

void fillRect(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    path.addRect(r);
    fillPath(p, path, c);
}

void arrowHead(QPainter& p, QPointF tip, qreal angleDeg, qreal length, qreal halfWidth,
               const QColor& c)
{
    // normal is dir turned 90 degrees; at angle 0, tip (10,8), length 4, half width 2 the base is
    // (6,8) and the corners are (6,10) and (6,6).
    const qreal a = qDegreesToRadians(angleDeg);
    const QPointF dir(qCos(a), qSin(a));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = tip - dir * length;
    QPainterPath path(tip);
    path.lineTo(base + normal * halfWidth);
    path.lineTo(base - normal * halfWidth);
    path.closeSubpath();
    fillPath(p, path, c);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width, qreal headLength,
           qreal headHalfWidth)
{
    const QPointF d = to - from;
    const qreal len = qSqrt(d.x() * d.x() + d.y() * d.y());
    // A zero-length arrow has no direction, so nothing is drawn.
    if (len <= 0.0)
        return;
    const QPointF unit = d / len;
    // The shaft stops 0.8 of the head length before the tip (3.2 for a head of 4), so its round
    // cap ends inside the head.
    line(p, from, to - unit * (headLength * 0.8), c, width);
    arrowHead(p, to, qRadiansToDegrees(qAtan2(d.y(), d.x())), headLength, headHalfWidth, c);
}

void knockout(QPainter& /*p*/, qreal gap, const std::function<void()>& draw)
{
    // Saving the outer value means the painting pass of a knockout nested inside another knockout
    // still clears during the outer clearing pass.
    const qreal saved = haloGap;
    haloGap = gap;
    draw();
    haloGap = saved;
    draw();
}

void inBox(QPainter& p, const QRectF& target, const std::function<void()>& draw)
{
    p.save();
    p.translate(target.topLeft());
    // A 12 x 12 target scales by 0.75 on both axes.
    p.scale(target.width() / 16.0, target.height() / 16.0);
    draw();
    p.restore();
}
