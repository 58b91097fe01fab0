#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// Enough of the title bar to take hold of the window.
constexpr int GrabWidth = 100;
constexpr int GrabHeight = 20;
} // namespace

QPoint keepWindowPositionOnScreen(const QPoint& position, const QSize& size,
                                  const QList<QRect>& availableScreenAreas)
{
    if (availableScreenAreas.isEmpty()) {
        return position;
    }
    const QRect topStrip(position, QSize(std::max(size.width(), 1), GrabHeight));
    for (const QRect& area : availableScreenAreas) {
        const QRect visible = area.intersected(topStrip);
        if (visible.width() >= std::min(GrabWidth, size.width()) &&
            visible.height() >= GrabHeight) {
            return position;
        }
    }
    const QRect& area = availableScreenAreas.constFirst();
    const int x = std::clamp(position.x(), area.left(),
                             std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(position.y(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - size.height()));
    return QPoint(x, y);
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
