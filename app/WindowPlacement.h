#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes, and how large, when it should stand at `position`
// (its frame's top-left) with `size`: at that position while a strip along
// its top edge wide and tall enough to grab lies on one of the screens'
// available areas; else moved into the first area (the primary screen), as
// far as it fits. Either way the size is kept within that area, but never
// below `minimumSize`, the least the window can be (its layout's minimum,
// a fixed width): the place is judged at the size the window will have, so
// a stored size of nothing near the bottom edge does not leave a window that
// grows back to its minimum hanging below the screen. With no screen known,
// the window goes to the top-left corner. A stored position can point off
// every screen after a monitor change, and stored values can be anything at
// all: nothing here overflows, whatever they are.
QRect placeWindowOnScreen(const QPoint& position, const QSize& size, const QSize& minimumSize,
                          const QList<QRect>& availableScreenAreas);

// The available areas of the screens, primary first.
QList<QRect> availableScreenAreas();
