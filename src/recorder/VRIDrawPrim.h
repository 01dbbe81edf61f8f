#pragma once

#include <QLinearGradient>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// One shape drawn on the screen while recording, between the press and the release (screen
// coordinates), and the outlines it is painted with.
struct VRIDrawPrim {
    enum Kind { Arrow = 0, Rectangle = 1 };

    static constexpr double arrowThickness = 10;
    static constexpr double rectangleLineWidth = 7;
    static constexpr int lifeMs = 3000;

    QPointF p0;
    QPointF p1;
    int drawPrim = Arrow;

    // The arrow from its tail to its tip; empty when shorter than 2 points.
    static QPainterPath arrowPath(const QPointF& tail, const QPointF& tip, double thickness);
    // The angle of the arrow's shading, in degrees anticlockwise with y up: across the arrow.
    static double gradAngle(const QPointF& tail, const QPointF& tip);
    // The shading painted over the red arrow: a faint light band on one side, a faint dark one
    // on the other, laid across the outline's bounds at gradAngle().
    static QLinearGradient arrowShading(const QPointF& tail, const QPointF& tip, const QRectF& outlineBounds);
    // The rectangle the shape is stroked on: whole points, half a point in.
    static QRectF rectangleFrom(const QPointF& a, const QPointF& b);
    // Everything the shape paints (for the window's shape), in the same coordinates as p0/p1.
    QPainterPath area() const;
};
