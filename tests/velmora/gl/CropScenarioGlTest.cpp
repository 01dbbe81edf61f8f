#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "velmora/KeyCode.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/gl/EditorGlTest.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/MemoryImageWriter.h"

namespace {

using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Size;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;
namespace result = velmora::result;

// The host's states, noting the context so that the test can work out where things landed.
class CropScenarioMaker : public velmora::EditorStatesMaker {
 public:
  void MakeStates(velmora::EditorContext& made) override {
    context = &made;
    EditorStatesMaker::MakeStates(made);
  }
  velmora::EditorContext* context = nullptr;
};

class CropScenarioGlTest : public velmora_test::EditorGlTest {
 protected:
  std::shared_ptr<velmora::IEditor> CreateWithHostStates(velmora::IImage& image,
                                                         const Size& window) {
    window_framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, window);
    velmora::ActivationFactory activations(velmora_test::EglContext::Loader(), 0,
                                           window_framebuffer, events);
    activation = activations.CreateActivation();
    velmora::EditorFactory factory(activation, window, velmora::EditorProperties(),
                                   velmora::Tool::kRectangle,
                                   velmora::ModifierBindings(), velmora::TimerIntervals(), fonts,
                                   nullptr, maker);
    return factory.CreateEditor(&image);
  }
  ScreenPoint View(const Point& stage) const {
    return maker->context->visible_positioning->CreateConversions()->StagePointToView(stage);
  }
  std::shared_ptr<CropScenarioMaker> maker = std::make_shared<CropScenarioMaker>();
};

std::uint32_t CropScenarioPixel(const std::uint8_t* data, std::uint32_t stride, std::uint32_t x,
                                std::uint32_t y) {
  std::uint32_t value = 0;
  const std::uint8_t* pixel = data + y * stride + x * 4;
  for (int i = 0; i < 4; ++i) value = (value << 8) | pixel[i];
  return value;
}

TEST_P(CropScenarioGlTest, ARectangleUndoneAndRedoneThenACropExportsTheKeptPixels) {
  MemoryImage image(800, 600, Coordinates);
  auto editor = CreateWithHostStates(image, Size(1000, 800));
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(maker->context, nullptr);
  auto measures = maker->context->stage_measures;
  ASSERT_EQ(editor->Render(), result::kDone);

  // A rectangle from (300, 200) to (420, 320) in image coordinates (y up).
  ASSERT_EQ(editor->BeginDrag(View(Point(300, 200))), result::kDone);
  editor->Drag(View(Point(360, 260)));
  editor->EndDrag(View(Point(420, 320)));
  ASSERT_EQ(editor->Undo(), result::kDone);
  ASSERT_EQ(editor->Redo(), result::kDone);

  // Crop to 400 x 300 about the centre, then move the rectangle 40 left and 30 up.
  ASSERT_EQ(editor->StartCrop(), result::kDone);
  ASSERT_EQ(editor->SetRedimWidth(400), result::kDone);
  ASSERT_EQ(editor->SetRedimHeight(300), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  ASSERT_EQ(editor->BeginDrag(View(Point(400, 300))), result::kDone);
  editor->Drag(View(Point(380, 315)));
  ASSERT_EQ(editor->EndDrag(View(Point(360, 330))), result::kDone);
  ASSERT_EQ(editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEnter)),
            result::kDone);
  const Rect frame = measures->GetFrameRect();
  EXPECT_EQ(frame, Rect(160, 180, 560, 480));

  velmora::MemoryImageWriter writer;
  ASSERT_EQ(editor->WriteResultImage(&writer, false), result::kDone);
  ASSERT_EQ(writer.GetWidth(), 400u);
  ASSERT_EQ(writer.GetHeight(), 300u);
  // Rows run from the top: result row 0 is image row 600 - 480.
  const std::uint32_t left = 160;
  const std::uint32_t top = 600 - 480;
  for (const ScreenPoint& probe : {ScreenPoint{0, 0}, ScreenPoint{399, 299}, ScreenPoint{10, 250},
                                   ScreenPoint{300, 20}, ScreenPoint{200, 150}}) {
    const auto x = static_cast<std::uint32_t>(probe.x);
    const auto y = static_cast<std::uint32_t>(probe.y);
    EXPECT_EQ(CropScenarioPixel(writer.GetData(), writer.GetStride(), x, y),
              Coordinates(left + x, top + y))
        << x << "," << y;
  }
  // The rectangle's left edge (image x 300, y 260) is drawn over the image.
  const std::uint32_t edge_x = 300 - left;
  const std::uint32_t edge_y = 600 - 260 - top;
  EXPECT_NE(CropScenarioPixel(writer.GetData(), writer.GetStride(), edge_x, edge_y),
            Coordinates(300, 600 - 260));

  // Undo gives the whole image back.
  ASSERT_EQ(editor->Undo(), result::kDone);
  velmora::MemoryImageWriter whole;
  ASSERT_EQ(editor->WriteResultImage(&whole, false), result::kDone);
  EXPECT_EQ(whole.GetWidth(), 800u);
  EXPECT_EQ(whole.GetHeight(), 600u);
  EXPECT_EQ(CropScenarioPixel(whole.GetData(), whole.GetStride(), 5, 7), Coordinates(5, 7));
}

TEST_P(CropScenarioGlTest, AResizeToHalfExportsHalfTheSizeAndUndoTheOriginalPixels) {
  MemoryImage image(800, 600, Coordinates);
  auto editor = CreateWithHostStates(image, Size(1000, 800));
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->StartResize(), result::kDone);
  std::uint32_t width = 0;
  ASSERT_EQ(editor->GetRedimWidth(&width), result::kDone);
  EXPECT_EQ(width, 800u);
  ASSERT_EQ(editor->SetRedimWidth(400), result::kDone);
  ASSERT_EQ(editor->SetRedimHeight(300), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  ASSERT_EQ(editor->FinishRedim(), result::kDone);
  velmora::MemoryImageWriter half;
  ASSERT_EQ(editor->WriteResultImage(&half, false), result::kDone);
  EXPECT_EQ(half.GetWidth(), 400u);
  EXPECT_EQ(half.GetHeight(), 300u);

  ASSERT_EQ(editor->Undo(), result::kDone);
  velmora::MemoryImageWriter whole;
  ASSERT_EQ(editor->WriteResultImage(&whole, false), result::kDone);
  ASSERT_EQ(whole.GetWidth(), 800u);
  ASSERT_EQ(whole.GetHeight(), 600u);
  for (const ScreenPoint& probe : {ScreenPoint{0, 0}, ScreenPoint{799, 599}, ScreenPoint{313, 421}}) {
    const auto x = static_cast<std::uint32_t>(probe.x);
    const auto y = static_cast<std::uint32_t>(probe.y);
    EXPECT_EQ(CropScenarioPixel(whole.GetData(), whole.GetStride(), x, y), Coordinates(x, y))
        << x << "," << y;
  }
}

VELMORA_ON_BOTH_CONTEXTS(CropScenarioGlTest);

}  // namespace
