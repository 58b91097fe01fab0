#pragma once

// Every icon of the application: its resource name, the sizes it is drawn at,
// what it means and where it shows, and how to paint it.

#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <functional>

struct IconDrawing
{
    QString name;     // resource base name, e.g. "midi_input"
    QList<int> sizes; // square sizes in pixels
    QString group;    // heading in the icon list
    QString meaning;  // what the picture says
    QString usedIn;   // where the program shows it
    std::function<void(QPainter&, int size)> draw;
};

const QList<IconDrawing>& iconCatalog();

// File name as the program loads it: "<name>_<W>x<H>.png".
QString iconFileName(const IconDrawing& drawing, int size);

// Paints one icon at its native size on a transparent image.
QImage renderIcon(const IconDrawing& drawing, int size);
