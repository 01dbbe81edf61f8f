// What crosses between the program and the engine: tool names, colours, images, and the shapes
// counted for analytics.
#include "editor/TRImageEditorColorBridge.h"
#include "editor/TRImageEditorImageBridge.h"
#include "editor/TRImageEditorPrimitiveBridge.h"
#include "editor/TRVelmoraTelemetry.h"
#include "foundation/TRAnalytics.h"
#include "image/TRImage.h"
#include "velmora/Velmora.h"

#include <QColorSpace>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bridge = TRImageEditorPrimitiveBridge;

TEST(ImageEditorPrimitiveBridgeTest, ToolNamesGoBothWaysAndOtherNamesAreNoTool)
{
    const QStringList names = {"btnEditor_arrow",  "btnEditor_rect", "btnEditor_line",   "btnEditor_oval",
                               "btnEditor_pencil", "btnEditor_text", "btnEditor_bubble", "btnEditor_blur"};
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Bridge::velmoraToolFromString(names[i]), static_cast<velmora::Tool>(i + 1)) << names[i].toStdString();
        EXPECT_EQ(Bridge::stringFromVelmoraTool(static_cast<velmora::Tool>(i + 1)), names[i]);
    }
    // Crop and resize are modes of the bar, not engine tools.
    EXPECT_EQ(Bridge::velmoraToolFromString(Bridge::stringForCrop()), velmora::Tool::kNone);
    EXPECT_EQ(Bridge::velmoraToolFromString(Bridge::stringForResize()), velmora::Tool::kNone);
    EXPECT_EQ(Bridge::velmoraToolFromString("btnEditor_Arrow"), velmora::Tool::kNone);
    EXPECT_EQ(Bridge::stringFromVelmoraTool(velmora::Tool::kNone), std::nullopt);
    EXPECT_EQ(Bridge::stringFromVelmoraTool(static_cast<velmora::Tool>(9)), std::nullopt);
}

TEST(ImageEditorPrimitiveBridgeTest, DrawnShapesAreCountedUnderTheirTitlesAndOtherKindsNot)
{
    QStringList sent;
    const TRAnalytics analytics([&sent](const QString& category, const QString& action, const QString& label) {
        sent << category + "/" + action + "/" + label;
    });
    TRVelmoraTelemetry telemetry(analytics);
    telemetry.VisualDrawn(velmora::VisualKind::kPencil);
    telemetry.VisualDrawn(velmora::VisualKind::kPicture);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].endsWith("/Pen")) << sent[0].toStdString();
    EXPECT_TRUE(sent[1].endsWith("/Picture")) << sent[1].toStdString();
    sent.clear();
    for (const std::uint32_t kind : {0u, 99u, 109u, 200u, 300u})
        telemetry.VisualDrawn(static_cast<velmora::VisualKind>(kind));
    EXPECT_TRUE(sent.isEmpty()) << sent.join(", ").toStdString();
    EXPECT_EQ(Bridge::analyticsPrimTitleFromVelmoraVisual(100), "Arrow");
    EXPECT_EQ(Bridge::analyticsPrimTitleFromVelmoraVisual(107), "Blur");
}

TEST(ImageEditorColorBridgeTest, ComponentsCrossAsTheyAre)
{
    const velmora::Color engine = TRImageEditorColorBridge::velmoraColorFromColor(QColor(255, 0, 51, 102));
    EXPECT_FLOAT_EQ(engine.GetRed(), 1.0f);
    EXPECT_FLOAT_EQ(engine.GetGreen(), 0.0f);
    EXPECT_FLOAT_EQ(engine.GetBlue(), 0.2f);
    EXPECT_FLOAT_EQ(engine.GetAlpha(), 0.4f);
    // A colour of another model is taken as its RGB components.
    const velmora::Color fromHsv = TRImageEditorColorBridge::velmoraColorFromColor(QColor::fromHsv(120, 255, 255));
    EXPECT_FLOAT_EQ(fromHsv.GetGreen(), 1.0f);
    EXPECT_FLOAT_EQ(fromHsv.GetRed(), 0.0f);
    EXPECT_EQ(TRImageEditorColorBridge::colorFromVelmoraColor(velmora::Color(0.2f, 0.4f, 1.0f, 0.6f)),
              QColor(51, 102, 255, 153));
}

TEST(ImageEditorImageBridgeTest, EveryDepthBecomesRgbaOfEightBitsWithItsOwnStride)
{
    // Three pixels of 24 bits in rows of 12 bytes (three bytes of padding).
    const uchar rgb[]
        = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xee, 0xee, 0xee, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xee, 0xee, 0xee};
    const QImage packed(rgb, 3, 2, 12, QImage::Format_RGB888);
    const auto fromRgb = TRImageEditorImageBridge::velmoraImageFromImage(TRImage(packed.copy()));
    ASSERT_TRUE(fromRgb.has_value());
    EXPECT_EQ(fromRgb->GetFormat(), 0u);
    EXPECT_EQ(fromRgb->GetStride(), 12u);
    const std::uint8_t* pixels = fromRgb->GetData();
    EXPECT_EQ(std::vector<int>(pixels, pixels + 8), (std::vector<int>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(std::vector<int>(pixels + 12, pixels + 16), (std::vector<int>{10, 11, 12, 255}));

    // 16 bits a channel: the high byte of each.
    QImage deep(2, 1, QImage::Format_RGBA64);
    const quint16 samples[] = {0x1122, 0x3344, 0x5566, 0x7788, 0, 0, 0, 0xffff};
    std::memcpy(deep.bits(), samples, sizeof samples);
    const auto fromDeep = TRImageEditorImageBridge::velmoraImageFromImage(TRImage(deep));
    ASSERT_TRUE(fromDeep.has_value());
    // Premultiplying is not wanted: the engine takes straight alpha.
    EXPECT_EQ(std::vector<int>(fromDeep->GetData(), fromDeep->GetData() + 4),
              (std::vector<int>{0x11, 0x33, 0x55, 0x77}));

    EXPECT_FALSE(TRImageEditorImageBridge::velmoraImageFromImage(TRImage()).has_value());
}

TEST(ImageEditorImageBridgeTest, ARetinaImageReportsItsDensityAndComesBackAtItsPointSize)
{
    QImage pixels(200, 100, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    pixels.setColorSpace(QColorSpace::DisplayP3);
    const TRImage retina(pixels, QSizeF(100, 50));
    double ppu = 0;
    ASSERT_TRUE(TRImageEditorImageBridge::velmoraImageFromImage(retina, &ppu).has_value());
    EXPECT_DOUBLE_EQ(ppu, 2.0);
    EXPECT_DOUBLE_EQ(TRImageEditorImageBridge::pixelsPerPoint(TRImage(pixels)), 1.0);

    velmora::MemoryImageWriter empty;
    EXPECT_TRUE(TRImageEditorImageBridge::bitmapFromWriter(empty).isNull());
    const auto result = TRImageEditorImageBridge::imageFromBitmap(pixels.convertToFormat(QImage::Format_RGBA8888), ppu,
                                                                  "Shot", QString("source"), std::nullopt,
                                                                  QColorSpace(QColorSpace::DisplayP3));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->size(), QSizeF(100, 50));
    EXPECT_EQ(result->title(), std::optional<QString>("Shot"));
    EXPECT_EQ(result->source(), std::optional<QString>("source"));
    EXPECT_EQ(result->bitmap().colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(TRImageEditorImageBridge::imageFromBitmap(QImage(), 1, "Shot", {}, {}, {}), nullptr);
}

} // namespace
