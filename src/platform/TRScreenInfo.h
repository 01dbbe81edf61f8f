#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

// One monitor of the desktop as the display server describes it.
struct TRScreenInfo {
    // Identifies the monitor while it exists (the display's number).
    quint32 number = 0;
    QString name;
    // Where the monitor shows the desktop, in device pixels of the whole desktop (top-left origin).
    QRect geometry;
    // Device pixels per point on this monitor (the backing scale factor), at least 1.
    qreal devicePixelRatio = 1.0;
    bool primary = false;

    // The monitor in points: it keeps its device-pixel origin and divides its size by the ratio,
    // as the toolkit places windows on a scaled monitor.
    QRectF frame() const
    {
        return QRectF(geometry.x(), geometry.y(), geometry.width() / devicePixelRatio,
                      geometry.height() / devicePixelRatio);
    }
    // A point (in points) on this monitor, in device pixels, and back.
    QPointF toDevicePixels(const QPointF& point) const
    {
        return QPointF(geometry.x() + (point.x() - geometry.x()) * devicePixelRatio,
                       geometry.y() + (point.y() - geometry.y()) * devicePixelRatio);
    }
    QPointF toPoints(const QPointF& devicePoint) const
    {
        return QPointF(geometry.x() + (devicePoint.x() - geometry.x()) / devicePixelRatio,
                       geometry.y() + (devicePoint.y() - geometry.y()) / devicePixelRatio);
    }

    bool operator==(const TRScreenInfo&) const = default;
};
