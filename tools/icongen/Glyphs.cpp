/*
 * Draws the individual icon glyphs into a QPainter, with coordinates inside a 16-unit square. The
 * shapes go through the IconPaint helpers (fillPath, strokePath, line, arrowHead, dot, knockout)
 * and its ink colours. Most glyphs take the stroke width `w` and a colour from the caller, who
 * sets up the painter. plus, page, card and gear take a rectangle or a centre and size instead, so
 * they can be placed anywhere in a composed icon.
 */
#include "Glyphs.h"

#include "IconPaint.h"

#include <QTransform>
#include <QtMath>

namespace glyph {

namespace {
// The ellipse is built at the origin, so the rotation turns it about its own centre before the
// translation moves it into place.
QPainterPath noteHead(QPointF centre, qreal rx, qreal ry, qreal angleDeg)
{
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDeg);
    return t.map(head);
}
} // namespace

void note(QPainter& p, qreal w, const QColor& c, bool hollow)
{
    const QPointF centre(5.6, 11.6);
    if (hollow) {
        // The hollow head is a smaller ellipse stroked rather than filled, and it gets no flag.
        strokePath(p, noteHead(centre, 2.9, 2.0, -22), c, w);
    } else {
        fillPath(p, noteHead(centre, 3.5, 2.55, -22), c);
    }
    const qreal stemX = 8.6;
    line(p, QPointF(stemX, 11.0), QPointF(stemX, 1.8), c, w);
    if (!hollow) {
        QPainterPath flag(QPointF(stemX, 2.0));
        flag.cubicTo(QPointF(9.2, 4.6), QPointF(13.4, 5.0), QPointF(12.2, 9.4));
        strokePath(p, flag, c, w);
    }
}

void beamedNotes(QPainter& p, qreal w, const QColor& c)
{
    // Two tilted heads, each with a stem at its right edge, joined by a parallelogram beam 2.7
    // units thick that rises to the right.
    fillPath(p, noteHead(QPointF(3.9, 12.7), 2.8, 2.05, -22), c);
    fillPath(p, noteHead(QPointF(11.4, 11.2), 2.8, 2.05, -22), c);
    line(p, QPointF(6.3, 12.0), QPointF(6.3, 3.6), c, w);
    line(p, QPointF(13.8, 10.5), QPointF(13.8, 2.1), c, w);
    QPainterPath beam(QPointF(5.6, 2.4));
    beam.lineTo(QPointF(14.5, 0.9));
    beam.lineTo(QPointF(14.5, 3.6));
    beam.lineTo(QPointF(5.6, 5.1));
    beam.closeSubpath();
    fillPath(p, beam, c);
}

void velocity(QPainter& p, const QColor& c)
{
    // A rising staircase of bars: how hard a key was struck.
    const qreal tops[] = {11, 8, 5, 2};
    // Bars step 3.5 units apart and all end at y 14.5, giving heights 3.5, 6.5, 9.5 and 12.5.
    for (int i = 0; i < 4; ++i) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(1.5 + i * 3.5, tops[i], 2.5, 14.5 - tops[i]), 0.6, 0.6);
        fillPath(p, bar, c);
    }
}

void knob(QPainter& p, qreal w, const QColor& c)
{
    // A rotary control: its scale arc, open at the bottom, and the cap with
    // its pointer.
    const QPointF centre(8, 8.5);
    QPainterPath scale;
    const QRectF ring(centre.x() - 6.6, centre.y() - 6.6, 13.2, 13.2);
    // Qt angles run counter-clockwise from 3 o'clock. Starting at 225 degrees and sweeping -270
    // ends at -45, which leaves a 90-degree opening at the bottom.
    scale.arcMoveTo(ring, 225);
    scale.arcTo(ring, 225, -270);
    strokePath(p, scale, ink::alpha(c, 170), w * 0.8);
    QPainterPath cap;
    cap.addEllipse(centre, 4.4, 4.4);
    fillPath(p, cap, c);
    // The pointer is drawn in ink::dark so it shows on the filled cap.
    line(p, centre, centre + QPointF(-2.5, -2.5), ink::dark, w);
}

