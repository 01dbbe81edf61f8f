// Pictures, the background image and blurs drawn on Mesa with the image frame at (40, 30) and a
// stage scale of 1.5.
#include <glad/gl.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/BlurRenderer.h"
#include "velmora/render/renderers/PictureRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;
using velmora::Rotation;
using velmora_test::DecodedHit;
using velmora_test::Describe;
using velmora_test::MemoryImage;
using velmora_test::Pixels;
using velmora_test::Rgba;

constexpr std::uint32_t kRedPixel = 0xFF0000FF;
constexpr std::uint32_t kGreenPixel = 0x00FF00FF;
constexpr std::uint32_t kBluePixel = 0x0000FFFF;
constexpr std::uint32_t kYellowPixel = 0xFFFF00FF;

Rgba Bytes(std::uint32_t value) {
  return Rgba{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
              static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// 40 x 20 pixels in four quarters, rows from the top: red, green / blue, yellow.
MemoryImage Quarters() {
  return MemoryImage(40, 20, [](std::uint32_t x, std::uint32_t y) {
    return y < 10 ? (x < 20 ? kRedPixel : kGreenPixel) : (x < 20 ? kBluePixel : kYellowPixel);
  });
}

// Columns of one pixel, black and white in turn.
MemoryImage Stripes() {
  return MemoryImage(
      160, 120, [](std::uint32_t x, std::uint32_t) { return x % 2 ? 0xFFFFFFFFu : 0x000000FFu; });
}

Rotation Turned(int quarter_turns) {
  Rotation rotation;
  for (int i = 0; i < quarter_turns; ++i) rotation.TurnCounterclockwise();
  return rotation;
}

class ImageRenderersGlTest : public velmora_test::RendererGlTest {
 protected:
  void SetUp() override {
    RendererGlTest::SetUp();
    if (HasFatalFailure()) return;
    blur = std::make_shared<velmora::BlurRenderer>(data);
    ASSERT_TRUE(blur->IsReady());
    ClearTarget(velmora::Color(1, 1, 1, 1));
  }

  // Window pixel of a share of a window rectangle, from its bottom left.
  static Point Share(const Rect& window, float x, float y) {
    return Point{window.min.x + window.Width() * x, window.min.y + window.Height() * y};
  }
  static Rgba At(const Pixels& pixels, const Point& window) {
    return pixels.At(static_cast<int>(window.x), static_cast<int>(window.y));
  }

  // The stripes over the whole frame into the target and, as the scene copies what lies below
  // a blur, into the duplication layer, whose part outside the frame is red.
  void DrawStripesBelow(const velmora::Conversions& conversions) {
    const MemoryImage stripes = Stripes();
    velmora::BackImageRenderer back(&stripes, data);
    ASSERT_TRUE(back.IsReady());
    const Rect frame = conversions.GetFrameRect();
    DrawElement([&] { back.Render(frame, Rotation(), conversions); });
    duplication->Bind();
    gl->Viewport(0, 0, kWindow.GetWidth(), kWindow.GetHeight());
    gl->ClearColor(1, 0, 0, 1);
    gl->Clear(GL_COLOR_BUFFER_BIT);
    back.Render(frame, Rotation(), conversions);
  }

  std::shared_ptr<velmora::BlurRenderer> blur;
};

TEST_P(ImageRenderersGlTest, APictureShowsInAllFourQuarterTurns) {
  // Counter-clockwise: which quarter of the picture shows at the top left, top right, bottom
  // left and bottom right of its rectangle.
  struct Case {
    int turns;
    std::uint32_t top_left, top_right, bottom_left, bottom_right;
  };
  const velmora::ConversionsValues values = Values(1.25f);
  const velmora::Conversions conversions(values);
  const MemoryImage image = Quarters();
  velmora::PictureRenderer picture(&image, data);
  ASSERT_TRUE(picture.IsReady());
  for (const Case& c : {Case{0, kRedPixel, kGreenPixel, kBluePixel, kYellowPixel},
                        Case{1, kGreenPixel, kYellowPixel, kRedPixel, kBluePixel},
                        Case{2, kYellowPixel, kBluePixel, kGreenPixel, kRedPixel},
                        Case{3, kBluePixel, kRedPixel, kYellowPixel, kGreenPixel}}) {
    const Rect rect = c.turns % 2 ? Rect(60, 50, 80, 90) : Rect(60, 60, 100, 80);
    ClearTarget(velmora::Color(1, 1, 1, 1));
    DrawElement([&] { picture.Render(rect, Turned(c.turns), conversions); });
    const Pixels drawn = ReadTarget();
    const Rect window(ToWindow(values, rect.min), ToWindow(values, rect.max));
    EXPECT_EQ(At(drawn, Share(window, 0.25f, 0.75f)), Bytes(c.top_left)) << c.turns;
    EXPECT_EQ(At(drawn, Share(window, 0.75f, 0.75f)), Bytes(c.top_right)) << c.turns;
    EXPECT_EQ(At(drawn, Share(window, 0.25f, 0.25f)), Bytes(c.bottom_left)) << c.turns;
    EXPECT_EQ(At(drawn, Share(window, 0.75f, 0.25f)), Bytes(c.bottom_right)) << c.turns;
    EXPECT_EQ(At(drawn, Point{window.min.x - 2, window.min.y + 5}), kWhite) << c.turns;
    EXPECT_EQ(At(drawn, Point{window.max.x + 2, window.max.y - 5}), kWhite) << c.turns;
    const Pixels hit = DrawHit([&] {
      picture.RenderHit(velmora::hit_kind::kShape, 55, 0, rect, Turned(c.turns), conversions);
    });
    for (float x : {0.1f, 0.5f, 0.9f}) {
      const Point at = Share(window, x, 0.9f);
      EXPECT_EQ(Decode(hit, static_cast<int>(at.x), static_cast<int>(at.y)),
                (DecodedHit{1, 55, 0}));
    }
    EXPECT_EQ(
        Decode(hit, static_cast<int>(window.max.x) + 2, static_cast<int>(window.min.y) + 5).kind,
        0);
  }
}

TEST_P(ImageRenderersGlTest, TheBackgroundImageFillsItsRectangleWhereTheConversionsPutIt) {
  const velmora::ConversionsValues values = Values(0.75f);
  const velmora::Conversions conversions(values);
  const MemoryImage image = Quarters();
  velmora::BackImageRenderer back(&image, data);
  ASSERT_TRUE(back.IsReady());
  const Rect rect(40, 30, 120, 70);
  DrawElement([&] { back.Render(rect, Rotation(), conversions); });
  const Pixels drawn = ReadTarget();
  const Rect window(ToWindow(values, rect.min), ToWindow(values, rect.max));
  EXPECT_EQ(At(drawn, Share(window, 0.25f, 0.75f)), Bytes(kRedPixel));
  EXPECT_EQ(At(drawn, Share(window, 0.75f, 0.25f)), Bytes(kYellowPixel));
  EXPECT_EQ(At(drawn, Point{window.max.x + 2, window.min.y + 2}), kWhite);
}

TEST_P(ImageRenderersGlTest, ImageRenderersWithoutImageOrAtlasAreNotReady) {
  velmora::PictureRenderer no_image(nullptr, data);
  velmora::BackImageRenderer no_data(nullptr, nullptr);
  EXPECT_FALSE(no_image.IsReady());
  EXPECT_FALSE(no_data.IsReady());
  EXPECT_EQ(logger->critical,
            (std::vector<std::string>{"[PictureRenderer] atlas_ is nullptr",
                                      "[BackImageRenderer] opengl_data_ is nullptr"}));
}

TEST_P(ImageRenderersGlTest, APictureWithARectangleThatIsNotFiniteDrawsNothingAndSaysSo) {
  const MemoryImage image = Quarters();
  velmora::PictureRenderer picture(&image, data);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  checked->ResetCounts();
  DrawOnTarget([&] {
    picture.Render(Rect(nan, 60, 100, 80), Rotation(), MakeConversions());
    picture.RenderHit(1, 2, 0, Rect(60, 60, std::numeric_limits<float>::infinity(), 80), Rotation(),
                      MakeConversions());
  });
  EXPECT_EQ(checked->draws, 0u);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>(2, "[PictureRenderer] Not drawn: its geometry is not finite"));
}

TEST_P(ImageRenderersGlTest, ABlurBlursWhatLiesBelowInsideItsAreaAndLeavesTheRestAlone) {
  // At zoom 1.25 one image pixel is 1.875 window pixels: the stripes repeat every 3.75.
  const velmora::ConversionsValues values = Values(1.25f);
  const velmora::Conversions conversions(values);
  DrawStripesBelow(conversions);
  const Pixels below = ReadTarget();
  const Rect area(70, 60, 110, 100);
  data->duplication_size = duplication->GetSize();
  DrawElement([&] {
    duplication->BindTexture();
    blur->Render(area, conversions);
  });
  const Pixels blurred = ReadTarget();
  const Rect window(ToWindow(values, area.min), ToWindow(values, area.max));
  int inside = 0;
  int changed = 0;
  for (int y = static_cast<int>(window.min.y) + 2; y < static_cast<int>(window.max.y) - 2; y += 3) {
    for (int x = static_cast<int>(window.min.x) + 2; x < static_cast<int>(window.max.x) - 2;
         x += 3) {
      const Rgba pixel = blurred.At(x, y);
      ++inside;
      if (pixel != below.At(x, y)) ++changed;
      // Grey, not black or white: the stripes are averaged away.
      EXPECT_NEAR(pixel[0], 128, 50) << x << "," << y;
      EXPECT_EQ(pixel[0], pixel[1]) << x << "," << y;
    }
  }
  EXPECT_GT(changed, inside * 9 / 10);
  // Outside the area every pixel is as it was.
  int outside_changed = 0;
  for (int y = 0; y < blurred.height; ++y) {
    for (int x = 0; x < blurred.width; ++x) {
      const bool near_area = x > window.min.x - 2 && x < window.max.x + 1 && y > window.min.y - 2 &&
                             y < window.max.y + 1;
      if (!near_area && blurred.At(x, y) != below.At(x, y)) ++outside_changed;
    }
  }
  EXPECT_EQ(outside_changed, 0);
}

TEST_P(ImageRenderersGlTest, ABlurSamplesOnlyInsideTheImageFrame) {
  // The area reaches past the frame's left edge, where the copy below is red: none of that
  // red is blurred into the frame.
  const velmora::ConversionsValues values = Values(1.25f);
  const velmora::Conversions conversions(values);
  DrawStripesBelow(conversions);
  data->duplication_size = duplication->GetSize();
  const Rect area(30, 60, 60, 100);
  DrawElement([&] {
    duplication->BindTexture();
    blur->Render(area, conversions);
  });
  const Pixels blurred = ReadTarget();
  const Point frame_left = ToWindow(values, Point{40, 80});
  for (int x = static_cast<int>(frame_left.x) + 1; x < static_cast<int>(frame_left.x) + 20; ++x) {
    const Rgba pixel = blurred.At(x, static_cast<int>(frame_left.y));
    EXPECT_NEAR(pixel[0], pixel[1], 2) << x << ": " << Describe(pixel);
  }
}

TEST_P(ImageRenderersGlTest, EveryBlurOfTheProcessUsesTheSameSeed) {
  const velmora::Conversions conversions = MakeConversions(1.25f);
  DrawStripesBelow(conversions);
  data->duplication_size = duplication->GetSize();
  const Rect area(70, 60, 110, 100);
  const auto draw = [&] {
    ClearTarget(velmora::Color(1, 1, 1, 1));
    DrawElement([&] {
      duplication->BindTexture();
      velmora::BlurRenderer(data).Render(area, conversions);
    });
    return ReadTarget();
  };
  const Pixels first = draw();
  const float seed = velmora::BlurRenderer::GetSeed();
  EXPECT_GE(seed, 0.0f);
  EXPECT_LT(seed, 10.0f);
  const Pixels second = draw();
  EXPECT_EQ(velmora::BlurRenderer::GetSeed(), seed);
  EXPECT_EQ(first.rgba, second.rgba);
}

TEST_P(ImageRenderersGlTest, ABlurWithoutADuplicationSizeDrawsNothingAndSaysSoEachTime) {
  data->duplication_size = velmora::Size();
  checked->ResetCounts();
  for (int i = 0; i < 2; ++i)
    DrawOnTarget([&] { blur->Render(Rect(70, 60, 110, 100), MakeConversions()); });
  EXPECT_EQ(checked->draws, 0u);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>(2,
                                     "[BlurRenderer::Render] duplication_size in shared data is "
                                     "empty. Probably you've not set this value"));
}

TEST_P(ImageRenderersGlTest, ABlurIsHitOnItsWholeArea) {
  const velmora::ConversionsValues values = Values(1.25f);
  const Rect area(70, 60, 110, 100);
  const Pixels hit = DrawHit([&] {
    blur->RenderHit(velmora::hit_kind::kShape, 6, 0, area, velmora::Conversions(values));
  });
  const Rect window(ToWindow(values, area.min), ToWindow(values, area.max));
  EXPECT_EQ(Decode(hit, static_cast<int>(window.min.x) + 1, static_cast<int>(window.min.y) + 1),
            (DecodedHit{1, 6, 0}));
  EXPECT_EQ(Decode(hit, static_cast<int>(window.max.x) - 1, static_cast<int>(window.max.y) - 1),
            (DecodedHit{1, 6, 0}));
  EXPECT_EQ(
      Decode(hit, static_cast<int>(window.max.x) + 2, static_cast<int>(window.max.y) - 1).kind, 0);
}

VELMORA_ON_BOTH_CONTEXTS(ImageRenderersGlTest);

}  // namespace
