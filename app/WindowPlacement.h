#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of the given size goes when it should stand at `position`
// (its frame's top-left): there, while a strip along its top edge wide and
// tall enough to grab lies on one of the screens' available areas; else
// moved into the first area (the primary screen), as far as it fits. A
// stored position can point off every screen after a monitor change.
QPoint keepWindowPositionOnScreen(const QPoint& position, const QSize& size,
                                  const QList<QRect>& availableScreenAreas);

// The available areas of the screens, primary first.
QList<QRect> availableScreenAreas();
