#include "foundation/ColorHelpers.h"

#include <gtest/gtest.h>

namespace {
void expectComponents(const QColor& color, double red, double green, double blue, double alpha)
{
    EXPECT_NEAR(color.redF(), red, 1e-6);
    EXPECT_NEAR(color.greenF(), green, 1e-6);
    EXPECT_NEAR(color.blueF(), blue, 1e-6);
    EXPECT_NEAR(color.alphaF(), alpha, 1e-6);
}
} // namespace

TEST(ColorHelpers, ReadsSixDigitTextInEitherCaseAndFallsBackToRed)
{
    struct Case {
        QString text;
        double red, green, blue;
    };
    const Case cases[] = {
        {"FF8000", 1.0, 128 / 255.0, 0.0},
        {"ff8000", 1.0, 128 / 255.0, 0.0},
        {"ZZ8000", 0.0, 128 / 255.0, 0.0}, // a pair that does not read is 0
        {"8G8000", 8 / 255.0, 128 / 255.0, 0.0}, // the scanner reads as far as it can
        {"FF80", 1.0, 0.0, 0.0}, // too short: pure red
        {"", 1.0, 0.0, 0.0},
        {"0000FF77", 0.0, 0.0, 1.0}, // extra characters are ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        expectComponents(TRColor::colorFromRGBString(c.text), c.red, c.green, c.blue, 1.0);
    }
    expectComponents(TRColor::colorFromRGBString("102030", 51), 16 / 255.0, 32 / 255.0, 48 / 255.0, 51 / 255.0);
}

TEST(ColorHelpers, EveryByteSurvivesTextAndComponentRoundTrips)
{
    for (int v = 0; v < 256; ++v) {
        const QString hex = QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        const QColor color = TRColor::colorFromRGBString(hex + "00" + hex);
        ASSERT_EQ(TRColor::RGBString(color), hex + "00" + hex);
        ASSERT_EQ(TRColor::redValue(color), v);
        ASSERT_EQ(TRColor::blueValue(color), v);
        ASSERT_EQ(TRColor::alphaValue(TRColor::_colorWithRed(0, 0, 0, std::uint8_t(v))), v);
    }
}

TEST(ColorHelpers, TextRoundsWhileComponentValuesTruncate)
{
    const QColor half = QColor::fromRgbF(0.5f, 0.0f, 1.0f);
    EXPECT_EQ(TRColor::RGBString(half), "8000FF");
    EXPECT_EQ(TRColor::redValue(half), 127);
    EXPECT_EQ(TRColor::RGBStringLowercased(TRColor::colorFromRGBString("FF8000"), true), "ff8000");
    EXPECT_EQ(TRColor::RGBStringLowercased(TRColor::colorFromRGBString("ff8000"), false), "FF8000");
}

TEST(ColorHelpers, AlphaAndEquality)
{
    const QColor orange = TRColor::_colorWithRed(255, 128, 0);
    const QColor faded = TRColor::colorWithAlpha(orange, 64);
    EXPECT_EQ(TRColor::redValue(faded), 255);
    EXPECT_EQ(TRColor::greenValue(faded), 128);
    EXPECT_EQ(TRColor::alphaValue(faded), 64);
    EXPECT_FALSE(TRColor::isEqualToColor(orange, faded));
    EXPECT_TRUE(TRColor::isEqualToColor(orange, TRColor::colorFromRGBString("FF8000")));
    EXPECT_FALSE(TRColor::isEqualToColor(orange, TRColor::colorFromRGBString("FF8001")));
}
