// The interaction elements together over a document, as the scene's front stage draws them:
// a rectangle's eight markers, a pencil stroke's dashed selection frame, a text caret, a resize
// preview in its image frame, and a crop with its dimming and eight markers. The picture is
// kept as interaction.png in the test artefacts for people to look at.
#include <string>
#include <vector>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/PngFile.h"
#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/BrushRenderer.h"
#include "velmora/render/renderers/CropHighlighterRenderer.h"
#include "velmora/render/renderers/CursorRenderer.h"
#include "velmora/render/renderers/ImageFrameRenderer.h"
#include "velmora/render/renderers/MarkerRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"
#include "velmora/render/renderers/ResizePictureRenderer.h"
#include "velmora/render/renderers/SelectionFrameRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;
using velmora_test::DecodedHit;
using velmora_test::MemoryImage;
using velmora_test::Pixels;

// Draws the interaction elements over one another on a GL target, then draws the hit shapes of the
// markers and the crop in a second pass, and checks both pictures at positions taken from the same
// conversions. EightAround supplies the marker positions for both passes, from the min corner
// along the min-y side and on round: (120, 40)-(190, 100) gives (120, 40), (155, 40), (190, 40),
// (190, 70) and so on. A position's index becomes part of its hit id, so the order must stay the
// same. Drawing order matters too, since later elements cover earlier ones.
std::vector<Point> EightAround(const Rect& rect) {
  const float cx = (rect.min.x + rect.max.x) / 2;
  const float cy = (rect.min.y + rect.max.y) / 2;
  return {{rect.min.x, rect.min.y}, {cx, rect.min.y}, {rect.max.x, rect.min.y}, {rect.max.x, cy},
          {rect.max.x, rect.max.y}, {cx, rect.max.y}, {rect.min.x, rect.max.y}, {rect.min.x, cy}};
}

class InteractionPictureGlTest : public velmora_test::RendererGlTest {
 protected:
  // Set in the constructor so that it is in place before SetUp runs. At zoom 1.8 the crop's right
  // edge lies (190 - 40) * 1.5 * 1.8 = 405 pixels from the frame's left edge, so the target must
  // be wider than that.
  InteractionPictureGlTest() { window = velmora::Size(480, 360); }
};

