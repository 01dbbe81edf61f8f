#include "capture/TRCaptureGeometry.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(CaptureGeometry, CentreRoundsToTheNearestHalfPoint)
{
    const std::pair<QRectF, QPointF> cases[] = {
        {QRectF(0, 0, 10, 20), QPointF(5, 10)},
        {QRectF(0, 0, 11, 21), QPointF(5.5, 10.5)},
        {QRectF(1.2, 3.3, 4.1, 0.2), QPointF(3.5, 3.5)},
        {QRectF(-10, -4, 3, 3), QPointF(-8.5, -2.5)},
    };
    for (const auto& [rect, centre] : cases)
        EXPECT_EQ(TRRectCenterRoundedToHalf(rect), centre);
}

TEST(CaptureGeometry, PointsAndVectors)
{
    EXPECT_EQ(TRPointAdd(QPointF(1, 2), QPointF(10, 20)), QPointF(11, 22));
    EXPECT_EQ(TRRectOffsetByPoint(QRectF(1, 2, 3, 4), QPointF(10, 20)), QRectF(11, 22, 3, 4));
    EXPECT_DOUBLE_EQ(TRPointDistance(QPointF(0, 0), QPointF(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(TRPointCosine(QPointF(1, 0), QPointF(0, 2)), 0.0);
    EXPECT_DOUBLE_EQ(TRPointCosine(QPointF(1, 1), QPointF(2, 2)), 1.0);
    EXPECT_EQ(TRPointVector(QPointF(1, 1), QPointF(4, -1)), QPointF(3, -2));
    EXPECT_EQ(TRPointNegate(QPointF(3, -2)), QPointF(-3, 2));
    EXPECT_TRUE(TRPointInRect(QPointF(10, 5), QRectF(0, 0, 10, 5)));
    EXPECT_FALSE(TRPointInRect(QPointF(10.01, 5), QRectF(0, 0, 10, 5)));
    EXPECT_EQ(TRRectRound(QRectF(0.4, 0.6, 9.5, 2.49)), QRectF(0, 1, 10, 2));
}
