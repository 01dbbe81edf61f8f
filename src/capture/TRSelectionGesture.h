#pragma once

#include "capture/TRSelectionGeometry.h"

#include <QPointF>
#include <QRectF>

// The pointer's gesture over an area selection: the anchor p1 set by the moves and the press,
// the moving corner p2 set by the drags, the corner p3 the magnifier follows once the square
// constraint is applied, and the space bar held during a drag, which moves the whole selection
// with the pointer and keeps its size. Points are selection points (see TRSelectionGeometry).
class TRSelectionGesture {
public:
    QPointF p1() const { return m_p1; }
    QPointF p2() const { return m_p2; }
    QPointF p3() const { return m_p3; }
    // Whether the pointer has not moved over the overlays since they opened.
    bool stillSinceOpen() const { return m_stillSinceOpen; }
    bool spaceHeld() const { return m_spaceHeld; }
    // Desktop points where the button went down and up.
    QPointF pressLocation() const { return m_pressLocation; }
    QPointF releaseLocation() const { return m_releaseLocation; }

    // A move without the button: the anchor follows the pointer.
    void moved(const QPointF& point);
    // The button went down at the desktop location, point in selection coordinates. The anchor is
    // where it went down, whatever moves were read before; until the first drag the selection is
    // that point.
    void pressed(const QPointF& location, const QPointF& point);
    // With the space bar held, the anchor follows the pointer so that the whole selection moves;
    // true when it did. The caller redraws before the moving corner follows.
    bool followWhole(const QPointF& point, const QPointF& origin);
    // The moving corner reaches the point.
    void dragTo(const QPointF& point) { m_p2 = point; }
    void released(const QPointF& location) { m_releaseLocation = location; }
    // The overlay's own space report, in selection coordinates less a hair.
    void spaceReported(const QPointF& location, const QPointF& origin);
    // The space bar went down with the pointer at start (a selection point plus the origin).
    void spaceDown(const QPointF& start);
    void spaceUp() { m_spaceHeld = false; }
    // Both corners at once (a timed window pick shows the window).
    void span(const QPointF& p1, const QPointF& p2);

    // The rectangle from p1 to p2, squared when square; p3 follows.
    QRectF selection(bool square);

private:
    QPointF m_p1;
    QPointF m_p2;
    QPointF m_p3;
    bool m_stillSinceOpen = true;
    bool m_spaceHeld = false;
    QPointF m_spaceAnchor;
    QPointF m_spaceStart;
    QPointF m_pressLocation;
    QPointF m_releaseLocation;
};