TEST_P(InteractionPictureGlTest, TheFrontStageElementsDrawWhereTheirShapesAre) {
  const velmora::ConversionsValues values = Values(1.8f, 1.5f, 1.0f, window);
  const velmora::Conversions conversions(values);
  const MemoryImage background(160, 120, [](std::uint32_t x, std::uint32_t y) {
    // Packed as red, green, blue, alpha from the top byte down: red grows with x, green with y.
    // Column 80 gives red 80 * 255 / 160 = 127.
    return ((x * 255 / 160) << 24) | ((y * 255 / 120) << 16) | (160u << 8) | 255u;
  });
  velmora::BackImageRenderer back(&background, data);
  velmora::RectangleRenderer rectangle(data);
  velmora::BrushRenderer brush(data);
  velmora::MarkerRenderer markers(data);
  velmora::SelectionFrameRenderer selection(data);
  velmora::CursorRenderer caret(data);
  velmora::ResizePictureRenderer preview(data);
  velmora::ImageFrameRenderer image_frame(data);
  velmora::CropHighlighterRenderer crop(data);
  velmora::ShapeProperties pen;
  pen.line_width = 2;
  pen.color = velmora::Color(0.9f, 0.2f, 0.1f, 1);

  const Rect box(50, 110, 90, 140);
  const std::vector<Point> stroke{{100, 120}, {110, 126}, {120, 121}, {130, 128}, {140, 122}};
  const Rect stroke_box = Rect(100, 118, 140, 130);
  // Output (20, 20)-(100, 80), and the same rectangle in the stage for its frame.
  const Rect preview_output(20, 20, 100, 80);
  // Output x is (stage x - 40) * 1.5, so output 20 is stage 53.33 and output 100 is stage 106.67.
  const Rect preview_stage(40 + 20 / 1.5f, 30 + 20 / 1.5f, 40 + 100 / 1.5f, 30 + 80 / 1.5f);
  const Rect cropped(120, 40, 190, 100);

  ClearTarget(velmora::Color(0.3f, 0.3f, 0.3f, 1));
  DrawElement([&] { back.Render(Rect(40, 30, 200, 150), velmora::Rotation(), conversions); });
  DrawElement([&] { rectangle.Render(box, velmora::RectangleStyle::Frame, pen, conversions); });
  DrawElement([&] { brush.Render(stroke, {}, false, pen, false, conversions); });
  // Copied once the image, rectangle and stroke are down, so the preview shows them but none of
  // the markers or frames that follow.
  CopyTargetIntoDuplication();
  DrawElement([&] {
    duplication->BindTexture();
    preview.Render(preview_output, conversions);
  });
  DrawElement([&] { image_frame.Render(preview_stage, conversions); });
  for (const Point& position : EightAround(box)) {
    DrawElement([&] { markers.Render(position, conversions); });
  }
  // Render takes the step by reference and may wrap it, so it needs a variable.
  std::uint32_t step = 2;
  DrawElement([&] { selection.Render(stroke_box, 3, step, conversions); });
  DrawElement([&] { caret.Render(Point{160, 140}, Point{160, 120}, conversions); });
  // The dimming falls on what has been drawn so far; the crop's own markers follow it and stay
  // bright.
  DrawElement([&] { crop.Render(cropped, conversions); });
  for (const Point& position : EightAround(cropped)) {
    DrawElement([&] { markers.Render(position, conversions); });
  }
  const Pixels drawn = ReadTarget();

  const std::vector<Point> box_markers = EightAround(box);
  const std::vector<Point> crop_markers = EightAround(cropped);
  const Pixels hit = DrawHit([&] {
    for (std::size_t i = 0; i < box_markers.size(); ++i) {
      markers.RenderHit(velmora::hit_kind::kMarker, static_cast<std::uint16_t>(1 + i), 0,
                        box_markers[i], conversions);
    }
    // The crop's hit shape also blanks what lies outside its rectangle. It therefore comes after
    // the box's markers and before its own, which reach over its edge and would be cut.
    crop.RenderHit(velmora::hit_kind::kSupplementary, 30, 0, cropped, conversions);
    for (std::size_t i = 0; i < crop_markers.size(); ++i) {
      markers.RenderHit(velmora::hit_kind::kMarker, static_cast<std::uint16_t>(11 + i), 0,
                        crop_markers[i], conversions);
    }
  });
  // While cropping, only the crop and its markers can be hit: the box's markers are gone.
  for (std::size_t i = 0; i < crop_markers.size(); ++i) {
    const Point at = ToWindow(values, crop_markers[i]);
    EXPECT_EQ(Decode(hit, static_cast<int>(at.x), static_cast<int>(at.y)),
              (DecodedHit{2, static_cast<std::uint16_t>(11 + i), 0}))
        << i;
    EXPECT_GT(drawn.At(static_cast<int>(at.x), static_cast<int>(at.y) + 1)[0], 180) << i;
  }
  // These were drawn with ids 1 to 8; kind 0 shows that the crop wiped them.
  for (const Point& position : box_markers) {
    const Point at = ToWindow(values, position);
    EXPECT_EQ(Decode(hit, static_cast<int>(at.x), static_cast<int>(at.y)).kind, 0);
  }
  // Well inside the crop and away from its edge markers, so the crop's own id 30 must answer.
  const Point inside = ToWindow(values, Point{150, 70});
  EXPECT_EQ(Decode(hit, static_cast<int>(inside.x), static_cast<int>(inside.y)),
            (DecodedHit{3, 30, 0}));
  EXPECT_TRUE(logger->critical.empty());
  const std::string folder = velmora_test::ArtifactsFolder();
  // Both contexts would write the same file name, so one of them does it; without an artefacts
  // folder nothing is written.
  if (!folder.empty() && GetParam() == velmora_test::ContextKind::kDesktop) {
    EXPECT_TRUE(velmora_test::WritePng(folder + "/interaction.png", drawn));
  }
}

VELMORA_ON_BOTH_CONTEXTS(InteractionPictureGlTest);

}  // namespace
