/*
 * Builds one review image for the icon catalogue, with a cell for each icon and size pair. The
 * pairs can be limited to a list of names. Grid and strip sizes are worked out first, so the image
 * is allocated once and painted in a single QPainter pass. Each cell holds the icon enlarged by
 * `zoom` with nearest-neighbour scaling in a well on the list background, its file name, and the
 * icon at real size on each of the five application backgrounds. Below the grid, a strip repeats
 * every 16 px icon at 1x and at a scaled 2x.
 */
#include "ContactSheet.h"

#include "IconCatalog.h"

#include <QFont>
#include <QPainter>

namespace {
// Backgrounds an icon meets in the application: list base, window, button,
// active item, selected menu entry.
const QColor backgrounds[] = {QColor(28, 28, 28), QColor(41, 41, 41), QColor(71, 71, 71),
                              QColor(58, 74, 93), QColor(63, 127, 202)};
const QColor sheetBackground(41, 41, 41);
const QColor labelColour(185, 185, 185);

// One cell: a catalogue drawing and one of its sizes.
struct Entry
{
    const IconDrawing* drawing;
    int size;
};
} // namespace

QImage renderContactSheet(int zoom, const QStringList& only)
{
    QList<Entry> entries;
    for (const IconDrawing& drawing : iconCatalog()) {
        if (!only.isEmpty() && !only.contains(drawing.name))
            continue;
        for (int size : drawing.sizes)
            entries.append({&drawing, size});
    }

    const int swatchMax = 36;
    const int swatchCount = int(std::size(backgrounds));
    // A cell must fit both the enlarged icon and the row of five swatches: 5 x 38 + 8 = 198 px. At
    // zoom 4 the icon needs 4 x 32 + 48 = 176, so the swatch row sets the width.
    const int cellW = qMax(zoom * 32 + 48, swatchCount * (swatchMax + 2) + 8);
    const int cellH = zoom * 32 + 16 + 18 + swatchMax + 10;
    // At most 7 columns and at least 1, so an empty selection avoids dividing by zero and gives 0
    // rows. The row count rounds up, for example 9 entries in 7 columns make 2 rows.
    const int columns = qMax(1, qMin(7, int(entries.size())));
    const int rows = (int(entries.size()) + columns - 1) / columns;

    // Family strip: every 16 px icon side by side at 1x and 2x, as in a menu.
    QList<Entry> strip;
    for (const Entry& e : entries)
        if (e.size == 16)
            strip.append(e);
    const int sheetW = columns * cellW;
    // 1x icons step 20 px and 2x icons 36 px, with 8 px kept at each side. Each line count rounds
    // up.
    const int perLine1x = qMax(1, (sheetW - 16) / 20);
    const int perLine2x = qMax(1, (sheetW - 16) / 36);
    const int lines1x = (int(strip.size()) + perLine1x - 1) / perLine1x;
    const int lines2x = (int(strip.size()) + perLine2x - 1) / perLine2x;
    const int stripH = strip.isEmpty() ? 0 : 28 + lines1x * 20 + 8 + lines2x * 36 + 8;

    QImage sheet(sheetW, rows * cellH + stripH, QImage::Format_ARGB32);
    sheet.fill(sheetBackground);
    QPainter p(&sheet);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    p.setFont(font);

    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const int x0 = (i % columns) * cellW;
        const int y0 = (i / columns) * cellH;
        const QImage icon = renderIcon(*e.drawing, e.size);

        // Enlarged on the list background, pixel for pixel.
        const int box = zoom * 32 + 8;
        const QRect well(x0 + (cellW - box) / 2, y0 + 4, box, box);
        p.fillRect(well, backgrounds[0]);
        const QImage big =
            icon.scaled(icon.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // QRect::center rounds toward the top-left, so the offset evens the margins. With box 136
        // and a 128-px image, the centre is 67, and 67 - 64 + 1 = 4 leaves 4 px on both sides.
        p.drawImage(well.center() - QPoint(big.width() / 2, big.height() / 2) + QPoint(1, 1), big);

        p.setPen(labelColour);
        p.drawText(QRect(x0, well.bottom() + 2, cellW, 16), Qt::AlignCenter,
                   iconFileName(*e.drawing, e.size));

        // Real size on each background.
        const int swatch = e.size > 16 ? swatchMax : 24;
        const int sx0 = x0 + (cellW - swatchCount * (swatch + 2)) / 2;
        const int sy = well.bottom() + 20;
        for (int b = 0; b < swatchCount; ++b) {
            const QRect r(sx0 + b * (swatch + 2), sy, swatch, swatch);
            p.fillRect(r, backgrounds[b]);
            p.drawImage(r.topLeft() + QPoint((swatch - e.size) / 2, (swatch - e.size) / 2), icon);
        }
    }

    if (!strip.isEmpty()) {
        int y = rows * cellH + 8;
        p.setPen(labelColour);
        p.drawText(QRect(8, y, sheet.width() - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   "All 16 x 16 icons at 1x and 2x on the window background");
        y += 20;
        for (int i = 0; i < strip.size(); ++i) {
            const QPoint at(8 + (i % perLine1x) * 20, y + (i / perLine1x) * 20 + 2);
            p.drawImage(at, renderIcon(*strip[i].drawing, 16));
        }
        y += lines1x * 20 + 8;
        for (int i = 0; i < strip.size(); ++i) {
            const QPoint at(8 + (i % perLine2x) * 36, y + (i / perLine2x) * 36 + 2);
            const QImage icon = renderIcon(*strip[i].drawing, 16);
            // The 2x row scales the 16-px rendering pixel for pixel rather than rendering at 32.
            p.drawImage(at, icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }
    p.end();
    return sheet;
}
