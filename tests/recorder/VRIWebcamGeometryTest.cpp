// The webcam overlay's place and limits in the recording frame (origin bottom-left, y up).
#include "recorder/webcam/VRIWebcamGeometry.h"

#include <gtest/gtest.h>

namespace {
using G = VRIWebcamGeometry;
const QSizeF webcamFrame(812, 612);
const QSizeF wideCamera(1280, 720);
} // namespace

TEST(VRIWebcamGeometryTest, TheOverlayTakesTheCamerasAspectAtTheFramesBottomRight)
{
    struct Case {
        QSizeF camera;
        QRectF expected;
    };
    const Case cases[] = {
        {{1280, 720}, {812 - 310, 10, 300, 174}}, // 288 × 162 picture
        {{640, 480}, {812 - 310, 10, 300, 228}}, // 4:3 keeps the width too
        {{480, 640}, {812 - 10 - (238 * 0.75 + 12), 10, 238 * 0.75 + 12, 250}}, // portrait keeps the height
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::fittedToCamera(G::initial(), c.camera, webcamFrame.width()), c.expected) << c.camera.width();
}

TEST(VRIWebcamGeometryTest, MovingStopsSevenFromEveryEdge)
{
    const QRectF start(100, 100, 300, 174);
    EXPECT_EQ(G::moved(start, {-500, 0}, webcamFrame), QRectF(7, 100, 300, 174));
    EXPECT_EQ(G::moved(start, {900, 0}, webcamFrame), QRectF(812 - 7 - 300, 100, 300, 174));
    EXPECT_EQ(G::moved(start, {0, -200}, webcamFrame), QRectF(100, 7, 300, 174));
    EXPECT_EQ(G::moved(start, {0, 900}, webcamFrame), QRectF(100, 612 - 7 - 174, 300, 174));
    EXPECT_EQ(G::moved(start, {10, 20}, webcamFrame), QRectF(110, 120, 300, 174));
}

TEST(VRIWebcamGeometryTest, ResizingKeepsTheOppositeCornerAndTheAspect)
{
    const QRectF start(400, 100, 300, 174);
    // Bottom-right dragged right by 60 and down by 40: picture 348 wide, 195.75 high, the top
    // edge stays.
    const QRectF grown = G::resized(start, G::BottomRight, {60, -40}, webcamFrame, wideCamera);
    EXPECT_DOUBLE_EQ(grown.width(), 360);
    EXPECT_DOUBLE_EQ(grown.height(), 348 / (16.0 / 9) + 12);
    EXPECT_DOUBLE_EQ(grown.y() + grown.height(), 274);
    EXPECT_DOUBLE_EQ(grown.x(), 400);
    // Only sideways: the height holds the picture, so it does not grow.
    EXPECT_EQ(G::resized(start, G::BottomRight, {60, 0}, webcamFrame, wideCamera), start);
    // Never below 100 × 100 before the fitting.
    const QRectF shrunk = G::resized(start, G::TopLeft, {500, -500}, webcamFrame, wideCamera);
    EXPECT_DOUBLE_EQ(shrunk.x(), 600);
    EXPECT_DOUBLE_EQ(shrunk.width(), 100);
    EXPECT_DOUBLE_EQ(shrunk.height(), 88 / (16.0 / 9) + 12);
}

TEST(VRIWebcamGeometryTest, ResizingPastTheTopStopsAtTheEdgeAndTheCheckMovesItDown)
{
    const QRectF start(400, 400, 300, 174);
    const QRectF resized = G::resized(start, G::TopRight, {100, 500}, webcamFrame, wideCamera);
    EXPECT_DOUBLE_EQ(resized.y() + resized.height(), webcamFrame.height());
    EXPECT_DOUBLE_EQ(resized.height(), 212);
    const auto checked = G::rechecked(resized, G::TopRight, webcamFrame, wideCamera);
    ASSERT_TRUE(checked.has_value());
    EXPECT_DOUBLE_EQ(checked->y() + checked->height(), 612 - 7);
    EXPECT_DOUBLE_EQ(checked->x(), 400);
}

TEST(VRIWebcamGeometryTest, ASmallerFrameShrinksTheOverlayAndFitsItAgain)
{
    // The smallest webcamFrame, 312 × 162: the overlay is at most 148 high.
    const QSizeF smallest(312, 162);
    const auto checked = G::rechecked(QRectF(7, 7, 300, 174), G::TopLeft, smallest, wideCamera);
    ASSERT_TRUE(checked.has_value());
    EXPECT_LE(checked->height(), 148);
    EXPECT_NEAR((checked->width() - 12) / (checked->height() - 12), 16.0 / 9, 0.05);
    // Already inside: nothing to correct.
    EXPECT_FALSE(G::rechecked(QRectF(20, 20, 300, 174), G::TopLeft, webcamFrame, wideCamera).has_value());
}

TEST(VRIWebcamGeometryTest, CornersAnswerWithinFifteen)
{
    const QSizeF overlay(300, 174);
    EXPECT_EQ(G::cornerAt(overlay, {10, 164}), G::TopLeft);
    EXPECT_EQ(G::cornerAt(overlay, {290, 170}), G::TopRight);
    EXPECT_EQ(G::cornerAt(overlay, {0, 15}), G::BottomLeft);
    EXPECT_EQ(G::cornerAt(overlay, {300, 0}), G::BottomRight);
    EXPECT_EQ(G::cornerAt(overlay, {0, 16}), G::NoCorner);
    EXPECT_EQ(G::cornerAt(overlay, {150, 87}), G::NoCorner);
}

TEST(VRIWebcamGeometryTest, OnTheWholeDisplayTheMarginIsSix)
{
    const QSizeF display(1440, 900);
    const double six = G::fullScreenMargin;
    EXPECT_EQ(G::moved(QRectF(100, 100, 300, 174), {-500, -500}, display, six), QRectF(6, 6, 300, 174));
    EXPECT_EQ(G::moved(QRectF(100, 100, 300, 174), {5000, 5000}, display, six),
              QRectF(1440 - 6 - 300, 900 - 6 - 174, 300, 174));
    // A 4:3 camera dragged to 500 × 300: the picture 488 × 288 becomes 384 × 288, the window
    // 396 × 300, its top-left corner (opposite the dragged one) in place.
    const QRectF fitted = G::checked(QRectF(200, 100, 500, 300), G::BottomRight, display, QSizeF(640, 480), six);
    EXPECT_EQ(fitted, QRectF(200, 100, 396, 300));
    // Larger than the display less 12: cut to it first.
    EXPECT_EQ(G::checked(QRectF(0, 0, 1440, 900), G::NoCorner, display, QSizeF(640, 480), six),
              QRectF(0, 0, 1428, 888));
}
