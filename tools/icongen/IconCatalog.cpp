/*
 * Builds a catalogue of named icons as drawing callbacks, and renders any entry to an image.
 * buildCatalog() registers each entry with a file-name stem, the pixel sizes it is drawn at, a
 * group, a meaning, a usage note and a lambda that paints it on a QPainter given the pixel size.
 * iconCatalog() builds that list once and returns the same list afterwards. renderIcon() does not
 * scale the painter, so most drawings work in the 16 x 16 grid as device pixels, the 12-pixel ones
 * in a 12-unit grid, and only the application icon rescales itself from 32 units. Shared helpers
 * combine glyphs into conversions, badges, struck-through marks and value-map graphs. renderIcon()
 * paints one entry at one size, converts it to straight alpha and, unless ICONGEN_NO_RIM is set,
 * adds a dark rim around the shapes.
 */
#include "IconCatalog.h"

#include "Glyphs.h"
#include "IconPaint.h"

#include <QLinearGradient>
#include <QtMath>

namespace {

using DrawFn = std::function<void(QPainter&, int)>;

// Source at the top left turning into a target at the bottom right. Both draw
// in the 16 x 16 grid, sized for their corner (see sourceCorner()).
void conversion(QPainter& p, int size, const std::function<void(qreal)>& source,
                const std::function<void(qreal)>& target)
{
    // The stroke width is worked out once from the pixel size and passed to both callbacks, so
    // source and target strokes match. The order is source, then arrow, then the target inside
    // knockout, so the target is painted last and sits over everything else.
    const qreal w = strokeFor(size);
    source(w);
    glyph::cornerArrow(p, w, ink::fg);
    knockout(p, 1.0, [&] { target(w); });
}

// Runs a full-size glyph shrunk into the top-left corner.
void sourceCorner(QPainter& p, const std::function<void()>& draw)
{
    // The box is 10.5 units square at the origin. A glyph drawn for the 16-unit design box
    // therefore comes out at about 10.5 / 16 ≈ 0.66 of full size, which leaves the bottom-right
    // corner for the target.
    inBox(p, QRectF(0, 0, 10.5, 10.5), draw);
}

// Knob reduced to its cap and pointer, for the small corners.
void miniKnob(QPainter& p, QPointF centre, qreal w)
{
    // The teal cap has radius 3.9, and the pointer runs 1.9 units up and left, about 2.7 units
    // long. This is drawn in raw grid coordinates without inBox. At centre (11.75, 11.75) the cap
    // spans 7.85..15.65 and stays inside the 16-unit grid.
    dot(p, centre, 3.9, ink::teal);
    line(p, centre, centre + QPointF(-1.9, -1.9), ink::dark, w);
}

// Draws three 2-unit-wide bars that rise to the right, with heights 3, 5.5 and 8. Every bar sits
// on bottomRight.y, and the last bar ends half a unit short of bottomRight.x.
void miniBars(QPainter& p, QPointF bottomRight, const QColor& c)
{
    const qreal heights[] = {3.0, 5.5, 8.0};
    for (int i = 0; i < 3; ++i) {
        // Places bar i at (3 - i) steps of 3 units back from the right edge, plus half a unit. For
        // bottomRight.x = 15.5 the bars start at 7.0, 10.0 and 13.0. That gives bars 7..9, 10..12
        // and 13..15, with a 1-unit gap between them and a half-unit margin on the right.
        const qreal x = bottomRight.x() - (3 - i) * 3.0 + 0.5;
        fillRect(p, QRectF(x, bottomRight.y() - heights[i], 2.0, heights[i]), c);
    }
}

// A glyph with a smaller mark set into its bottom-right corner.
void withBadge(QPainter& p, int size, const QRectF& mainBox, const std::function<void(qreal)>& main,
               const std::function<void(qreal)>& badge)
{
    // One stroke width serves both the main glyph and the badge, whatever box each one is drawn
    // in.
    const qreal w = strokeFor(size);
    inBox(p, mainBox, [&] { main(w); });
    // The badge box runs from 7.5 to 16 on both axes, so it fills the bottom-right corner of the
    // grid. It is drawn after the main glyph so that it lands on top.
    knockout(p, 1.0, [&] { inBox(p, QRectF(7.5, 7.5, 8.5, 8.5), [&] { badge(w); }); });
}

// Draws the glyph at full size, then the ignore slash over it. The slash must come second so that
// it crosses the glyph instead of being hidden by it.
void ignored(QPainter& p, int size, const std::function<void(qreal)>& main)
{
    const qreal w = strokeFor(size);
    main(w);
    glyph::ignoreSlash(p, w);
}

// --- value-map operations: a small graph with the resulting curve ----------

QPainterPath curveOf(const std::function<qreal(qreal)>& f)
{
    // f maps 0..1 to 0..1; the graph spans x 3.5..14, y 13..2.5.
    QPainterPath path;
    // Takes 41 samples at i = 0..40, which gives 40 straight segments. The first point starts the
    // path with moveTo and every later point extends it with lineTo.
    for (int i = 0; i <= 40; ++i) {
        const qreal t = i / 40.0;
        // Maps t onto x from 3.5 to 14 and f(t) onto y, inverted so that 0 is at y 13 and 1 is at
        // y 2.5. For sineRamp at t = 0.5, f = 0.707 and the point is (8.75, 13 - 7.42) = (8.75,
        // 5.58). Values of f outside 0..1 are not clamped and would leave the graph.
        const QPointF pt(3.5 + t * 10.5, 13.0 - f(t) * 10.5);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

qreal sineRamp(qreal t)
{
    // Returns a quarter sine period over 0..1. It gives 0 at t = 0, 0.707 at t = 0.5 and 1 at t =
    // 1, so it climbs steeply and flattens near the top.
    return qSin(t * M_PI / 2);
}

void mapOp(QPainter& p, int size, const std::function<qreal(qreal)>& f, const QColor& curve,
           const std::function<void(qreal)>& mark)
{
    // Draws in layers: the frame, then the curve, then the optional mark on top. An empty
    // std::function tests false, so entries that pass nullptr get only the frame and the curve.
    const qreal w = strokeFor(size);
    glyph::graphFrame(p, w);
    strokePath(p, curveOf(f), curve, w);
    if (mark)
        mark(w);
}

// --- ports and activation -------------------------------------------------

void socket(QPainter& p, QPointF c, qreal r, qreal w)
{
    QPainterPath ring;
    ring.addEllipse(c, r, r);
    // Fills the ring with a faint (alpha 40) foreground colour before stroking it, so the outline
    // stays crisp over the fill.
    fillPath(p, ring, ink::alpha(ink::fg, 40));
    strokePath(p, ring, ink::fg, w);
    // The centre dot has radius 0.36 r, so about 1.71 for the 16-pixel ring (r 4.75) and 1.08 for
    // the 12-pixel ring (r 3).
    dot(p, c, r * 0.36, ink::fg);
}

void midiPort(QPainter& p, int size, bool input)
{
    const qreal w = strokeFor(size);
    // Inputs use green and outputs use orange. In both cases the arrow points right: an input
    // arrow runs into the socket from the left, and an output arrow leaves it on the right.
    const QColor c = input ? ink::green : ink::orange;
    // Sizes of 16 and above use the 16-unit layout, and anything smaller uses the 12-unit layout.
    // The catalogue registers only 16 and 12 for the port icons.
    if (size >= 16) {
        if (input) {
            // The socket rim starts at x 10.5 - 4.75 = 5.75, and the arrow ends at 6.6, so the tip
            // reaches the rim. The shaft is w + 0.25 wide, slightly heavier than the ring stroke.
            socket(p, QPointF(10.5, 8), 4.75, w);
            arrow(p, QPointF(0.75, 8), QPointF(6.6, 8), c, w + 0.25, 3.4, 2.6);
        } else {
            // The socket spans x 0.75..10.25, and the arrow starts at 9.4 on its right rim and
            // runs to 15.4.
            socket(p, QPointF(5.5, 8), 4.75, w);
            arrow(p, QPointF(9.4, 8), QPointF(15.4, 8), c, w + 0.25, 3.4, 2.6);
        }
    } else {
        // 12 px: a two-pixel shaft on rows 5 and 6 so the arrow stays sharp.
        if (input) {
            // The socket centred at 8.25 with radius 3 starts at x 5.25. The shaft covers
            // 0.5..3.0, and the head at 5.5 points right (angle 0) into the rim.
            socket(p, QPointF(8.25, 6), 3.0, w);
            fillRect(p, QRectF(0.5, 5, 2.5, 2), c);
            arrowHead(p, QPointF(5.5, 6), 0, 3.0, 2.5, c);
        } else {
            // The socket centred at 3.75 ends at x 6.75. The shaft runs 7..9, and the head at
            // 11.75 points right, away from the socket.
            socket(p, QPointF(3.75, 6), 3.0, w);
            fillRect(p, QRectF(7.0, 5, 2.0, 2), c);
            arrowHead(p, QPointF(11.75, 6), 0, 3.0, 2.5, c);
        }
    }
}

void activation(QPainter& p, int size, bool active)
{
    const qreal w = strokeFor(size);
    const qreal s = size;
    const QPointF c(s / 2, s / 2);
    // The geometry scales with the pixel size: r is 6.24 at 16 px and 4.68 at 12 px. The
    // triangle's back edge sits at -0.32 r, its height is ±0.52 r and its tip is at +0.55 r. At 16
    // px that spans x 6.0..11.43 and y 4.76..11.24.
    const qreal r = s * 0.39;
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    QPainterPath play(c + QPointF(-r * 0.32, -r * 0.52));
    play.lineTo(c + QPointF(-r * 0.32, r * 0.52));
    play.lineTo(c + QPointF(r * 0.55, 0));
    play.closeSubpath();
    if (active) {
        // The glow has radius r + 1.25 = 7.49 at 16 px, which just fits in the 8-pixel half width.
        // At 12 it would be 5.93 against a half width of 6, so it is drawn only at 16 and above.
        if (size >= 16) {
            QPainterPath glow;
            glow.addEllipse(c, r + 1.25, r + 1.25);
            fillPath(p, glow, ink::alpha(ink::green, 60));
        }
        fillPath(p, disc, ink::green);
        fillPath(p, play, ink::dark);
    } else {
        // An inactive switch is only an outlined ring with a foreground triangle. An active one is
        // a solid green disc with a dark triangle.
        strokePath(p, disc, ink::soft, w);
        fillPath(p, play, ink::fg);
    }
}

// --- the application icon ---------------------------------------------------

void appIcon(QPainter& p, int size)
{
    // The design is 32 units square and the painter is scaled by size / 32, so at the registered
    // 32 px the scale is 1. The scale is left on the painter, and renderIcon() ends the painter
    // right after the drawing.
    const qreal k = size / 32.0;
    p.scale(k, k);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    // The gradient runs vertically over the tile's own 1..31 span, so it goes from the lighter
    // colour at the top edge to the darker one at the bottom.
    QLinearGradient g(0, 1, 0, 31);
    g.setColorAt(0, QColor(72, 90, 114));
    g.setColorAt(1, QColor(34, 41, 52));
    p.fillPath(tile, g);
    strokePath(p, tile, QColor(120, 142, 172, 160), 1.0);

    const QPointF from(8.5, 16);
    const QPointF targets[] = {QPointF(24, 8.5), QPointF(24, 16), QPointF(24, 23.5)};
    const QColor colours[] = {ink::blue, ink::green, ink::orange};
    for (int i = 0; i < 3; ++i) {
        QPainterPath route(from);
        // Each route leaves the source horizontally (first control point at y 16) and arrives
        // horizontally at the target's height (second control point at the target y). All of the
        // bend therefore happens around x 15.
        route.cubicTo(QPointF(15, 16), QPointF(15.5, targets[i].y()), targets[i]);
        strokePath(p, route, colours[i], 2.5);
    }
    // The target dots are drawn after all three routes so that they cap the line ends. The source
    // dot comes last of all and covers the point where the routes start.
    for (int i = 0; i < 3; ++i)
        dot(p, targets[i], 3.0, colours[i]);
    dot(p, from, 4.0, ink::fg);
    dot(p, from, 1.6, QColor(52, 64, 80));
}

// --- catalogue ----------------------------------------------------------------

QList<IconDrawing> buildCatalog()
{
    QList<IconDrawing> icons;
    // Each call appends one entry, so the catalogue keeps the order of the add calls below. The
    // draw callback is moved into the entry.
    auto add = [&](const QString& name, QList<int> sizes, const QString& group,
                   const QString& meaning, const QString& usedIn, DrawFn draw) {
        icons.append(IconDrawing{name, sizes, group, meaning, usedIn, std::move(draw)});
    };

    // ----- message kinds: initializers and transform categories -----
    const QString kinds = QStringLiteral("Message kinds");
    add("note", {16}, kinds, "An eighth note: a note on message.",
        "\"Note On\" initializer (creation menu, strip button, editor header); \"Note\" transform "
        "category submenu.",
        [](QPainter& p, int s) { glyph::note(p, strokeFor(s), ink::blue); });
    add("note_off", {16}, kinds, "A hollow, flagless note: the note let go.",
        "\"Note Off\" initializer.",
        [](QPainter& p, int s) { glyph::note(p, strokeFor(s), ink::blue, true); });
    add("program_change", {16}, kinds, "A bank of preset buttons with one lit: pick a program.",
        "\"Program Change\" initializer.",
        [](QPainter& p, int s) { glyph::programList(p, strokeFor(s), ink::amber); });
    add("volume", {16}, kinds, "A speaker with sound waves: channel volume (CC7).",
        "\"Volume\" initializer.",
        [](QPainter& p, int s) { glyph::speaker(p, strokeFor(s), ink::teal); });
    add("cc", {16}, kinds, "A rotary knob: a continuous controller.",
        "\"CC\" initializer; \"Control\" transform category; under the modulation slider of the "
        "keyboard panel.",
        [](QPainter& p, int s) { glyph::knob(p, strokeFor(s), ink::teal); });
    add("pitch", {16}, kinds, "A held pitch bending upward: pitch bend.",
        "\"Pitch Bend\" initializer; \"Pitch Change\" transform category; under the pitch-bend "
        "slider of the keyboard panel.",
        [](QPainter& p, int s) { glyph::bend(p, strokeFor(s), ink::violet); });
    add("aftertouch", {16}, kinds,
        "An arrow pressing a key that is already down: aftertouch pressure.",
        "\"Aftertouch\" transform category.",
        [](QPainter& p, int s) { glyph::press(p, strokeFor(s), ink::amber); });
    add("settings", {16}, kinds, "A gear.",
        "\"Utility\" transform category; Preferences... action; preferences window icon and its "
        "\"Options\" tab.",
        [](QPainter& p, int) { glyph::gear(p, QPointF(8, 8), 7.0, ink::fg); });

    // ----- note transforms -----
    const QString notes = QStringLiteral("Note transforms");
    add("transpose", {16}, notes, "A note with arrows up and down: shift by semitones.",
        "\"Transpose\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The note is shrunk into a 14-unit box shifted left by 1.5, which frees the column at
            // x 13.5 for the arrows.
            inBox(p, QRectF(-1.5, 1, 14, 14), [&] { glyph::note(p, w, ink::blue); });
            // The up arrow runs from 7 to 1 and the down arrow from 9 to 15, leaving a 2-unit gap
            // between their tails at the middle of the grid.
            arrow(p, QPointF(13.5, 7.0), QPointF(13.5, 1.0), ink::fg, w, 3.0, 2.3);
            arrow(p, QPointF(13.5, 9.0), QPointF(13.5, 15.0), ink::fg, w, 3.0, 2.3);
        });
    add("converge_on_note", {16}, notes, "Three lines meeting on one note.",
        "\"Converge On Note\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            inBox(p, QRectF(4.5, 1.5, 12, 12), [&] { glyph::note(p, strokeFor(s), ink::blue); });
            // All three lines start near the left edge (top, middle and bottom) and end at this
            // one shared point.
            const QPointF meet(7.0, 10.2);
            line(p, QPointF(1.0, 2.0), meet, ink::fg, w);
            line(p, QPointF(0.8, 10.2), meet, ink::fg, w);
            line(p, QPointF(1.0, 15.0), meet, ink::fg, w);
        });
    add("velocity_map", {16}, notes, "A response curve in the note colour: remap velocities.",
        "\"Velocity Map\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            glyph::graphFrame(p, w);
            // Uses the curve t^0.45, which rises early. At t = 0.5 it gives 0.732, plotted at y =
            // 13 - 0.732 × 10.5 = 5.31.
            strokePath(p, curveOf([](qreal t) { return qPow(t, 0.45); }), ink::blue, w);
        });
    add("velocity_to_cc", {16}, notes, "Velocity bars turning into a knob.",
        "\"Velocity To CC\" transform.", [](QPainter& p, int s) {
            // The velocity glyph takes no stroke width, so the source callback ignores its
            // argument. The knob goes in the bottom-right corner.
            conversion(
                p, s, [&](qreal) { sourceCorner(p, [&] { glyph::velocity(p, ink::blue); }); },
                [&](qreal w) { miniKnob(p, QPointF(11.75, 11.75), w); });
        });
    add("velocity_from_cc", {16}, notes, "A knob turning into velocity bars.",
        "\"Velocity From CC\" transform.", [](QPainter& p, int s) {
            conversion(
                p, s, [&](qreal w) { miniKnob(p, QPointF(4.5, 4.5), w); },
                [&](qreal) { miniBars(p, QPointF(15.5, 15.5), ink::blue); });
        });
    add("make_monophonic", {16}, notes, "A note marked \"1\": one note sounds at a time.",
        "\"Make Monophonic\" transform.", [](QPainter& p, int s) {
            withBadge(
                p, s, QRectF(-1, -0.5, 14, 14), [&](qreal w) { glyph::note(p, w, ink::blue); },
                [&](qreal w) {
                    // Draws the numeral "1" in the badge's 16-unit design box. The flag runs from
                    // (5, 4.5) up to the top of the stem at (9, 1.5), the stem runs down to 14.5,
                    // and a base runs from 5.5 to 12.5. The w + 0.6 width keeps the numeral heavy
                    // once inBox shrinks it.
                    QPainterPath one(QPointF(5.0, 4.5));
                    one.lineTo(QPointF(9.0, 1.5));
                    one.lineTo(QPointF(9.0, 14.5));
                    strokePath(p, one, ink::fg, w + 0.6);
                    line(p, QPointF(5.5, 14.5), QPointF(12.5, 14.5), ink::fg, w + 0.6);
                });
        });
    add("note_filter", {16}, notes, "A note with a funnel: let some notes through.",
        "\"Note Filter\" transform.", [](QPainter& p, int s) {
            withBadge(
                p, s, QRectF(-1, -0.5, 14, 14), [&](qreal w) { glyph::note(p, w, ink::blue); },
                [&](qreal w) { glyph::funnel(p, w, ink::fg); });
        });
    add("velocity_filter", {16}, notes, "Velocity bars with a funnel.",
        "\"Velocity Filter\" transform.", [](QPainter& p, int s) {
            withBadge(
                p, s, QRectF(-0.5, -0.5, 14, 14), [&](qreal) { glyph::velocity(p, ink::blue); },
                [&](qreal w) { glyph::funnel(p, w, ink::fg); });
        });
    add("velocity_variation", {16}, notes, "Uneven velocity bars with a die: random velocities.",
        "\"Velocity Variation\" transform.", [](QPainter& p, int s) {
            withBadge(
                p, s, QRectF(-0.5, -0.5, 14, 14),
                [&](qreal) {
                    // The bar tops give heights of 8.5, 12.5, 5.5 and 10.5 above a common base at
                    // 14.5. The bars start at x 1.5, 5, 8.5 and 12 and are 2.5 units wide.
                    const qreal tops[] = {6, 2, 9, 4};
                    for (int i = 0; i < 4; ++i) {
                        QPainterPath bar;
                        bar.addRoundedRect(QRectF(1.5 + i * 3.5, tops[i], 2.5, 14.5 - tops[i]), 0.6,
                                           0.6);
                        fillPath(p, bar, ink::blue);
                    }
                },
                [&](qreal w) { glyph::die(p, w, ink::fg, 5); });
        });
    add("ignore_all_notes", {16}, notes, "Two beamed notes struck through: no notes pass.",
        "\"Ignore All Notes\" transform.", [](QPainter& p, int s) {
            ignored(p, s, [&](qreal w) { glyph::beamedNotes(p, w, ink::blue); });
        });

