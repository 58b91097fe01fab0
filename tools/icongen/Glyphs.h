#pragma once

// The family's vocabulary: one glyph per idea, each drawn in a 16 x 16 design
// box (use inBox() to place one smaller). `w` is the stroke width in device
// pixels.

#include <QColor>
#include <QPainter>

namespace glyph {
// Message kinds.
void note(QPainter& p, qreal w, const QColor& c, bool hollow = false);
void beamedNotes(QPainter& p, qreal w, const QColor& c);
void velocity(QPainter& p, const QColor& c);
void knob(QPainter& p, qreal w, const QColor& c);
void faders(QPainter& p, qreal w, const QColor& c);
void bend(QPainter& p, qreal w, const QColor& c, bool down = false);
void press(QPainter& p, qreal w, const QColor& c);
void programList(QPainter& p, qreal w, const QColor& c);
void speaker(QPainter& p, qreal w, const QColor& c);

// Modifiers and small marks.
void ignoreSlash(QPainter& p, qreal w);
void funnel(QPainter& p, qreal w, const QColor& c);
void die(QPainter& p, qreal w, const QColor& c, int pips);
void cornerArrow(QPainter& p, qreal w, const QColor& c);
void plus(QPainter& p, const QRectF& box, qreal thickness, const QColor& c);

// Objects.
void page(QPainter& p, const QRectF& r, qreal w, const QColor& c, bool fold);
void card(QPainter& p, const QRectF& r, qreal w, const QColor& c, const QColor& fill);
void gear(QPainter& p, const QPointF& centre, qreal outer, const QColor& c);
void graphFrame(QPainter& p, qreal w);
} // namespace glyph
