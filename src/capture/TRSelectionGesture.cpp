#include "capture/TRSelectionGesture.h"

void TRSelectionGesture::moved(const QPointF& point)
{
    m_stillSinceOpen = false;
    m_p1 = point;
}

void TRSelectionGesture::pressed(const QPointF& location, const QPointF& point)
{
    m_pressLocation = location;
    m_p1 = point;
    m_p2 = point;
}

bool TRSelectionGesture::followWhole(const QPointF& point, const QPointF& origin)
{
    if (!m_spaceHeld)
        return false;
    // Computed in 32-bit floats, as the overlays keep their points.
    const QPointF start = m_spaceStart - origin;
    m_p1 = QPointF(float(m_spaceAnchor.x()) + (float(point.x()) - float(start.x())),
                   float(m_spaceAnchor.y()) + (float(point.y()) - float(start.y())));
    return true;
}

void TRSelectionGesture::spaceReported(const QPointF& location, const QPointF& origin)
{
    m_spaceStart = QPointF(location.x() - origin.x(), location.y() - origin.y() - 0.0001);
}

void TRSelectionGesture::spaceDown(const QPointF& start)
{
    if (m_spaceHeld)
        return;
    m_spaceAnchor = m_p1;
    m_spaceStart = start;
    m_spaceHeld = true;
}

void TRSelectionGesture::span(const QPointF& p1, const QPointF& p2)
{
    m_p1 = p1;
    m_p2 = p2;
}

QRectF TRSelectionGesture::selection(bool square)
{
    const TRSelectionGeometry::Selection s = TRSelectionGeometry::selection(m_p1, m_p2, square);
    m_p3 = s.p3;
    return s.rect;
}
