// The outlines of the shapes drawn while recording.

#include "recorder/VRIDrawPrim.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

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

TEST(DrawPrimTest, TheArrowsShadingRunsAcrossIt)
{
    struct Case {
        QPointF tail;
        QPointF tip;
        double angle;
    };
    // Screen coordinates (y down); the angle is reckoned with y up.
    const Case cases[] = {
        {{20, 50}, {180, 50}, 270}, // pointing right: the vector to the tail points left (180)
        {{180, 50}, {20, 50}, -90}, // pointing left
        {{50, 180}, {50, 20}, 0}, // pointing up the screen: to the tail is down (-90), not inside
        {{50, 20}, {50, 180}, 180}, // pointing down: to the tail is up (90), not inside (-90, 90)
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VRIDrawPrim::gradAngle(c.tail, c.tip), c.angle) << c.tail.x() << "," << c.tail.y();
}

TEST(DrawPrimTest, TheShadingLightensOneSideOfTheArrowAndDarkensTheOther)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPointF tail(20, 50), tip(180, 50);
    const QPainterPath arrow = VRIDrawPrim::arrowPath(tail, tip, VRIDrawPrim::arrowThickness);
    {
        QPainter painter(&image);
        painter.fillPath(arrow, Qt::red);
        painter.fillPath(arrow, VRIDrawPrim::arrowShading(tail, tip, arrow.boundingRect()));
    }
    // Whole pixels inside the arrow, above and below its axis.
    double blueAbove = 0, redBelow = 0, blueBelow = 0;
    int above = 0, below = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 255 || std::abs(y + 0.5 - 50) < 4)
                continue;
            if (y < 50) {
                blueAbove += colour.blue();
                ++above;
            } else {
                redBelow += colour.red();
                blueBelow += colour.blue();
                ++below;
            }
        }
    ASSERT_GT(above, 20);
    ASSERT_GT(below, 20);
    EXPECT_GT(blueAbove / above, 10) << "a faint light band";
    EXPECT_LT(blueBelow / below, 3);
    EXPECT_LT(redBelow / below, 245) << "a faint dark band";
}
