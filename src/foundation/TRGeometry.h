#pragma once

#include <QPointF>
#include <QRectF>

// Conversions between bottom-left, y-up coordinates (as stored areas and the editor engine use
// them) and Qt's top-left, y-down coordinates, inside a space of the given height. The same
// formula converts both ways.
namespace TRGeometry {

inline QPointF flipped(const QPointF& point, qreal spaceHeight)
{
    return QPointF(point.x(), spaceHeight - point.y());
}

inline QRectF flipped(const QRectF& rect, qreal spaceHeight)
{
    return QRectF(rect.x(), spaceHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

} // namespace TRGeometry
