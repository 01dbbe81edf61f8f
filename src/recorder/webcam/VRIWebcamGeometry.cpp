#include "recorder/webcam/VRIWebcamGeometry.h"

#include <cmath>

QRectF VRIWebcamGeometry::fittedToCamera(const QRectF& overlay, const QSizeF& camera, double frameWidth)
{
    if (camera.isEmpty())
        return overlay;
    const double aspect = camera.width() / camera.height();
    double width = overlay.width() - 2 * inset;
    double height = overlay.height() - 2 * inset;
    if (aspect > 1)
        height = width / aspect;
    else
        width = height * aspect;
    return QRectF(frameWidth - placeFromEdge - (width + 2 * inset), placeFromEdge, width + 2 * inset,
                  height + 2 * inset);
}

VRIWebcamGeometry::Corner VRIWebcamGeometry::cornerAt(const QSizeF& overlay, const QPointF& point)
{
    const QPointF corners[]
        = {{0, overlay.height()}, {overlay.width(), overlay.height()}, {0, 0}, {overlay.width(), 0}};
    for (int corner = 0; corner < 4; ++corner) {
        const QPointF d = point - corners[corner];
        if (std::hypot(d.x(), d.y()) <= cornerRadius)
            return Corner(corner);
    }
    return NoCorner;
}

QRectF VRIWebcamGeometry::moved(const QRectF& start, const QPointF& offset, const QSizeF& frame, double edge)
{
    const double margin = edge;
    double x = start.x() + offset.x();
    if (x <= margin)
        x = margin;
    if (x + start.width() >= frame.width() - margin)
        x = frame.width() - margin - start.width();
    double y = start.y() + offset.y();
    if (y <= margin)
        y = margin;
    if (y + start.height() >= frame.height() - margin)
        y = frame.height() - margin - start.height();
    return QRectF(x, y, start.width(), start.height());
}

QRectF VRIWebcamGeometry::resized(const QRectF& start, Corner corner, const QPointF& offset, const QSizeF& frame,
                                  const QSizeF& camera, double edge)
{
    const double margin = edge;
    double x = start.x(), y = start.y(), w = start.width(), h = start.height();
    double dx = offset.x(), dy = offset.y();
    const double W = frame.width(), H = frame.height();
    // Left corners: the left edge follows, never narrower than the smallest nor past the margin.
    const auto leftRules = [&] {
        if (w - dx < smallest)
            dx = w - smallest;
        if (x + dx < margin)
            dx = margin - x;
    };
    const auto bottomRules = [&] {
        if (h - dy < smallest)
            dy = h - smallest;
        if (y + dy < margin)
            dy = margin - y;
    };
    switch (corner) {
    case TopLeft:
        leftRules();
        if (y + h + dy > H)
            dy = H - y - h;
        if (h + dy < smallest)
            dy = smallest - h;
        x += dx, w -= dx, h += dy;
        break;
    case TopRight:
        if (w + dx < smallest)
            dx = smallest - w;
        if (x + w + dx > W)
            dx = W - x - w;
        if (h + dy < smallest)
            dy = smallest - h;
        if (y + h + dy > H)
            dy = H - y - h;
        w += dx, h += dy;
        break;
    case BottomLeft:
        leftRules();
        bottomRules();
        x += dx, y += dy, w -= dx, h -= dy;
        break;
    case BottomRight:
        if (w + dx < smallest)
            dx = smallest - w;
        if (x + w + dx > W + margin)
            dx = W + margin - x - w;
        bottomRules();
        w += dx, y += dy, h -= dy;
        break;
    case NoCorner:
        break;
    }
    return checked(QRectF(x, y, w, h), corner, frame, camera, edge);
}

QRectF VRIWebcamGeometry::checked(QRectF rect, Corner corner, const QSizeF& frame, const QSizeF& camera, double edge)
{
    const double margin = edge;
    if (rect.width() + 2 * margin > frame.width())
        rect.setWidth(frame.width() - 2 * margin);
    if (rect.height() + 2 * margin > frame.height())
        rect.setHeight(frame.height() - 2 * margin);
    if (camera.isEmpty() || corner == NoCorner)
        return rect;
    const double aspect = camera.width() / camera.height();
    const double width = rect.width() - 2 * inset;
    const double height = rect.height() - 2 * inset;
    double fittedWidth = width, fittedHeight = height;
    if (aspect >= width / height)
        fittedHeight = width / aspect;
    else
        fittedWidth = height * aspect;
    const double lostWidth = width - fittedWidth;
    const double lostHeight = height - fittedHeight;
    double x = rect.x(), y = rect.y();
    switch (corner) {
    case TopLeft:
        x += lostWidth;
        break;
    case BottomLeft:
        x += lostWidth;
        y += lostHeight;
        break;
    case BottomRight:
        y += lostHeight;
        break;
    default:
        break;
    }
    return QRectF(x, y, fittedWidth + 2 * inset, fittedHeight + 2 * inset);
}

std::optional<QRectF> VRIWebcamGeometry::rechecked(const QRectF& overlay, Corner corner, const QSizeF& frame,
                                                   const QSizeF& camera)
{
    double x = overlay.x(), y = overlay.y(), w = overlay.width(), h = overlay.height();
    const double W = frame.width(), H = frame.height();
    bool corrected = false;
    const auto correct = [&corrected](double& value, double to) {
        value = to;
        corrected = true;
    };
    if (x > W - margin - w)
        correct(x, W - margin - w);
    if (x < margin)
        correct(x, margin);
    if (y > H - margin - h)
        correct(y, H - margin - h);
    if (y < margin)
        correct(y, margin);
    if (w + 2 * margin > W)
        correct(w, W - 2 * margin);
    if (h + 2 * margin > H)
        correct(h, H - 2 * margin);
    if (!corrected)
        return std::nullopt;
    const QRectF fitted = checked(QRectF(x, y, w, h), corner, frame, camera);
    return QRectF(std::trunc(fitted.x()), std::trunc(fitted.y()), std::trunc(fitted.width()),
                  std::trunc(fitted.height()));
}
