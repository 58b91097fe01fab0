#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// Enough of the title bar to take hold of the window.
constexpr qint64 GrabWidth = 100;
constexpr qint64 GrabHeight = 20;

// Whether the strip along the top edge of a window of `width` at (x, y)
// shows enough of itself on the area to take hold of. In 64 bits: a stored
// position near the integer limits made the rectangle's far edge wrap
// around, and the check passed for a window far off every screen.
bool canGrab(qint64 x, qint64 y, qint64 width, const QRect& area)
{
    const qint64 visibleWidth =
        std::min<qint64>(x + width, qint64(area.right()) + 1) - std::max<qint64>(x, area.left());
    const qint64 visibleHeight = std::min<qint64>(y + GrabHeight, qint64(area.bottom()) + 1) -
                                 std::max<qint64>(y, area.top());
    return visibleWidth >= std::min(GrabWidth, width) && visibleHeight >= GrabHeight;
}
} // namespace

QRect placeWindowOnScreen(const QPoint& position, const QSize& size,
                          const QList<QRect>& availableScreenAreas)
{
    const qint64 width = std::max(size.width(), 1);
    const qint64 height = std::max(size.height(), 1);
    if (availableScreenAreas.isEmpty()) {
        return QRect(0, 0, int(width), int(height));
    }
    for (const QRect& area : availableScreenAreas) {
        // Judged at the size the window gets there.
        const qint64 fittedWidth = std::min<qint64>(width, area.width());
        if (canGrab(position.x(), position.y(), fittedWidth, area)) {
            return QRect(position.x(), position.y(), int(fittedWidth),
                         int(std::min<qint64>(height, area.height())));
        }
    }
    const QRect& home = availableScreenAreas.constFirst();
    const int fittedWidth = int(std::min<qint64>(width, home.width()));
    const int fittedHeight = int(std::min<qint64>(height, home.height()));
    const int x = std::clamp(position.x(), home.left(),
                             std::max(home.left(), home.right() + 1 - fittedWidth));
    const int y = std::clamp(position.y(), home.top(),
                             std::max(home.top(), home.bottom() + 1 - fittedHeight));
    return QRect(x, y, fittedWidth, fittedHeight);
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        areas.append(primary->availableGeometry());
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            areas.append(screen->availableGeometry());
        }
    }
    return areas;
}
