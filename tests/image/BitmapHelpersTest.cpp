#include "image/BitmapHelpers.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {
// Left half red, right half blue, at the given pixels per point.
QImage halves(int width, int height, double ratio)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}
} // namespace

TEST(BitmapHelpers, ShrinkRedrawsDensePixelsAtOnePixelPerPoint)
{
    const QImage retina = halves(2000, 1000, 2.0); // 1,000 x 500 points
    const QImage shrunk = TRBitmap::repFromImageWithRetinaFix(retina, true);
    EXPECT_EQ(shrunk.size(), QSize(1000, 500));
    EXPECT_EQ(shrunk.deviceIndependentSize(), QSizeF(500, 250));
    EXPECT_EQ(QColor(shrunk.pixel(10, 250)), QColor(Qt::red));
    EXPECT_EQ(QColor(shrunk.pixel(990, 250)), QColor(Qt::blue));

    // Without the flag, and for an image of one pixel per point, the bitmap is the image.
    EXPECT_EQ(TRBitmap::repFromImageWithRetinaFix(retina, false), retina);
    EXPECT_EQ(TRBitmap::repFromImageWithRetinaFix(retina, false).size(), QSize(2000, 1000));
    const QImage plain = halves(300, 200, 1.0);
    EXPECT_EQ(TRBitmap::repFromImageWithRetinaFix(plain, true), plain);
    EXPECT_TRUE(TRBitmap::repFromImageWithRetinaFix(QImage(), true).isNull());
}

TEST(BitmapHelpers, ScalingTruncatesThePointSizeAndRefusesEmptyResults)
{
    struct Case {
        QSize pixels;
        double ratio;
        double factor;
        bool preview;
        QSize expected;
    };
    const Case cases[] = {
        {{1000, 500}, 1.0, 0.5, false, {500, 250}},
        {{2000, 1000}, 2.0, 0.5, false, {1000, 500}}, // 500 x 250 points, drawn at two pixels per point
        {{2000, 1000}, 2.0, 0.5, true, {2000, 1000}}, // from the pixel size: 1,000 x 500 points
        {{101, 51}, 1.0, 1.0, false, {101, 51}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << " ratio " << c.ratio << " factor " << c.factor);
        const auto scaled = TRBitmap::scale(halves(c.pixels.width(), c.pixels.height(), c.ratio), c.factor, c.preview);
        ASSERT_TRUE(scaled.has_value());
        EXPECT_EQ(scaled->size(), c.expected);
    }
    EXPECT_FALSE(TRBitmap::scale(halves(100, 50, 1.0), 0.0, false).has_value());
    EXPECT_FALSE(TRBitmap::scale(QImage(), 1.0, false).has_value());
    // 100.9 x 50.9 points count as 100 x 50.
    const auto exact = TRBitmap::scaleImage(halves(101, 51, 1.0), QSizeF(100.9, 50.9), QSize(101, 51), 0.5, false);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->size, QSizeF(50, 25));
}

TEST(BitmapHelpers, DarkeningLaysSixtyPercentBlackOverOpaquePartsOnly)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 100, 50, 255));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    image.setPixel(3, 0, qRgba(10, 20, 30, 0));
    for (const double coefficient : {0.0, 0.3, 5.0}) {
        SCOPED_TRACE(coefficient);
        const QImage dark = TRBitmap::MakeImageDarker(image, coefficient).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(dark.size(), image.size());
        const QRgb first = dark.pixel(0, 0);
        EXPECT_NEAR(qRed(first), 80, 1);
        EXPECT_NEAR(qGreen(first), 40, 1);
        EXPECT_NEAR(qBlue(first), 20, 1);
        EXPECT_EQ(qAlpha(first), 255);
        EXPECT_NEAR(qRed(dark.pixel(1, 0)), 102, 1);
        EXPECT_EQ(qAlpha(dark.pixel(2, 0)), 0);
        EXPECT_EQ(qAlpha(dark.pixel(3, 0)), 0);
    }
}

TEST(BitmapHelpers, OverlayIsBlackAtTheAlphaInWholePixels)
{
    const QImage overlay = TRBitmap::blergwithSize(QSizeF(10.7, 5.2), 0.6f).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(overlay.size(), QSize(10, 5));
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x)
            ASSERT_EQ(overlay.pixel(x, y), qRgba(0, 0, 0, 153));
    EXPECT_TRUE(TRBitmap::blergwithSize(QSizeF(0.5, 10), 1.0f).isNull());
}