    // ----- controller transforms -----
    const QString controls = QStringLiteral("Controller transforms");
    add("change_cc_num", {16}, controls, "One number sign turning into another: renumber a CC.",
        "\"Change CC#\" transform.", [](QPainter& p, int s) {
            // The number sign is two slanted uprights and two crossbars at 1.2 times the stroke.
            // The same lambda draws the greyed source through sourceCorner and the teal target
            // shrunk into the 9-unit box at (7, 7).
            auto hash = [&](qreal w, const QColor& c) {
                line(p, QPointF(6.0, 2.0), QPointF(4.5, 14.0), c, w * 1.2);
                line(p, QPointF(11.5, 2.0), QPointF(10.0, 14.0), c, w * 1.2);
                line(p, QPointF(2.0, 5.75), QPointF(14.0, 5.75), c, w * 1.2);
                line(p, QPointF(2.0, 10.25), QPointF(14.0, 10.25), c, w * 1.2);
            };
            conversion(
                p, s, [&](qreal w) { sourceCorner(p, [&] { hash(w, ink::soft); }); },
                [&](qreal w) { inBox(p, QRectF(7, 7, 9, 9), [&] { hash(w, ink::teal); }); });
        });
    add("cc_map", {16}, controls, "A response curve: remap controller values.",
        "\"CC Map\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            glyph::graphFrame(p, w);
            // Uses the curve (1 - cos(πt)) / 2, which is flat at both ends and steep in the
            // middle. It gives 0, 0.146, 0.5 and 1 at t = 0, 0.25, 0.5 and 1.
            strokePath(p, curveOf([](qreal t) { return (1 - qCos(t * M_PI)) / 2; }), ink::teal, w);
        });
    add("cc_copy", {16}, controls, "A knob with its copy: a second controller from the first.",
        "\"CC Copy\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The back knob is soft at (5.5, 5.5) and the front knob is teal at (10.5, 10.5), both
            // with radius 4.4 and a pointer offset of (-2.2, -2.2). The front knob is drawn
            // second, inside knockout, so it sits over the overlap.
            dot(p, QPointF(5.5, 5.5), 4.4, ink::soft);
            line(p, QPointF(5.5, 5.5), QPointF(3.3, 3.3), ink::dark, w);
            knockout(p, 1.0, [&] {
                dot(p, QPointF(10.5, 10.5), 4.4, ink::teal);
                line(p, QPointF(10.5, 10.5), QPointF(8.3, 8.3), ink::dark, w);
            });
        });
    add("ignore_cc", {16}, controls, "A knob struck through: drop certain controllers.",
        "\"Ignore CC\" transform.",
        [](QPainter& p, int s) { ignored(p, s, [&](qreal w) { glyph::knob(p, w, ink::teal); }); });
    add("ignore_all_cc", {16}, controls, "A bank of faders struck through: drop all controllers.",
        "\"Ignore All Controllers\" transform.", [](QPainter& p, int s) {
            ignored(p, s, [&](qreal w) { glyph::faders(p, w, ink::teal); });
        });

    // ----- pitch change, aftertouch, utility -----
    const QString other = QStringLiteral("Pitch change, aftertouch and utility transforms");
    add("invert_pitch_change", {16}, other, "A bend turned upside down.",
        "\"Invert Pitch Change\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The faint baseline at y 8 is drawn first and at 0.7 times the stroke, so both bends
            // read against it.
            line(p, QPointF(1.5, 8), QPointF(14.5, 8), ink::alpha(ink::soft, 150), w * 0.7);
            // The loop runs dir = -1 first, in soft grey bending up (y decreases), then dir = +1
            // in violet bending down, so the violet curve is painted last. Each curve is flat from
            // x 1.5 to 4.5, then curves to y 8 ∓ 4.4 at x 11.
            for (int dir : {-1, 1}) {
                const QColor c = dir < 0 ? ink::soft : ink::violet;
                QPainterPath curve(QPointF(1.5, 8));
                curve.lineTo(QPointF(4.5, 8));
                curve.cubicTo(QPointF(8.0, 8), QPointF(9.8, 8 + dir * 2.2),
                              QPointF(11.0, 8 + dir * 4.4));
                strokePath(p, curve, c, w);
                // The arrowhead is placed 7.2 units from the baseline, beyond the curve end at
                // 4.4. With the angle convention used elsewhere here (0 right, 90 down), dir × 72
                // points the upper head up and slightly right and the lower head down and slightly
                // right.
                arrowHead(p, QPointF(11.9, 8 + dir * 7.2), dir * 72, 3.6, 2.4, c);
            }
        });
    add("pitch_change_to_cc", {16}, other, "A pitch bend turning into a knob.",
        "\"Pitch Change To CC\" transform.", [](QPainter& p, int s) {
            conversion(
                p, s, [&](qreal w) { sourceCorner(p, [&] { glyph::bend(p, w, ink::violet); }); },
                [&](qreal w) { miniKnob(p, QPointF(11.75, 11.75), w); });
        });
    add("ignore_pitch_change", {16}, other, "A pitch bend struck through.",
        "\"Ignore Pitch Change\" transform.", [](QPainter& p, int s) {
            ignored(p, s, [&](qreal w) { glyph::bend(p, w, ink::violet); });
        });
    add("aftertouch_to_cc", {16}, other, "Aftertouch pressure turning into a knob.",
        "\"Channel Aftertouch To CC\" transform.", [](QPainter& p, int s) {
            conversion(
                p, s, [&](qreal w) { sourceCorner(p, [&] { glyph::press(p, w, ink::amber); }); },
                [&](qreal w) { miniKnob(p, QPointF(11.75, 11.75), w); });
        });
    add("ignore_channel_aftertouch", {16}, other, "Aftertouch pressure struck through.",
        "\"Ignore Channel Aftertouch\" transform.", [](QPainter& p, int s) {
            ignored(p, s, [&](qreal w) { glyph::press(p, w, ink::amber); });
        });
    add("inspector", {16}, other, "A magnifying glass: look at messages without changing them.",
        "\"Inspector\" transform.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            QPainterPath lens;
            // The lens has radius 4.75 around (6.5, 6.5), so along the diagonal its rim is at
            // about 9.86. The handle starts at 10.3, just outside the rim, and is drawn one unit
            // heavier.
            lens.addEllipse(QPointF(6.5, 6.5), 4.75, 4.75);
            fillPath(p, lens, ink::alpha(ink::blue, 60));
            strokePath(p, lens, ink::fg, w);
            line(p, QPointF(10.3, 10.3), QPointF(14.0, 14.0), ink::fg, w + 1.0);
        });

    // ----- value-map menu -----
    const QString maps = QStringLiteral("Value-map menu");
    add("default_map", {16}, maps, "A straight diagonal: every value maps to itself.",
        "Value-map menu \"Set To Default\".", [](QPainter& p, int s) {
            // Uses the identity curve, a straight diagonal from (3.5, 13) to (14, 2.5), with no
            // mark.
            mapOp(
                p, s, [](qreal t) { return t; }, ink::fg, nullptr);
        });
    add("sine_ramp", {16}, maps, "A quarter sine rising fast, then easing off.",
        "Value-map menu \"Sine Ramp Up\".",
        [](QPainter& p, int s) { mapOp(p, s, sineRamp, ink::fg, nullptr); });
    add("reverse", {16}, maps, "A left-right arrow across a greyed curve: mirror it sideways.",
        "Value-map menu \"Reverse\".", [](QPainter& p, int s) {
            mapOp(
                p, s, [](qreal t) { return sineRamp(1 - t); }, ink::soft,
                [&](qreal w) {
                    knockout(p, 1.0, [&] {
                        arrowHead(p, QPointF(2.75, 8.5), 180, 3.4, 2.8, ink::blue);
                        arrowHead(p, QPointF(15.0, 8.5), 0, 3.4, 2.8, ink::blue);
                        line(p, QPointF(5.0, 8.5), QPointF(12.75, 8.5), ink::blue, w + 0.5);
                    });
                });
        });
    add("invert", {16}, maps, "An up-down arrow across a greyed curve: turn it upside down.",
        "Value-map menu \"Invert\".", [](QPainter& p, int s) {
            mapOp(
                p, s, [](qreal t) { return 1 - sineRamp(t); }, ink::soft,
                [&](qreal w) {
                    knockout(p, 1.0, [&] {
                        arrowHead(p, QPointF(9.0, 1.0), -90, 3.4, 2.8, ink::blue);
                        arrowHead(p, QPointF(9.0, 13.25), 90, 3.4, 2.8, ink::blue);
                        line(p, QPointF(9.0, 3.25), QPointF(9.0, 11.0), ink::blue, w + 0.5);
                    });
                });
        });
    add("ceiling", {16}, maps, "Every value pushed up to the top line.",
        "Value-map menu \"Ceiling\".", [](QPainter& p, int s) {
            mapOp(
                p, s, [](qreal) { return 1.0; }, ink::fg,
                [&](qreal w) {
                    arrow(p, QPointF(8.75, 12.5), QPointF(8.75, 4.6), ink::blue, w, 3.2, 2.6);
                });
        });
    add("floor", {16}, maps, "Every value pushed down to the bottom line.",
        "Value-map menu \"Floor\".", [](QPainter& p, int s) {
            mapOp(
                p, s, [](qreal) { return 0.0; }, ink::fg,
                [&](qreal w) {
                    arrow(p, QPointF(8.75, 2.0), QPointF(8.75, 11.0), ink::blue, w, 3.2, 2.6);
                });
        });

    // ----- editing commands -----
    const QString edit = QStringLiteral("Editing commands");
    add("copy", {16}, edit, "Two sheets, one over the other.",
        "Copy entries of the output and patch menus and of the value-map menu.",
        [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The back sheet is soft with no fold. The front sheet is offset by (4, 3), drawn in
            // the foreground colour with a fold, and painted second inside knockout so it covers
            // the overlap.
            glyph::page(p, QRectF(1.75, 1.75, 8.5, 10), w, ink::soft, false);
            knockout(p, 1.0,
                     [&] { glyph::page(p, QRectF(5.75, 4.75, 8.5, 10), w, ink::fg, true); });
        });
    add("paste", {16}, edit, "A clipboard holding a sheet.", "Value-map menu \"Paste\".",
        [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            QPainterPath board;
            board.addRoundedRect(QRectF(2.25, 2.75, 11.5, 12), 1.5, 1.5);
            // The board is filled with translucent amber and then outlined. The clip, filled
            // afterwards, overlaps the board's top edge, and the sheet is drawn last.
            fillPath(p, board, ink::alpha(ink::amber, 70));
            strokePath(p, board, ink::amber, w);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(5.0, 1.0, 6.0, 3.5), 1.0, 1.0);
            fillPath(p, clip, ink::fg);
            glyph::page(p, QRectF(5.25, 6.75, 7.0, 7.0), w, ink::fg, false);
        });
    add("duplicate", {16}, edit, "An item and its twin with a plus: make a copy in place.",
        "Duplicate entries of the input, output and patch menus.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The soft card sits at the top left and the foreground card overlaps it from below
            // right. The green plus goes in the free top-right corner (10.25..15.75, 0.75..6.25).
            glyph::card(p, QRectF(1.75, 2.25, 8.0, 6.0), w, ink::soft, ink::alpha(ink::soft, 45));
            knockout(p, 1.0, [&] {
                glyph::card(p, QRectF(4.75, 7.75, 9.5, 6.5), w, ink::fg, ink::alpha(ink::fg, 45));
            });
            glyph::plus(p, QRectF(10.25, 0.75, 5.5, 5.5), 2.0, ink::green);
        });
    add("remove", {16}, edit, "A red cross.",
        "Remove entries of the input, output, patch, initializer and transform menus.",
        [](QPainter& p, int s) {
            // The cross is drawn three quarters of a unit heavier than a normal stroke, with two
            // diagonals across 4..12.
            const qreal w = strokeFor(s) + 0.75;
            line(p, QPointF(4.0, 4.0), QPointF(12.0, 12.0), ink::red, w);
            line(p, QPointF(12.0, 4.0), QPointF(4.0, 12.0), ink::red, w);
        });
    add("replace", {16}, edit, "One item in, one item out: swap arrows.",
        "Patch menu \"Replace Patch ... with ...\".", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The two arrows run in opposite directions on separate rows: a green one to the right
            // on y 5 and a red one to the left on y 11.
            arrow(p, QPointF(2.0, 5.0), QPointF(14.5, 5.0), ink::green, w, 3.4, 2.6);
            arrow(p, QPointF(14.0, 11.0), QPointF(1.5, 11.0), ink::red, w, 3.4, 2.6);
        });
    add("generic_add", {16, 11, 8}, edit, "A green plus.",
        "Add buttons: inputs and outputs (16), patches (11), initializers and transforms (8); "
        "paste-as-new entries of the input, output and patch menus (16).",
        [](QPainter& p, int s) {
            // Picks the layout from the size: 16 and above gets a 12-unit plus with a 2-unit
            // margin, 11 to 15 gets a 9-unit plus with thickness 3, and anything smaller gets a
            // 7-unit plus. A size of 12 would therefore take the 11 layout.
            if (s >= 16)
                glyph::plus(p, QRectF(2, 2, 12, 12), 2.0, ink::green);
            else if (s >= 11)
                glyph::plus(p, QRectF(1, 1, 9, 9), 3.0, ink::green);
            else
                glyph::plus(p, QRectF(0.5, 0.5, 7, 7), 2.0, ink::green);
        });
    add("labels", {16}, edit, "Three colour swatches.",
        "\"Set Color Label\" submenus; the \"Color Labels\" preferences tab.",
        [](QPainter& p, int) {
            const QPointF centres[] = {QPointF(8, 5.0), QPointF(4.75, 10.75),
                                       QPointF(11.25, 10.75)};
            const QColor colours[] = {ink::red, ink::green, ink::blue};
            // The dots have radius 3.9, and their centres are 6.5 to 6.6 units apart, so each pair
            // overlaps. They are drawn in the order red, green, blue, each through knockout, so
            // later dots sit over earlier ones.
            for (int i = 0; i < 3; ++i)
                knockout(p, 0.75, [&] { dot(p, centres[i], 3.9, colours[i]); });
        });
    add("text", {16}, edit, "Lines of text.", "Input menu \"Copy Output Descriptions\".",
        [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            const qreal ends[] = {14.0, 11.0, 14.0, 8.5};
            // The lines sit on y 2.75, 6.25, 9.75 and 13.25 (steps of 3.5), all starting at x 2
            // and ending at the ragged right edges given in ends.
            for (int i = 0; i < 4; ++i)
                line(p, QPointF(2.0, 2.75 + i * 3.5), QPointF(ends[i], 2.75 + i * 3.5), ink::fg, w);
        });

    // ----- files and the main window -----
    const QString window = QStringLiteral("Files and main window");
    add("new", {16}, window, "A blank sheet with a plus.", "New action (File menu).",
        [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            glyph::page(p, QRectF(2.75, 1.75, 9.5, 12.5), w, ink::fg, true);
            // The plus goes in the 7.5-unit box from (8, 8) and overlaps the page's lower right.
            // It is drawn after the page so it sits on top.
            knockout(p, 1.0, [&] { glyph::plus(p, QRectF(8, 8, 7.5, 7.5), 2.0, ink::green); });
        });
    add("open", {16}, window, "An open folder.",
        "Open... action and the \"Open Recent\" submenu (File menu).", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            QPainterPath back(QPointF(1.75, 13.5));
            back.lineTo(QPointF(1.75, 3.0));
            back.lineTo(QPointF(5.75, 3.0));
            back.lineTo(QPointF(7.25, 4.75));
            back.lineTo(QPointF(12.75, 4.75));
            back.lineTo(QPointF(12.75, 7.0));
            // The back of the folder is an open outline that runs from the bottom left up over the
            // tab and stops at y 7, where the front flap begins.
            strokePath(p, back, ink::amber, w);
            QPainterPath front(QPointF(4.0, 7.25));
            front.lineTo(QPointF(15.0, 7.25));
            front.lineTo(QPointF(12.5, 13.75));
            front.lineTo(QPointF(1.75, 13.75));
            front.closeSubpath();
            fillPath(p, front, ink::amber);
            // The flap is filled and then stroked in the same amber at width 1, which thickens its
            // edges by half a unit on each side.
            strokePath(p, front, ink::amber, 1.0);
        });
    add("save", {16}, window, "A floppy disk.", "Save and Save As... actions (File menu).",
        [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            // The body is a square from 1.75 to 14.25 with the top-right corner cut diagonally
            // from (11.5, 1.75) to (14.25, 4.5).
            QPainterPath body(QPointF(1.75, 1.75));
            body.lineTo(QPointF(11.5, 1.75));
            body.lineTo(QPointF(14.25, 4.5));
            body.lineTo(QPointF(14.25, 14.25));
            body.lineTo(QPointF(1.75, 14.25));
            body.closeSubpath();
            fillPath(p, body, ink::alpha(ink::blue, 80));
            strokePath(p, body, ink::fg, w);
            // The shutter is a foreground block near the top with a dark slot inside it. The
            // rounded label is in the lower half.
            fillRect(p, QRectF(4.5, 2, 6, 4), ink::fg);
            fillRect(p, QRectF(8.0, 2.75, 1.5, 2.5), ink::dark);
            QPainterPath label;
            label.addRoundedRect(QRectF(4, 8.5, 8, 5.75), 0.75, 0.75);
            fillPath(p, label, ink::fg);
        });
    add("quit", {16}, window, "A power switch.", "Quit action (File menu).",
        [](QPainter& p, int s) {
            const qreal w = strokeFor(s) + 0.5;
            QPainterPath arc;
            const QRectF box(2.25, 2.75, 11.5, 11.5);
            // Qt arc angles count anticlockwise from three o'clock, and a negative sweep goes
            // clockwise. Starting at 58° and sweeping -296° ends at 122°, which leaves a 64° gap
            // centred on the top. The box is centred at (8, 8.5), and the line from y 1.5 to 7.75
            // passes through that gap.
            arc.arcMoveTo(box, 58);
            arc.arcTo(box, 58, -296);
            strokePath(p, arc, ink::red, w);
            line(p, QPointF(8, 1.5), QPointF(8, 7.75), ink::red, w);
        });
    add("keyboard", {16}, window, "Piano keys.", "Hide/Show Keyboard action (View menu).",
        [](QPainter& p, int) {
            // Draws four white keys, 3 units wide, at x 1, 4.5, 8 and 11.5, with half-unit gaps
            // between them.
            for (int i = 0; i < 4; ++i) {
                QPainterPath key;
                key.addRoundedRect(QRectF(1 + i * 3.5, 2.5, 3.0, 11.5), 0.6, 0.6);
                fillPath(p, key, ink::fg);
            }
            // The black keys are centred on the gaps after the first and second white keys (x 4.25
            // and 7.75) and cover the top 6.5 units. They use a fixed dark grey instead of an ink
            // colour.
            for (qreal x : {4.25, 7.75}) {
                knockout(p, 0.75, [&] {
                    QPainterPath black;
                    black.addRoundedRect(QRectF(x - 1.25, 2.5, 2.5, 6.5), 0.4, 0.4);
                    fillPath(p, black, QColor(46, 46, 46));
                });
            }
        });
    add("whats_this", {16}, window, "A question mark on a blue disc.",
        "What's This action (Help menu).", [](QPainter& p, int) {
            // The disc and the question mark use fixed sizes (stroke 1.9, dot 1.15) instead of
            // strokeFor, so the size argument is ignored.
            dot(p, QPointF(8, 8), 7.0, ink::blue);
            QPainterPath q(QPointF(5.6, 6.2));
            q.cubicTo(QPointF(5.6, 3.3), QPointF(10.4, 3.3), QPointF(10.4, 6.0));
            q.cubicTo(QPointF(10.4, 7.9), QPointF(8.0, 7.7), QPointF(8.0, 9.8));
            strokePath(p, q, Qt::white, 1.9);
            dot(p, QPointF(8, 12.4), 1.15, Qt::white);
        });
    add("warning", {16}, window, "A warning triangle.",
        "Open Recent entries whose file no longer exists.", [](QPainter& p, int) {
            QPainterPath tri(QPointF(8, 1.75));
            tri.lineTo(QPointF(14.75, 13.75));
            tri.lineTo(QPointF(1.25, 13.75));
            tri.closeSubpath();
            // The triangle is filled and then stroked in the same amber at 1.5, which fattens its
            // corners. The dark bar and dot that form the exclamation mark are drawn last.
            fillPath(p, tri, ink::amber);
            strokePath(p, tri, ink::amber, 1.5);
            line(p, QPointF(8, 6.0), QPointF(8, 9.5), ink::dark, 2.0);
            dot(p, QPointF(8, 11.9), 1.1, ink::dark);
        });
    // This is the only 32-pixel entry. appIcon() scales its 32-unit design by the requested size.
    add("plexwyn", {32}, window, "One input fanning out to three outputs on a dark tile.",
        "Application and window icon; About box header.",
        [](QPainter& p, int s) { appIcon(p, s); });

    // ----- the setup view -----
    const QString setup = QStringLiteral("Setup view");
    // The same callback serves both sizes, and midiPort() switches layout at 16.
    add("midi_input", {16, 12}, setup, "A green arrow going into a MIDI socket.",
        "Input rows of the setup view and the \"MIDI Inputs\" preferences tab (12); current "
        "input port in the port menu and the New Input action (16).",
        [](QPainter& p, int s) { midiPort(p, s, true); });
    add("midi_output", {16, 12}, setup, "An orange arrow leaving a MIDI socket.",
        "Port rows of the patches and the \"MIDI Outputs\" preferences tab (12); current "
        "output port in the port menu and the New Patch action (16).",
        [](QPainter& p, int s) { midiPort(p, s, false); });
    add("output_activation", {16, 12}, setup,
        "An unlit play switch: an output that can be made active.",
        "Status of an inactive output and the activation row of an input (12); New Output action "
        "(16).",
        [](QPainter& p, int s) { activation(p, s, false); });
    add("output_activated", {16, 12}, setup, "A lit green play switch: the active output.",
        "Status of the active output (12); \"Make ... Active\" in the output menu (16).",
        [](QPainter& p, int s) { activation(p, s, true); });
    add("constant_delay", {12}, setup, "A clock: the same delay for every message.",
        "Delay-type button of a patch, constant delay.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            QPainterPath face;
            // The clock is in the 12-unit grid, with its face centred at (6, 6) and radius 4.9.
            // One hand points straight up, 3.1 long, and the other points down and right to (8.3,
            // 7.3).
            face.addEllipse(QPointF(6, 6), 4.9, 4.9);
            strokePath(p, face, ink::fg, w);
            line(p, QPointF(6, 6), QPointF(6, 2.9), ink::fg, w);
            line(p, QPointF(6, 6), QPointF(8.3, 7.3), ink::fg, w);
        });
    add("random_delay", {12}, setup, "A die: a random delay for each message.",
        "Delay-type button of a patch, random delay.", [](QPainter& p, int s) {
            // Maps the die's 16-unit design onto a 13-unit box offset by -0.5, so it overhangs the
            // 12-pixel image by half a unit on each side.
            inBox(p, QRectF(-0.5, -0.5, 13, 13), [&] { glyph::die(p, strokeFor(s), ink::fg, 5); });
        });
    add("initializers", {12}, setup,
        "A lightning bolt: messages fired when the output becomes active.",
        "Label of the initializer row of a patch.", [](QPainter& p, int) {
            // The bolt is a closed six-point polygon in the 12-unit grid. It is filled and then
            // stroked in the same amber so its points are slightly thicker.
            QPainterPath bolt(QPointF(7.25, 0.75));
            bolt.lineTo(QPointF(2.25, 7.0));
            bolt.lineTo(QPointF(5.5, 7.0));
            bolt.lineTo(QPointF(4.5, 11.25));
            bolt.lineTo(QPointF(9.75, 4.75));
            bolt.lineTo(QPointF(6.5, 4.75));
            bolt.closeSubpath();
            fillPath(p, bolt, ink::amber);
            strokePath(p, bolt, ink::amber, 0.75);
        });
    add("transforms", {12}, setup, "Chain links: the chain of transforms.",
        "Label of the transform row of a patch.", [](QPainter& p, int s) {
            const qreal w = strokeFor(s);
            QPainterPath a;
            // The two rounded links overlap on x 4.75..7.25. The teal link is stroked second, so
            // it crosses over the first where they meet.
            a.addRoundedRect(QRectF(0.75, 3.5, 6.5, 5.0), 2.5, 2.5);
            QPainterPath b;
            b.addRoundedRect(QRectF(4.75, 3.5, 6.5, 5.0), 2.5, 2.5);
            strokePath(p, a, ink::fg, w);
            strokePath(p, b, ink::teal, w);
        });

    return icons;
}

} // namespace

