#include "recorder/VRIFrameGeometry.h"

#include <cmath>

namespace {
// The toolkit's rectangles end one pixel before right()/bottom(); these are the true edges.
int rightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}
int bottomOf(const QRect& rect)
{
    return rect.y() + rect.height();
}
} // namespace

VRIFrameGeometry::Hit VRIFrameGeometry::hitTest(const QRect& frame, const QPoint& point)
{
    const int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    const QPoint corners[] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    for (int i = 0; i < 4; ++i) {
        const float dx = float(point.x() - corners[i].x());
        const float dy = float(point.y() - corners[i].y());
        if (std::sqrt(dx * dx + dy * dy) <= float(cornerRadius))
            return {Resize, Part(i)};
    }
    if (point.x() >= x && point.x() <= x + border)
        return {Resize, LeftEdge};
    if (point.x() >= x + w - border && point.x() <= x + w)
        return {Resize, RightEdge};
    if (point.y() >= y + h - border && point.y() <= y + h)
        return {Resize, BottomEdge};
    if (point.y() >= y && point.y() <= y + border)
        return {Resize, TopEdge};
    return {Move, NoPart};
}

QRect VRIFrameGeometry::resized(const QRect& start, Part part, const QPoint& offset, const QRect& screen)
{
    int x = start.x(), y = start.y(), w = start.width(), h = start.height();
    int dx = offset.x(), dy = offset.y();
    const bool left = part == TopLeft || part == BottomLeft || part == LeftEdge;
    const bool right = part == TopRight || part == BottomRight || part == RightEdge;
    const bool top = part == TopLeft || part == TopRight || part == TopEdge;
    const bool bottom = part == BottomLeft || part == BottomRight || part == BottomEdge;
    if (left) {
        if (x + dx < screen.x())
            dx = screen.x() - x;
        if (w - dx < minimumWidth)
            dx = w - minimumWidth;
        x += dx;
        w -= dx;
    } else if (right) {
        if (x + w + dx > rightOf(screen))
            dx = rightOf(screen) - x - w;
        if (w + dx < minimumWidth)
            dx = minimumWidth - w;
        w += dx;
    }
    if (top) {
        if (y + dy < screen.y())
            dy = screen.y() - y;
        if (h - dy < minimumHeight)
            dy = h - minimumHeight;
        y += dy;
        h -= dy;
    } else if (bottom) {
        if (y + h + dy > bottomOf(screen))
            dy = bottomOf(screen) - y - h;
        if (h + dy < minimumHeight)
            dy = minimumHeight - h;
        h += dy;
    }
    return QRect(x, y, w, h);
}

QRect VRIFrameGeometry::fittedAfterMove(QRect frame, const QRect& screen)
{
    if (frame.x() < screen.x())
        frame.moveLeft(screen.x());
    if (bottomOf(frame) - border > bottomOf(screen))
        frame.moveTop(bottomOf(screen) - frame.height());
    if (rightOf(frame) > rightOf(screen))
        frame.moveLeft(rightOf(screen) - frame.width());
    if (frame.y() < screen.y())
        frame.moveTop(screen.y());
    if (screen.width() < frame.width()) {
        frame.setWidth(screen.width());
        frame.moveLeft(screen.x());
    }
    if (screen.height() < frame.height()) {
        frame.setHeight(screen.height());
        frame.moveTop(screen.y());
    }
    return frame;
}

QRect VRIFrameGeometry::atLeastMinimum(QRect frame)
{
    if (frame.width() < minimumWidth)
        frame = QRect(frame.x() + frame.width() / 2 - minimumWidth / 2, frame.y(), minimumWidth, frame.height());
    if (frame.height() < minimumHeight)
        frame = QRect(frame.x(), frame.y() + frame.height() / 2 - minimumHeight / 2, frame.width(), minimumHeight);
    return frame;
}

QRect VRIFrameGeometry::resizedTo(const QRect& frame, const QSize& size, const QRect& screen)
{
    int x = frame.x() + frame.width() - size.width();
    int y = frame.y();
    if (x < screen.x())
        x = screen.x();
    if (y + size.height() > bottomOf(screen))
        y = bottomOf(screen) - size.height();
    return QRect(QPoint(x, y), size);
}

QRect VRIFrameGeometry::recordedArea(const QRect& frame)
{
    // Inside the border by one more pixel: the recorder grows its crop by one on each side.
    return frame.adjusted(border + 1, border + 1, -(border + 1), -(border + 1));
}