void faders(QPainter& p, qreal w, const QColor& c)
{
    const qreal xs[] = {3.5, 8.0, 12.5};
    const qreal caps[] = {9.5, 4.5, 7.5};
    for (int i = 0; i < 3; ++i) {
        line(p, QPointF(xs[i], 2.0), QPointF(xs[i], 14.0), ink::soft, w * 0.8);
        QPainterPath cap;
        cap.addRoundedRect(QRectF(xs[i] - 2.0, caps[i] - 1.25, 4.0, 2.5), 0.8, 0.8);
        fillPath(p, cap, c);
    }
}

void bend(QPainter& p, qreal w, const QColor& c, bool down)
{
    // A held pitch that bends away: flat, then curving off with an arrow.
    const qreal base = down ? 4.5 : 11.5;
    const qreal sign = down ? 1.0 : -1.0;
    // y grows downward, so `sign` +1 bends the curve down from a base near the top, and -1 bends
    // it up from a base near the bottom.
    line(p, QPointF(1.5, base), QPointF(14.5, base), ink::alpha(ink::soft, 150), w * 0.7);
    QPainterPath curve(QPointF(1.5, base));
    curve.lineTo(QPointF(4.5, base));
    curve.cubicTo(QPointF(8.5, base), QPointF(10.5, base + sign * 3.0),
                  QPointF(11.8, base + sign * 6.5));
    strokePath(p, curve, c, w + 0.35);
    arrowHead(p, QPointF(12.6, base + sign * 9.8), down ? 75 : -75, 4.2, 2.9, c);
}

void press(QPainter& p, qreal w, const QColor& c)
{
    // Pressure on a key that is already down: an arrow pushing the key,
    // the push spreading out below it.
    QPainterPath key;
    key.addRoundedRect(QRectF(1.5, 8.0, 13.0, 3.0), 1.0, 1.0);
    fillPath(p, key, c);
    line(p, QPointF(8.0, 1.0), QPointF(8.0, 3.5), c, w + 0.5);
    arrowHead(p, QPointF(8.0, 6.9), 90, 3.8, 3.4, c);
    line(p, QPointF(4.5, 13.0), QPointF(3.0, 14.75), ink::alpha(c, 190), w);
    line(p, QPointF(8.0, 13.0), QPointF(8.0, 15.0), ink::alpha(c, 190), w);
    line(p, QPointF(11.5, 13.0), QPointF(13.0, 14.75), ink::alpha(c, 190), w);
}

void programList(QPainter& p, qreal w, const QColor& c)
{
    // Preset buttons, one of them lit: a program picked from a bank.
    for (int i = 0; i < 4; ++i) {
        // A 2 x 2 grid with cells 7 units apart; i == 2 is the bottom-left button, the only filled
        // one.
        const QRectF r(1.75 + (i % 2) * 7.0, 1.75 + (i / 2) * 7.0, 5.5, 5.5);
        QPainterPath button;
        button.addRoundedRect(r, 1.2, 1.2);
        if (i == 2) {
            fillPath(p, button, c);
        } else {
            strokePath(p, button, ink::alpha(c, 200), w * 0.9);
        }
    }
}

void speaker(QPainter& p, qreal w, const QColor& c)
{
    QPainterPath body(QPointF(1.5, 5.5));
    body.lineTo(QPointF(4.5, 5.5));
    body.lineTo(QPointF(8.5, 2.0));
    body.lineTo(QPointF(8.5, 14.0));
    body.lineTo(QPointF(4.5, 10.5));
    body.lineTo(QPointF(1.5, 10.5));
    body.closeSubpath();
    fillPath(p, body, c);
    QPainterPath waves;
    // Two arcs centred on the cone's opening, each symmetric about the horizontal, an inner short
    // one and an outer taller one.
    waves.arcMoveTo(QRectF(6.5, 4.5, 7, 7), 45);
    waves.arcTo(QRectF(6.5, 4.5, 7, 7), 45, -90);
    waves.arcMoveTo(QRectF(4.5, 1.5, 11, 13), 50);
    waves.arcTo(QRectF(4.5, 1.5, 11, 13), 50, -100);
    strokePath(p, waves, c, w);
}

void ignoreSlash(QPainter& p, qreal w)
{
    knockout(p, 1.0, [&] { line(p, QPointF(2.5, 2.5), QPointF(13.5, 13.5), ink::red, w + 0.5); });
}

void funnel(QPainter& p, qreal w, const QColor& c)
{
    QPainterPath f(QPointF(1.5, 2.5));
    f.lineTo(QPointF(14.5, 2.5));
    f.lineTo(QPointF(9.5, 8.5));
    f.lineTo(QPointF(9.5, 14.0));
    f.lineTo(QPointF(6.5, 12.0));
    f.lineTo(QPointF(6.5, 8.5));
    f.closeSubpath();
    // A translucent fill under a full-colour outline.
    fillPath(p, f, ink::alpha(c, 90));
    strokePath(p, f, c, w);
}

