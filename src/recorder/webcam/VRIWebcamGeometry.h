#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the webcam overlay sits in the recording frame and how the mouse moves and resizes it.
// Rectangles are in the frame's own coordinates with the origin at its bottom-left corner
// (y up), the frame being W × H; the overlay's picture is inset 6 on every side and keeps the
// camera's aspect ratio, and the overlay stays 7 from the frame's edges.
class VRIWebcamGeometry {
public:
    // The dragged corner: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 none.
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3, NoCorner = 4 };

    static constexpr double inset = 6;
    static constexpr double margin = 7;
    static constexpr double fullScreenMargin = 6;
    static constexpr double smallest = 100;
    static constexpr double cornerRadius = 15;
    static constexpr double placeFromEdge = 10;
    // Before a camera size is known (hidden until then).
    static QRectF initial() { return QRectF(20, 20, 300, 250); }

    // The overlay fitted to a camera of that size: the picture keeps its width for a landscape
    // camera and its height otherwise, and the overlay goes 10 from the frame's right and bottom.
    static QRectF fittedToCamera(const QRectF& overlay, const QSizeF& camera, double frameWidth);
    // A press at the point (overlay coordinates, origin bottom-left): the corner within 15 of
    // it, else none (the press moves the overlay).
    static Corner cornerAt(const QSizeF& overlay, const QPointF& point);
    // The overlay at the press moved by the pointer's offset, kept 7 from the frame's edges.
    // In full-screen mode the area is the display and the margin 6.
    static QRectF moved(const QRectF& start, const QPointF& offset, const QSizeF& frame, double edge = margin);
    // The overlay at the press resized by the offset at the corner, then fitted (checked()).
    static QRectF resized(const QRectF& start, Corner corner, const QPointF& offset, const QSizeF& frame,
                          const QSizeF& camera, double edge = margin);
    // At most the frame less 14 each way, the picture fitted to the camera's aspect with the
    // corner opposite the dragged one in place (any other corner: not fitted).
    static QRectF checked(QRectF rect, Corner corner, const QSizeF& frame, const QSizeF& camera, double edge = margin);
    // The overlay brought back inside the frame's margins and fitted, in whole numbers; nothing
    // when it needed no correction.
    static std::optional<QRectF> rechecked(const QRectF& overlay, Corner corner, const QSizeF& frame,
                                           const QSizeF& camera);

    // Between the toolkit's coordinates (origin top-left, y down) and the frame's bottom-left ones.
    static QRectF flipped(const QRectF& rect, double frameHeight)
    {
        return QRectF(rect.x(), frameHeight - rect.y() - rect.height(), rect.width(), rect.height());
    }
};
