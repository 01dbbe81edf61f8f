#include "foundation/TRDistQueue.h"

#include "foundation/TRGeometry.h"

#include <gtest/gtest.h>

TEST(DistQueue, AveragesWhatIsHeld)
{
    TRDistQueue queue;
    EXPECT_EQ(queue.average(), 0.0);
    queue.pop(); // harmless when empty
    for (double v : {1.0, 2.0, 3.0})
        queue.push(v);
    EXPECT_DOUBLE_EQ(queue.average(), 2.0);
    queue.pop();
    EXPECT_DOUBLE_EQ(queue.average(), 2.5);
    queue.pop();
    queue.pop();
    EXPECT_EQ(queue.average(), 0.0);
    queue.push(0.1);
    EXPECT_DOUBLE_EQ(queue.average(), 0.1);
}

TEST(Geometry, FlipsBetweenBottomLeftAndTopLeft)
{
    // A 1080-high space: a 100x50 rectangle 10 above the bottom edge starts 1020 below the top.
    const QRectF yUp(20, 10, 100, 50);
    const QRectF yDown = TRGeometry::flipped(yUp, 1080);
    EXPECT_EQ(yDown, QRectF(20, 1020, 100, 50));
    EXPECT_EQ(TRGeometry::flipped(yDown, 1080), yUp);
    EXPECT_EQ(TRGeometry::flipped(QPointF(5, 0), 1080), QPointF(5, 1080));
}
