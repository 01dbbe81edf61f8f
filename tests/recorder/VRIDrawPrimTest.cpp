// The outlines of the shapes drawn while recording.

#include "recorder/VRIDrawPrim.h"

#include <gtest/gtest.h>

TEST(DrawPrimTest, TheRectangleIsStrokedOnWholePointsHalfAPointIn)
{
    EXPECT_EQ(VRIDrawPrim::rectangleFrom({100.7, 200.2}, {50.3, 150.9}), QRectF(49.5, 149.5, 50, 49));
}

TEST(DrawPrimTest, AnArrowShorterThanTwoPointsHasNoOutline)
{
    EXPECT_TRUE(VRIDrawPrim::arrowPath({10, 10}, {11, 11}, 10).isEmpty());
    EXPECT_TRUE((VRIDrawPrim{{10, 10}, {11, 11}, VRIDrawPrim::Arrow}).area().isEmpty());
    EXPECT_FALSE(VRIDrawPrim::arrowPath({10, 10}, {12, 10}, 10).isEmpty());
}

TEST(DrawPrimTest, TheArrowRunsFromTailToTipWithAHeadScaledForShortArrows)
{
    // Long arrows share one head size; a shorter one gets a proportionally smaller head.
    const QRectF longArrow = VRIDrawPrim::arrowPath({0, 0}, {200, 0}, 10).boundingRect();
    const QRectF arrow84 = VRIDrawPrim::arrowPath({0, 0}, {84, 0}, 10).boundingRect();
    const QRectF arrow42 = VRIDrawPrim::arrowPath({0, 0}, {42, 0}, 10).boundingRect();
    EXPECT_NEAR(longArrow.height(), arrow84.height(), 0.01);
    EXPECT_NEAR(arrow42.height(), arrow84.height() / 2, 0.5);
    EXPECT_NEAR(longArrow.left(), 0, 0.01);
    EXPECT_NEAR(longArrow.right(), 200, 0.01);
    // Turned onto the drag: pointing down, it stays on the vertical line.
    const QRectF down = VRIDrawPrim::arrowPath({50, 0}, {50, 120}, 10).boundingRect();
    EXPECT_NEAR(down.center().x(), 50, 0.01);
    EXPECT_NEAR(down.height(), 120, 0.01);
    // The head, wider than the tail, is at the tip.
    const QPainterPath path = VRIDrawPrim::arrowPath({0, 0}, {200, 0}, 10);
    EXPECT_TRUE(path.contains(QPointF(180, 3)));
    EXPECT_FALSE(path.contains(QPointF(50, 5)));
}

TEST(DrawPrimTest, TheRectangleAreaIsItsOutlineOnly)
{
    const QPainterPath area = VRIDrawPrim{{100, 100}, {300, 200}, VRIDrawPrim::Rectangle}.area();
    EXPECT_TRUE(area.contains(QPointF(99.5, 150)));
    EXPECT_FALSE(area.contains(QPointF(200, 150)));
}
