#pragma once

#include <QPoint>
#include <QRect>

// The recording frame's geometry in the toolkit's coordinates (top-left origin, y down): what a
// press grabs, how a drag resizes the frame, and how the frame is fitted to a display. The
// frame is the recorded area plus a 6-pixel border on every side.
class VRIFrameGeometry {
public:
    // What a press does.
    enum Action { Nothing = 1, Resize = 2, Move = 3 };
    // The grabbed part when resizing.
    enum Part {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3,
        NoPart = 4,
        LeftEdge = 5,
        TopEdge = 6,
        RightEdge = 7,
        BottomEdge = 8
    };
    struct Hit {
        Action action = Nothing;
        Part part = NoPart;
    };

    static constexpr int border = 6;
    static constexpr int minimumWidth = 312;
    static constexpr int minimumHeight = 162;
    static constexpr double cornerRadius = 15;

    // Corners within 15 pixels first, then the 6-pixel edge bands (left, right, bottom, top),
    // else a move.
    static Hit hitTest(const QRect& frame, const QPoint& point);
    // The frame at the press, resized by the drag's offset: never below the minimum, never past
    // the display where the press began (the minimum wins).
    static QRect resized(const QRect& start, Part part, const QPoint& offset, const QRect& screen);
    // After a move: the frame slid back onto the display (up to 6 pixels may hang below it),
    // and cut to the display when larger.
    static QRect fittedAfterMove(QRect frame, const QRect& screen);
    // A rectangle taken over from elsewhere (a chosen area): widened and heightened to the
    // minimum around its centre.
    static QRect atLeastMinimum(QRect frame);
    // The frame at a typed size (the frame's own, border included): its top-right corner stays,
    // unless the left or bottom edge would leave the display.
    static QRect resizedTo(const QRect& frame, const QSize& size, const QRect& screen);
    // The recorded area inside the frame.
    static QRect recordedArea(const QRect& frame);
};
