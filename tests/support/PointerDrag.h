#pragma once

#include <QList>
#include <QPoint>

namespace tavrilen::test {

// A drag as a user makes it, with xdotool: the button pressed at the path's first point, the
// pointer moved through the others with a pause before each, released at the last. The events of
// this process go on being handled meanwhile, so that a drop target of the test can answer. False
// when xdotool fails or runs longer than 20 s.
bool dragWithPointer(const QList<QPoint>& path, double pauseSeconds = 0.3);

} // namespace tavrilen::test
