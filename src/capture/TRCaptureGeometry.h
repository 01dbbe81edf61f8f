#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>

// Plain geometry on points and rectangles of the capture code.

inline QPointF TRPointAdd(const QPointF& a, const QPointF& b)
{
    return QPointF(a.x() + b.x(), a.y() + b.y());
}

inline QPointF TRPointSubtract(const QPointF& a, const QPointF& b)
{
    return QPointF(a.x() - b.x(), a.y() - b.y());
}

inline QPointF TRPointNegate(const QPointF& p)
{
    return QPointF(-p.x(), -p.y());
}

// The vector that leads from one point to another.
inline QPointF TRPointVector(const QPointF& from, const QPointF& to)
{
    return TRPointSubtract(to, from);
}

inline double TRPointDot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

inline double TRPointLength(const QPointF& v)
{
    return std::sqrt(TRPointDot(v, v));
}

inline double TRPointDistance(const QPointF& a, const QPointF& b)
{
    return TRPointLength(TRPointSubtract(a, b));
}

// The cosine of the angle between two vectors.
inline double TRPointCosine(const QPointF& a, const QPointF& b)
{
    return TRPointDot(a, b) / (TRPointLength(a) * TRPointLength(b));
}

// Edges included.
inline bool TRPointInRect(const QPointF& p, const QRectF& r)
{
    return p.x() >= r.x() && p.x() <= r.x() + r.width() && p.y() >= r.y() && p.y() <= r.y() + r.height();
}

inline QPointF TRPointRound(const QPointF& p)
{
    return QPointF(std::round(p.x()), std::round(p.y()));
}

inline QRectF TRRectRound(const QRectF& r)
{
    return QRectF(std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height()));
}

// The rectangle moved by the point; its size stays.
inline QRectF TRRectOffsetByPoint(const QRectF& r, const QPointF& p)
{
    return QRectF(r.x() + p.x(), r.y() + p.y(), r.width(), r.height());
}

// The centre, rounded to the nearest half point.
inline QPointF TRRectCenterRoundedToHalf(const QRectF& r)
{
    return QPointF(std::round(2 * r.x() + r.width()) / 2, std::round(2 * r.y() + r.height()) / 2);
}
