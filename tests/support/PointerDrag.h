#pragma once

#include <QList>
#include <QPoint>

namespace tavrilen::test {

// A drag as a user makes it, with xdotool: the button pressed at the path's first point, the
// pointer moved through the others with a pause before each, released at the last. The events of
// this process go on being handled meanwhile, so that a drop target of the test can answer. False
// when xdotool fails or runs longer than 20 s. Without `release` the button stays down at the
// last point: a drag source of the test lets it go (once the target under the pointer took the drag).
bool dragWithPointer(const QList<QPoint>& path, double pauseSeconds = 0.3, bool release = true);

// A file dragged to the drop zone: from a point of a window up to the screen's top edge, resting
// there until the zone opens in the screen's corner, then down onto a point of the zone, where
// the button is let go. The drag holds the calling process until it ends (a drop target of this
// process could not answer); true when the whole run was played.
bool dragOverTheTopEdgeOnto(const QPoint& from, const QPoint& onto);

} // namespace tavrilen::test
