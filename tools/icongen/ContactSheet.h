#pragma once

// A review sheet of the icon family: each icon enlarged with nearest-neighbour
// scaling next to its real size on the backgrounds the application paints.

#include <QImage>
#include <QStringList>

// `only` limits the sheet to the named icons (all when empty).
QImage renderContactSheet(int zoom, const QStringList& only);