const QList<IconDrawing>& iconCatalog()
{
    // A function-local static is built on the first call, and C++ makes that first build
    // thread-safe. Every later call returns a reference to the same list, which stays valid until
    // the program exits.
    static const QList<IconDrawing> catalog = buildCatalog();
    return catalog;
}

QString iconFileName(const IconDrawing& drawing, int size)
{
    // Both %2 markers take the same size, because arg() fills every occurrence of the lowest
    // remaining marker. For example, "note" at 16 gives "note_16x16.png".
    return QStringLiteral("%1_%2x%2.png").arg(drawing.name).arg(size);
}

namespace {
// A faint dark rim around every shape, one pixel wide. Invisible on the dark
// panels, it keeps the icons apart from the blue of a selected menu entry.
QImage withContrastRim(const QImage& src)
{
    const int w = src.width();
    const int h = src.height();
    QImage out(src.size(), QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // rim becomes the strongest alpha in the 3 x 3 neighbourhood, the pixel itself
            // included, with diagonal neighbours weighted 0.6. It always reads src, not out, so
            // the rim never builds on itself.
            qreal rim = 0.0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const qreal weight = (dx != 0 && dy != 0) ? 0.6 : 1.0;
                    rim = qMax(rim, qAlpha(src.pixel(nx, ny)) / 255.0 * weight);
                }
            }
            // The rim is limited to 45 % opacity. A clear pixel next to an opaque one gets alpha
            // qRound(0.45 × 255) = 115, and one touching only diagonally gets 0.27 × 255 ≈ 69.
            rim *= 0.45;
            const QRgb s = src.pixel(x, y);
            const qreal sa = qAlpha(s) / 255.0;
            // Composites the source over a black rim: outA = sa + rim × (1 - sa). An opaque pixel
            // stays at 1, and a half-transparent one beside an opaque neighbour rises to 0.5 +
            // 0.45 × 0.5 = 0.725.
            const qreal outA = sa + rim * (1.0 - sa);
            // outA is zero only when the pixel and all its neighbours are fully clear. Writing
            // clear black here also avoids dividing by zero below.
            if (outA <= 0.0) {
                out.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            // Because the rim is black, it adds no colour, so each straight-alpha channel is v ×
            // sa / outA. In the 0.725 example, a red of 200 becomes qRound(200 × 0.5 / 0.725) =
            // 138, which darkens partly transparent edges.
            auto channel = [&](int v) { return qRound(v * sa / outA); };
            out.setPixel(x, y,
                         qRgba(channel(qRed(s)), channel(qGreen(s)), channel(qBlue(s)),
                               qRound(outA * 255.0)));
        }
    }
    return out;
}
} // namespace

QImage renderIcon(const IconDrawing& drawing, int size)
{
    // Paints into a premultiplied image. fill() is needed because a new QImage does not clear its
    // pixels, and every drawing assumes a transparent background.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawing.draw(p, size);
    // The painter is ended before the image is converted, so all painting is finished before the
    // pixels are read.
    p.end();
    // withContrastRim() reads channels with qRed and qAlpha and needs straight alpha, so the
    // premultiplied result is converted first.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    // Skips the rim whenever the variable exists, even if it is empty.
    if (qEnvironmentVariableIsSet("ICONGEN_NO_RIM"))
        return plain;
    return withContrastRim(plain);
}
