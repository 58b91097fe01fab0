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

QRect placeWindowOnScreen(const QPoint& position, const QSize& size, const QSize& minimumSize,
                          const QList<QRect>& availableScreenAreas)
{
    const qint64 leastWidth = std::max(minimumSize.width(), 1);
    const qint64 leastHeight = std::max(minimumSize.height(), 1);
    const qint64 width = std::max<qint64>(size.width(), leastWidth);
    const qint64 height = std::max<qint64>(size.height(), leastHeight);
    if (availableScreenAreas.isEmpty()) {
        return QRect(0, 0, int(width), int(height));
    }
    // The size the window gets on an area: as asked, within the area, but
    // not below its minimum.
    const auto fitted = [](qint64 asked, qint64 room, qint64 least) {
        return std::max(std::min(asked, room), least);
    };
    for (const QRect& area : availableScreenAreas) {
        const qint64 fittedWidth = fitted(width, area.width(), leastWidth);
        if (canGrab(position.x(), position.y(), fittedWidth, area)) {
            return QRect(position.x(), position.y(), int(fittedWidth),
                         int(fitted(height, area.height(), leastHeight)));
        }
    }
    const QRect& home = availableScreenAreas.constFirst();
    const int fittedWidth = int(fitted(width, home.width(), leastWidth));
    const int fittedHeight = int(fitted(height, home.height(), leastHeight));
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
