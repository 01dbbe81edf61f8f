#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The arithmetic of an area selection. Selection points are desktop points (bottom-left origin,
// y upwards) less the selection's origin, in whole points.
namespace TRSelectionGeometry {

// A desktop point in selection coordinates: minus origin, whole points toward zero, with y taken
// less yLess first.
inline QPointF selectionPoint(const QPointF& location, const QPointF& origin, double yLess = 0.0001)
{
    return QPointF(std::trunc(location.x() - origin.x()), std::trunc(location.y() - origin.y() - yLess));
}

// The rectangle from the anchor p1 to the moving corner p2, both included, and the moving
// corner after the square constraint (the magnifier follows it).
struct Selection {
    QRectF rect;
    QPointF p3;
};

// With square, the side is the smaller extent and the square grows from the anchor towards p2.
inline Selection selection(const QPointF& p1, const QPointF& p2, bool square)
{
    double x0 = std::trunc(std::min(p1.x(), p2.x()));
    double y0 = std::trunc(std::min(p1.y(), p2.y()));
    double width = std::trunc(std::abs(p1.x() - p2.x()));
    double height = std::trunc(std::abs(p1.y() - p2.y()));
    QPointF p3 = p2;
    if (square) {
        const double dx = width;
        const double dy = height;
        if (dx < dy) {
            height = dx;
            if (p1.y() <= p2.y()) {
                p3.setY(p1.y() + dx);
            } else {
                y0 = std::trunc(p1.y() - dx);
                p3.setY(y0);
            }
        } else {
            width = dy;
            if (p1.x() <= p2.x()) {
                p3.setX(p1.x() + dy);
            } else {
                x0 = std::trunc(p1.x() - dy);
                p3.setX(x0);
            }
        }
    }
    // A press and release on one point select that point.
    return {QRectF(x0, y0, width + 1, height + 1), p3};
}

// Which corner of the selection the pointer drags: 5 lower left, 6 lower right, 9 upper left,
// 10 upper right.
inline std::int32_t cornerCode(const QPointF& p1, const QPointF& p2)
{
    return 5 + (p2.x() > p1.x() ? 1 : 0) + (p2.y() > p1.y() ? 4 : 0);
}

// The rectangle with each value passed through a 32-bit float, as the overlays keep them.
inline QRectF floatRect(double x, double y, double w, double h)
{
    return QRectF(float(x), float(y), float(w), float(h));
}

} // namespace TRSelectionGeometry
