// icongen: paints the application's icons and writes them as PNG files.
//
//   icongen --out resources/icons        write every icon
//   icongen --sheet sheet.png [--zoom 4] [--only a,b]   write a review sheet
//   icongen --doc docs/icons.md          write the icon list

#include "ContactSheet.h"
#include "IconCatalog.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Renders each catalogue entry at each of its sizes into dirPath, creating the directory chain
// first if it is missing. The first failed save returns false and stops the loop, so later icons
// are not written while earlier files stay. count is the number of PNG files written; an entry
// with sizes 12 and 16 adds 2.
bool writeIcons(const QString& dirPath)
{
    QDir dir(dirPath);
    // mkpath also creates any missing parent directories.
    if (!dir.exists() && !QDir().mkpath(dirPath)) {
        std::fprintf(stderr, "icongen: cannot create %s\n", qPrintable(dirPath));
        return false;
    }
    int count = 0;
    for (const IconDrawing& drawing : iconCatalog()) {
        for (int size : drawing.sizes) {
            const QString path = dir.filePath(iconFileName(drawing, size));
            if (!renderIcon(drawing, size).save(path, "PNG")) {
                std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
                return false;
            }
            ++count;
        }
    }
    std::printf("icongen: wrote %d icons to %s\n", count, qPrintable(dirPath));
    return true;
}

// Truncates the target and writes a fixed Markdown header, then one table per group of the
// catalogue.
bool writeDoc(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    QTextStream out(&file);
    out << "# Icons\n\n"
        << "Every icon of Plexwyn is our own drawing, painted in code by `tools/icongen` and "
           "compiled in under `:/icons/<name>_<W>x<H>.png`. This list is written by the same "
           "tool (`icongen --doc docs/icons.md`); edit the catalogue in "
           "`tools/icongen/IconCatalog.cpp`, not this file.\n\n"
        << "Style: light foreground strokes (220 grey) with one accent colour per idea, round "
           "caps, 1.5 px strokes at 16 px, 1.25 px at 12 px, pixel-aligned shapes at 8 and "
           "11 px, and a faint one-pixel dark rim that keeps them clear of the blue of a "
           "selected menu entry. Accents: blue notes and velocity, teal controllers, violet "
           "pitch change, amber aftertouch, programs and files, green add/input/active, "
           "orange output, red remove/ignore/quit.\n\n"
        << "Regenerate (see `tools/icongen/README.md`):\n\n"
        << "    cmake -S tools/icongen -B build/icongen && cmake --build build/icongen\n"
        << "    ./build/icongen/icongen --out resources/icons --doc docs/icons.md "
           "--sheet build/icons-sheet.png\n";
    QString group;
    for (const IconDrawing& drawing : iconCatalog()) {
        // A heading is started whenever the group differs from the previous entry's group, so
        // entries of one group must be listed next to each other; a group that appears twice,
        // split apart, gets two headings and two tables.
        if (drawing.group != group) {
            group = drawing.group;
            out << "\n## " << group << "\n\n"
                << "| icon | sizes | picture | used in |\n"
                << "|---|---|---|---|\n";
        }
        QStringList sizes;
        // Each size becomes one "NxN" cell entry, for example 16 becomes "16x16", joined with
        // commas.
        for (int size : drawing.sizes)
            sizes << QStringLiteral("%1x%1").arg(size);
        // meaning and usedIn are written verbatim into the table cells.
        out << "| `" << drawing.name << "` | " << sizes.join(", ") << " | " << drawing.meaning
            << " | " << drawing.usedIn << " |\n";
    }
    std::printf("icongen: wrote %s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Picks the offscreen platform so the tool runs without a display; a platform the caller
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The GUI application object is created before any painting, because fonts and text rendering
    // need one.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription("Paints the Plexwyn icons.");
    parser.addHelpOption();
    QCommandLineOption outOpt("out", "Write every icon into <dir>.", "dir");
    QCommandLineOption sheetOpt("sheet", "Write a contact sheet to <png>.", "png");
    QCommandLineOption zoomOpt("zoom", "Enlargement of the contact sheet (default 4).", "n", "4");
    QCommandLineOption onlyOpt("only", "Comma-separated icon names for the sheet.", "names");
    QCommandLineOption docOpt("doc", "Write the icon list (Markdown) to <file>.", "file");
    parser.addOptions({outOpt, sheetOpt, zoomOpt, onlyOpt, docOpt});
    parser.process(app);

    if (!parser.isSet(outOpt) && !parser.isSet(sheetOpt) && !parser.isSet(docOpt)) {
        // With none of --out, --sheet or --doc given, showHelp prints the usage and exits with
        // status 1.
        parser.showHelp(1);
    }
    bool ok = true;
    // Each output runs on its own, and the call comes before "&& ok" so an earlier failure does
    // not skip later outputs; the order is icons, then doc, then sheet.
    if (parser.isSet(outOpt))
        ok = writeIcons(parser.value(outOpt)) && ok;
    if (parser.isSet(docOpt))
        ok = writeDoc(parser.value(docOpt)) && ok;
    if (parser.isSet(sheetOpt)) {
        // Zoom is clamped to 1..8; text that is not a number parses as 0 and becomes 1, and "12"
        // becomes 8.
        const int zoom = qBound(1, parser.value(zoomOpt).toInt(), 8);
        QStringList only;
        if (parser.isSet(onlyOpt))
            only = parser.value(onlyOpt).split(',', Qt::SkipEmptyParts);
        const QString path = parser.value(sheetOpt);
        if (renderContactSheet(zoom, only).save(path, "PNG")) {
            std::printf("icongen: wrote %s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    // Exit status is 1 if any requested output failed, otherwise 0.
    return ok ? 0 : 1;
}
