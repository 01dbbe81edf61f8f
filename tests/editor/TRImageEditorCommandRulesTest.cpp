// The rules behind the editor's commands and panels that need no window: tool names, typed
// sizes, colour names and where the crop panel goes.
#include "editor/TRImageEditorColorPanel.h"
#include "editor/TRImageEditorPrimitiveBridge.h"
#include "editor/TRImageEditorRedimPanel.h"
#include "editor/TRRedimPanelPlacement.h"

#include <QColor>

#include <gtest/gtest.h>

#include <limits>

namespace editor_command_rules_test {

TEST(PrimitiveBridgeTest, NamesAndNumbersGoBothWays)
{
    const char* names[] = {"btnEditor_arrow",  "btnEditor_rect", "btnEditor_line",   "btnEditor_oval",
                           "btnEditor_pencil", "btnEditor_text", "btnEditor_bubble", "btnEditor_blur"};
    for (std::uint32_t tool = 1; tool <= 8; ++tool) {
        EXPECT_EQ(TRImageEditorPrimitiveBridge::velmoraToolFromString(names[tool - 1]), static_cast<velmora::Tool>(tool));
        EXPECT_EQ(TRImageEditorPrimitiveBridge::stringFromVelmoraTool(static_cast<velmora::Tool>(tool)), QString(names[tool - 1]));
    }
    // The crop and resize modes are no engine tools.
    EXPECT_EQ(TRImageEditorPrimitiveBridge::velmoraToolFromString("btnEditor_crop"), velmora::Tool::kNone);
    EXPECT_EQ(TRImageEditorPrimitiveBridge::velmoraToolFromString(""), velmora::Tool::kNone);
    EXPECT_EQ(TRImageEditorPrimitiveBridge::stringFromVelmoraTool(velmora::Tool::kNone), std::nullopt);
    EXPECT_EQ(TRImageEditorPrimitiveBridge::stringFromVelmoraTool(static_cast<velmora::Tool>(9)), std::nullopt);
}

struct TypedCase {
    const char* text;
    std::uint64_t number;
};

class TypedSizeTest : public testing::TestWithParam<TypedCase> { };

TEST_P(TypedSizeTest, CountsAsItsLeadingNumber)
{
    EXPECT_EQ(TRImageEditorRedimPanel::typedNumber(QString::fromUtf8(GetParam().text)), GetParam().number);
}

constexpr std::uint64_t overLimit = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(Entries, TypedSizeTest,
                         testing::Values(TypedCase{"120", 120}, TypedCase{"120abc", 120}, TypedCase{"", 0},
                                         TypedCase{"abc", 0}, TypedCase{" 42", 42}, TypedCase{"+7", 7},
                                         TypedCase{"10000", 10000}, TypedCase{"25000", 25000},
                                         // A negative entry counts as above the limit.
                                         TypedCase{"-5", overLimit}, TypedCase{"-0", 0},
                                         TypedCase{"99999999999999999999999", overLimit}));

TEST(ColorPanelTest, EverySwatchReportsItsOwnNameAndOthersTheirComponents)
{
    for (const TRImageEditorColorPanel::Swatch& swatch : TRImageEditorColorPanel::palette())
        EXPECT_EQ(TRImageEditorColorPanel::colorName(QColor(QStringLiteral("#") + swatch.hex)), swatch.name);
    EXPECT_EQ(TRImageEditorColorPanel::colorName(QColor("#e504c3")), "purpure");
    EXPECT_EQ(TRImageEditorColorPanel::colorName(QColor("#898989")), "gray");
    // Within 0.005 of a reference still names it; further off gives the truncated components.
    EXPECT_EQ(TRImageEditorColorPanel::colorName(QColor::fromRgbF(0xe5 / 255.0 + 0.004, 0.0157, 0.0157)), "red");
    EXPECT_EQ(TRImageEditorColorPanel::colorName(QColor::fromRgbF(0.5, 0.5, 0.5)), "rgb(127,127,127)");
    EXPECT_EQ(TRImageEditorColorPanel::colorName(QColor::fromRgbF(0xe5 / 255.0 + 0.01, 0.0157, 0.0157)),
              "rgb(231,4,4)");
}

struct PlacementCase {
    QRectF rect;
    QPointF origin;
};

class RedimPlacementTest : public testing::TestWithParam<PlacementCase> { };

TEST_P(RedimPlacementTest, PutsThePanelBesideOrInsideTheRectangle)
{
    // A 100 × 50 panel in a 1000 × 800 view.
    EXPECT_EQ(TRRedimPanelPlacement::origin(GetParam().rect, QSizeF(100, 50), QSizeF(1000, 800)), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RedimPlacementTest,
                         testing::Values(
                             // Big enough: centred inside.
                             PlacementCase{QRectF(100, 100, 400, 300), QPointF(250, 225)},
                             // Wide but low: centred under it.
                             PlacementCase{QRectF(100, 200, 400, 40), QPointF(250, 145)},
                             // Wide and low at the view's bottom: over it.
                             PlacementCase{QRectF(100, 10, 400, 40), QPointF(250, 55)},
                             // Narrow with room on the left: left of it, centred vertically.
                             PlacementCase{QRectF(300, 100, 80, 200), QPointF(190, 175)},
                             // Narrow at the left edge: right of it.
                             PlacementCase{QRectF(50, 100, 80, 200), QPointF(140, 175)}));

} // namespace editor_command_rules_test
