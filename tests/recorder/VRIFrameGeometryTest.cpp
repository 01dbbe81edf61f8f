// The recording frame's hit zones, resizing and fitting (toolkit coordinates, y down).
#include "recorder/VRIFrameGeometry.h"

#include <gtest/gtest.h>

namespace {
using G = VRIFrameGeometry;
const QRect frame(100, 100, 800, 600); // right edge 900, bottom edge 700
const QRect laptop(0, 0, 1440, 900);
} // namespace

TEST(VRIFrameGeometryTest, APressGrabsCornersFirstThenEdgesElseMoves)
{
    struct Case {
        QPoint at;
        G::Action action;
        G::Part part;
    };
    const Case cases[] = {
        {{100, 115}, G::Resize, G::TopLeft}, // exactly 15 from the corner
        {{100, 116}, G::Resize, G::LeftEdge}, // the edge band, past the corner's reach
        {{900, 100}, G::Resize, G::TopRight},
        {{110, 690}, G::Resize, G::BottomLeft}, // the corner wins over the bands it overlaps
        {{895, 695}, G::Resize, G::BottomRight},
        {{106, 400}, G::Resize, G::LeftEdge},
        {{894, 400}, G::Resize, G::RightEdge},
        {{500, 694}, G::Resize, G::BottomEdge},
        {{500, 106}, G::Resize, G::TopEdge},
        {{500, 400}, G::Move, G::NoPart},
        {{107, 400}, G::Move, G::NoPart},
    };
    for (const Case& c : cases) {
        const G::Hit hit = G::hitTest(frame, c.at);
        EXPECT_EQ(hit.action, c.action) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(hit.part, c.part) << c.at.x() << "," << c.at.y();
    }
}

TEST(VRIFrameGeometryTest, ResizingStopsAtTheMinimumAndTheDisplay)
{
    struct Case {
        G::Part part;
        QPoint offset;
        QRect expected;
    };
    const Case cases[] = {
        // The right edge dragged far left: 312 wide (300 recorded).
        {G::RightEdge, {-700, 0}, QRect(100, 100, 312, 600)},
        {G::RightEdge, {100, 0}, QRect(100, 100, 900, 600)},
        // Past the display's right edge: stops there.
        {G::RightEdge, {900, 0}, QRect(100, 100, 1340, 600)},
        // The top-left corner dragged up beyond the display's top: stops at the top.
        {G::TopLeft, {-50, -500}, QRect(50, 0, 850, 700)},
        {G::BottomEdge, {0, -600}, QRect(100, 100, 800, 162)},
        {G::LeftEdge, {790, 0}, QRect(588, 100, 312, 600)},
        {G::BottomRight, {10, 10}, QRect(100, 100, 810, 610)},
        {G::NoPart, {10, 10}, frame},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::resized(frame, c.part, c.offset, laptop), c.expected) << int(c.part);
}

TEST(VRIFrameGeometryTest, TheMinimumHeightWinsOverADisplayTooLow)
{
    const QRect low(0, 0, 1440, 100);
    EXPECT_EQ(G::resized(QRect(10, 10, 400, 162), G::TopLeft, {0, -5}, low).height(), 167);
    EXPECT_EQ(G::resized(QRect(10, 10, 400, 170), G::BottomEdge, {0, 50}, low).height(), 162);
}

TEST(VRIFrameGeometryTest, AMovedFrameSlidesBackOntoTheDisplay)
{
    struct Case {
        QRect moved;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(-50, 100, 800, 600), QRect(0, 100, 800, 600)},
        {QRect(1000, 100, 800, 600), QRect(640, 100, 800, 600)},
        {QRect(100, -20, 800, 600), QRect(100, 0, 800, 600)},
        // Up to 6 below the bottom stays; more slides up.
        {QRect(100, 306, 800, 600), QRect(100, 306, 800, 600)},
        {QRect(100, 307, 800, 600), QRect(100, 300, 800, 600)},
        // Larger than the display: cut to it.
        {QRect(-10, -10, 2000, 1000), QRect(0, 0, 1440, 900)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::fittedAfterMove(c.moved, laptop), c.expected) << c.moved.x() << "," << c.moved.y();
}

TEST(VRIFrameGeometryTest, ASmallChosenAreaGrowsAroundItsCentreAndTheRecordedAreaIsInsideTheBorder)
{
    EXPECT_EQ(G::atLeastMinimum(QRect(500, 400, 200, 100)), QRect(444, 369, 312, 162));
    EXPECT_EQ(G::atLeastMinimum(QRect(0, 0, 400, 300)), QRect(0, 0, 400, 300));
    // The frame around an area chosen at (200, 150, 640, 480): grown by 6, inset by 7, and the
    // recorder's crop grows it by 1 again.
    EXPECT_EQ(G::recordedArea(QRect(194, 144, 652, 492)).adjusted(-1, -1, 1, 1), QRect(200, 150, 640, 480));
}

TEST(VRIFrameGeometryTest, ATypedSizeKeepsTheTopRightCornerUnlessAnEdgeWouldLeaveTheDisplay)
{
    EXPECT_EQ(G::resizedTo(frame, QSize(1012, 512), laptop), QRect(0, 100, 1012, 512));
    EXPECT_EQ(G::resizedTo(frame, QSize(412, 312), laptop), QRect(488, 100, 412, 312));
    // Too tall for the room below the top edge: moved up just enough.
    EXPECT_EQ(G::resizedTo(frame, QSize(400, 850), laptop), QRect(500, 50, 400, 850));
}
