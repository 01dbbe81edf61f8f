// The editor's arithmetic: the window size for an image, the engine's view of bitmaps, points,
// modifiers and keys.
#include "editor/TREngineImage.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorWindow.h"
#include "velmora/Velmora.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    QSizeF image;
    QSizeF screen;
    QSize window;
    QSize limited;
};

class WindowSizeTest : public testing::TestWithParam<SizeCase> { };

TEST_P(WindowSizeTest, FitsTheImageOnTheScreenWithinTheMinimum)
{
    const SizeCase& c = GetParam();
    const QSize window = TRImageEditorWindow::sizeForImage(c.image, c.screen);
    EXPECT_EQ(window, c.window);
    EXPECT_EQ(TRImageEditorWindow::limitToScreen(window, c.screen), c.limited);
}

INSTANTIATE_TEST_SUITE_P(Images, WindowSizeTest,
                         testing::Values(
                             // Scaled by min(1312 / 4000, 734 / 3000), then cut to the screen less 200.
                             SizeCase{{4000, 3000}, {1440, 900}, {979, 805}, {979, 700}},
                             // Small images get the minimum, one point taller than the window's own.
                             SizeCase{{100, 100}, {1440, 900}, {770, 403}, {770, 403}},
                             SizeCase{{0, 0}, {1440, 900}, {770, 403}, {770, 403}},
                             // Only the width is too wide: the height follows the same scale.
                             SizeCase{{2624, 100}, {1440, 900}, {1312, 403}, {1240, 403}},
                             // A big screen leaves the image at one to one.
                             SizeCase{{1000, 600}, {2560, 1440}, {1000, 671}, {1000, 671}},
                             // No screen known: the image is not scaled and the size not cut.
                             SizeCase{{1000, 600}, {}, {1000, 671}, {1000, 671}}));

TEST(EngineImageTest, RefusesSidesBeyondTheEnginesSixteenBits)
{
    EXPECT_FALSE(TREngineImage::fromImage(QImage()).has_value());
    EXPECT_FALSE(TREngineImage::fromImage(QImage(TREngineImage::maxSide + 1, 1, QImage::Format_RGB32)));
    EXPECT_FALSE(TREngineImage::fromImage(QImage(1, TREngineImage::maxSide + 1, QImage::Format_RGB32)));
    const auto widest = TREngineImage::fromImage(QImage(TREngineImage::maxSide, 1, QImage::Format_RGB32));
    ASSERT_TRUE(widest.has_value());
    EXPECT_EQ(widest->GetSize().GetWidth(), 65535u);
}

TEST(EngineImageTest, HandsOverRgbaBytesWhateverTheSourceFormat)
{
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888, QImage::Format_RGB32}) {
        QImage source(3, 2, format);
        source.fill(QColor(10, 20, 30));
        source.setPixelColor(2, 1, QColor(200, 150, 100));
        const auto image = TREngineImage::fromImage(source);
        ASSERT_TRUE(image.has_value()) << format;
        EXPECT_EQ(image->GetSize().GetWidth(), 3u);
        EXPECT_EQ(image->GetSize().GetHeight(), 2u);
        ASSERT_GE(image->GetStride(), 12u);
        const std::uint8_t* first = image->GetData();
        EXPECT_EQ((std::vector<int>{first[0], first[1], first[2], first[3]}), (std::vector<int>{10, 20, 30, 255}))
            << format;
        const std::uint8_t* last = image->GetData() + image->GetStride() + 8;
        EXPECT_EQ((std::vector<int>{last[0], last[1], last[2], last[3]}), (std::vector<int>{200, 150, 100, 255}))
            << format;
    }
}

TEST(CanvasInputTest, PointsAreDevicePixelsFromTheBottomLeft)
{
    struct Case {
        QPointF point;
        int height;
        qreal ratio;
        velmora::ScreenPoint expected;
    };
    // Rows 0 to 399 of a 400-point view: its top row is the engine's row 399, its bottom row 0,
    // so that a click on either edge lands inside the engine's window.
    for (const Case& c : {Case{{0, 0}, 400, 1.0, {0, 399}}, Case{{10, 399}, 400, 1.0, {10, 0}},
                          Case{{10, 390}, 400, 1.0, {10, 9}}, Case{{0, 0}, 400, 2.0, {0, 799}},
                          Case{{10.5, 100.25}, 400, 2.0, {21, 599}}, Case{{10.7, 399.9}, 400, 2.0, {21, 0}},
                          Case{{3, 399.5}, 400, 1.5, {4, 0}}, Case{{3, 0.5}, 400, 1.5, {4, 599}}}) {
        const velmora::ScreenPoint point = TRImageEditorCanvas::enginePoint(c.point, c.height, c.ratio);
        EXPECT_EQ(point.x, c.expected.x) << c.point.x() << "," << c.point.y() << " x" << c.ratio;
        EXPECT_EQ(point.y, c.expected.y) << c.point.x() << "," << c.point.y() << " x" << c.ratio;
    }
}

TEST(CanvasInputTest, ModifiersMapCtrlToCommandAltToOptionMetaToControl)
{
    using namespace velmora::modifier;
    EXPECT_EQ(TRImageEditorCanvas::engineModifiers(Qt::NoModifier), 0u);
    EXPECT_EQ(TRImageEditorCanvas::engineModifiers(Qt::ControlModifier), kCommand);
    EXPECT_EQ(TRImageEditorCanvas::engineModifiers(Qt::AltModifier), kOption);
    EXPECT_EQ(TRImageEditorCanvas::engineModifiers(Qt::ShiftModifier), kShift);
    EXPECT_EQ(TRImageEditorCanvas::engineModifiers(Qt::MetaModifier), kControl);
    EXPECT_EQ(TRImageEditorCanvas::engineModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier),
              kCommand | kShift);
}

TEST(CanvasInputTest, OnlyTheEditingKeysBecomeEngineKeys)
{
    using velmora::KeyCode;
    const std::vector<std::pair<int, KeyCode>> keys
        = {{Qt::Key_Escape, KeyCode::kEscape}, {Qt::Key_Return, KeyCode::kEnter},
           {Qt::Key_Enter, KeyCode::kEnter},   {Qt::Key_Left, KeyCode::kLeft},
           {Qt::Key_Right, KeyCode::kRight},   {Qt::Key_Up, KeyCode::kUp},
           {Qt::Key_Down, KeyCode::kDown},     {Qt::Key_Backspace, KeyCode::kBackspace},
           {Qt::Key_Delete, KeyCode::kDelete}};
    for (const auto& [qt, engine] : keys)
        EXPECT_EQ(TRImageEditorCanvas::engineKey(qt), static_cast<std::uint32_t>(engine)) << qt;
    for (const int other : {int(Qt::Key_A), int(Qt::Key_Tab), int(Qt::Key_Space), int(Qt::Key_F1)})
        EXPECT_FALSE(TRImageEditorCanvas::engineKey(other).has_value()) << other;
}

} // namespace