void die(QPainter& p, qreal w, const QColor& c, int pips)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(2.0, 2.0, 12.0, 12.0), 2.5, 2.5);
    fillPath(p, body, ink::alpha(c, 60));
    strokePath(p, body, c, w);
    const qreal r = 1.35;
    dot(p, QPointF(5.2, 5.2), r, c);
    dot(p, QPointF(10.8, 10.8), r, c);
    if (pips >= 3 || pips == 5)
        dot(p, QPointF(8, 8), r, c);
    if (pips >= 4) {
        dot(p, QPointF(10.8, 5.2), r, c);
        dot(p, QPointF(5.2, 10.8), r, c);
    }
}

void cornerArrow(QPainter& p, qreal w, const QColor& c)
{
    // Elbow arrow in the top-right corner: "turns into", read from the glyph at
    // the top left to the glyph at the bottom right.
    QPainterPath path(QPointF(9.0, 2.5));
    path.lineTo(QPointF(13.0, 2.5));
    // The quadratic rounds the elbow between the top run and the downward run.
    path.quadTo(QPointF(14.0, 2.5), QPointF(14.0, 3.5));
    path.lineTo(QPointF(14.0, 5.2));
    strokePath(p, path, c, w);
    arrowHead(p, QPointF(14.0, 8.2), 90, 3.2, 2.3, c);
}

void plus(QPainter& p, const QRectF& box, qreal thickness, const QColor& c)
{
    const QPointF m = box.center();
    QPainterPath path;
    path.addRoundedRect(QRectF(box.left(), m.y() - thickness / 2, box.width(), thickness),
                        thickness * 0.3, thickness * 0.3);
    path.addRoundedRect(QRectF(m.x() - thickness / 2, box.top(), thickness, box.height()),
                        thickness * 0.3, thickness * 0.3);
    // The two bars overlap at the centre, and simplified() merges them into one outline. The
    // crossing is therefore filled once, so a translucent colour does not show darker there.
    path.setFillRule(Qt::WindingFill);
    fillPath(p, path.simplified(), c);
}

void page(QPainter& p, const QRectF& r, qreal w, const QColor& c, bool fold)
{
    // The folded corner cuts 35% of the shorter side. With fold off, f is 0 and the outline
    // collapses to a plain rectangle.
    const qreal f = fold ? qMin(r.width(), r.height()) * 0.35 : 0.0;
    QPainterPath outline(r.topLeft());
    outline.lineTo(r.right() - f, r.top());
    outline.lineTo(r.right(), r.top() + f);
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    fillPath(p, outline, ink::alpha(c, 45));
    strokePath(p, outline, c, w);
    if (fold) {
        QPainterPath corner(QPointF(r.right() - f, r.top()));
        corner.lineTo(r.right() - f, r.top() + f);
        corner.lineTo(r.right(), r.top() + f);
        strokePath(p, corner, c, w);
    }
}

void card(QPainter& p, const QRectF& r, qreal w, const QColor& c, const QColor& fill)
{
    QPainterPath body;
    body.addRoundedRect(r, 1.5, 1.5);
    fillPath(p, body, fill);
    strokePath(p, body, c, w);
}

void gear(QPainter& p, const QPointF& centre, qreal outer, const QColor& c)
{
    const int teeth = 8;
    const qreal inner = outer * 0.74;
    QPainterPath path;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: rise, top, fall, valley.
        const qreal a = (i / qreal(teeth * 4)) * 2 * M_PI - M_PI / 2 - M_PI / (teeth * 4);
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF pt = centre + QPointF(qCos(a) * r, qSin(a) * r);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, outer * 0.32, outer * 0.32);
    // The hole is subtracted from the path so the background shows through it.
    fillPath(p, path.subtracted(hole), c);
}

void graphFrame(QPainter& p, qreal w)
{
    // Only the left and bottom axes are drawn, as an L.
    QPainterPath axes(QPointF(1.5, 1.5));
    axes.lineTo(QPointF(1.5, 14.5));
    axes.lineTo(QPointF(14.5, 14.5));
    strokePath(p, axes, ink::soft, w * 0.8);
}

} // namespace glyph
