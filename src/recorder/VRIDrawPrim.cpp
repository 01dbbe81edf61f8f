#include "recorder/VRIDrawPrim.h"

#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>

#include <cmath>

QPainterPath VRIDrawPrim::arrowPath(const QPointF& tail, const QPointF& tip, double thickness)
{
    const QPointF along = tail - tip;
    const double length = std::hypot(along.x(), along.y());
    if (length < 2)
        return {};
    const double head = 0.7 * thickness;
    // A short arrow gets a proportionally smaller head.
    const double k = length >= 12 * head ? head : length / 12;
    // Built with the tip at (0, 0) and the tail at (length, 0), then turned onto the drag.
    QPainterPath local;
    local.moveTo(length, 1);
    local.lineTo(length, -1);
    local.lineTo(4.3776 * k, -1.14 * k);
    const double radius = 0.57 * k;
    local.arcTo(QRectF(5.2 * k - radius, -2.325 * k - radius, 2 * radius, 2 * radius), 60, 180);
    local.lineTo(0, -0.9);
    local.lineTo(0, 0.9);
    local.arcTo(QRectF(5.2 * k - radius, 2.325 * k - radius, 2 * radius, 2 * radius), 120, 180);
    local.lineTo(4.3776 * k, 1.14 * k);
    local.lineTo(length, 1);
    local.closeSubpath();
    QTransform turn;
    turn.translate(tip.x(), tip.y());
    turn.rotateRadians(std::atan2(along.y(), along.x()));
    return turn.map(local);
}

QRectF VRIDrawPrim::rectangleFrom(const QPointF& a, const QPointF& b)
{
    return QRectF(std::trunc(std::min(a.x(), b.x())) - 0.5, std::trunc(std::min(a.y(), b.y())) - 0.5,
                  std::trunc(std::abs(a.x() - b.x())), std::trunc(std::abs(a.y() - b.y())));
}

QPainterPath VRIDrawPrim::area() const
{
    if (drawPrim == Arrow) {
        QPainterPath arrow = arrowPath(p0, p1, arrowThickness);
        // The outline's own antialiased edge.
        QPainterPathStroker edge;
        edge.setWidth(2);
        return arrow.isEmpty() ? arrow : arrow.united(edge.createStroke(arrow));
    }
    QPainterPath outline;
    outline.addRect(rectangleFrom(p0, p1));
    QPainterPathStroker stroker;
    stroker.setWidth(rectangleLineWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(outline);
}

double VRIDrawPrim::gradAngle(const QPointF& tail, const QPointF& tip)
{
    // The screen's y runs down; the angle is reckoned with y up.
    const double degrees = qRadiansToDegrees(std::atan2(tip.y() - tail.y(), tail.x() - tip.x()));
    return degrees > -90 && degrees < 90 ? degrees - 90 : degrees + 90;
}

QLinearGradient VRIDrawPrim::arrowShading(const QPointF& tail, const QPointF& tip, const QRectF& outlineBounds)
{
    const double angle = qDegreesToRadians(gradAngle(tail, tip));
    // The direction on the screen (y down) and the half-extent of the bounds along it.
    const QPointF direction(std::cos(angle), -std::sin(angle));
    const double reach
        = std::abs(outlineBounds.width() / 2 * direction.x()) + std::abs(outlineBounds.height() / 2 * direction.y());
    const QPointF centre = outlineBounds.center();
    QLinearGradient gradient(centre - direction * reach, centre + direction * reach);
    const QColor light(255, 255, 255, qRound(0.08 * 255));
    const QColor dark(0, 0, 0, qRound(0.08 * 255));
    gradient.setColorAt(0, light);
    gradient.setColorAt(0.4, light);
    gradient.setColorAt(0.6, dark);
    gradient.setColorAt(1, dark);
    return gradient;
}
