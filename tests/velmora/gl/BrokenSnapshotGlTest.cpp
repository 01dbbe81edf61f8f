// A snapshot whose numbers are broken (an image frame without width gives infinite scales when
// the image is resized; a zoom can come out as not a number): every renderer draws nothing,
// says so, and no such value reaches GL.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/RendererGlTest.h"
#include "velmora/render/renderers/ArrowRenderer.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/BlurRenderer.h"
#include "velmora/render/renderers/BrushRenderer.h"
#include "velmora/render/renderers/CropHighlighterRenderer.h"
#include "velmora/render/renderers/CursorRenderer.h"
#include "velmora/render/renderers/ImageFrameRenderer.h"
#include "velmora/render/renderers/LineRenderer.h"
#include "velmora/render/renderers/MarkerRenderer.h"
#include "velmora/render/renderers/OvalRenderer.h"
#include "velmora/render/renderers/PictureRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"
#include "velmora/render/renderers/ResizePictureRenderer.h"
#include "velmora/render/renderers/SelectionFrameRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;

// Adds nothing to the base fixture; the separate type gives these tests a suite name of their own
// to instantiate for both contexts.
class BrokenSnapshotGlTest : public velmora_test::RendererGlTest {};

// Runs 14 renderers against 5 broken snapshots, 70 combinations for each context. The shapes
// passed in are finite throughout, so a refusal can only come from the conversions. A new renderer
// needs an entry in the table below to be covered.
TEST_P(BrokenSnapshotGlTest, EveryRendererRefusesASnapshotWithScalesOrZoomNotFinite) {
  const float infinity = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Declared before the renderers that get its address: locals are destroyed in reverse order, so
  // the image outlives them.
  const velmora_test::MemoryImage image(8, 8, velmora_test::Coordinates);
  // The renderers are built once and reused for all the snapshots, so a refused call also has to
  // leave its renderer able to refuse the next one properly.
  velmora::LineRenderer line(data);
  velmora::BrushRenderer brush(data);
  velmora::ArrowRenderer arrow(data);
  velmora::RectangleRenderer rectangle(data);
  velmora::OvalRenderer oval(data);
  velmora::PictureRenderer picture(&image, data);
  velmora::BackImageRenderer back(&image, data);
  velmora::BlurRenderer blur(data);
  velmora::MarkerRenderer marker(data);
  velmora::SelectionFrameRenderer selection(data);
  velmora::CursorRenderer caret(data);
  velmora::CropHighlighterRenderer crop(data);
  velmora::ResizePictureRenderer resize(data);
  velmora::ImageFrameRenderer image_frame(data);
  velmora::ShapeProperties pen;
  pen.line_width = 2;
  const std::vector<Point> stroke{{50, 60}, {60, 62}, {70, 60}, {80, 62}};
  const Rect box(60, 50, 100, 80);
  data->duplication_size = kWindow;
  std::uint32_t step = 0;
  // Each draws once, then its hit shape where it has one.
  const std::vector<std::pair<std::string, std::function<void(const velmora::IConversions&)>>>
      draws = {
          {"LineRenderer",
           [&](auto& c) {
             // The generic lambdas receive a const velmora::IConversions&, as the std::function
             // type of the table dictates. They capture the renderers and shapes by reference, so
             // those locals have to outlive the table.
             line.Render({50, 60}, {80, 70}, pen, c);
             line.RenderHit(1, 1, 0, {50, 60}, {80, 70}, pen, c);
           }},
          {"BrushRenderer",
           [&](auto& c) {
             // Called with both values of the flag before the conversions, so that each way of
             // drawing the stroke has to refuse.
             brush.Render(stroke, {}, false, pen, false, c);
             brush.Render(stroke, {}, false, pen, true, c);
             brush.RenderHit(1, 1, 0, stroke, {}, false, pen, c);
           }},
          {"ArrowRenderer",
           [&](auto& c) {
             arrow.Render({50, 60}, {90, 70}, pen, c);
             arrow.RenderHit(1, 1, 0, {50, 60}, {90, 70}, pen, c);
           }},
          {"RectangleRenderer",
           [&](auto& c) {
             // The three calls use three different styles, so the check has to hold for frame,
             // dimming and filling alike.
             rectangle.Render(box, velmora::RectangleStyle::Frame, pen, c);
             rectangle.Render(box, velmora::RectangleStyle::DimOutside, pen, c);
             rectangle.RenderHit(1, 1, 0, box, velmora::RectangleStyle::Filled, pen, c);
           }},
          {"OvalRenderer",
           [&](auto& c) {
             // Drawn as an outline and hit as a filled oval, which covers both values of the flag
             // in two calls.
             oval.Render({80, 70}, false, pen, c, 20, 10);
             oval.RenderHit(1, 1, 0, {80, 70}, true, 20, 10, pen, c);
           }},
          {"PictureRenderer",
           [&](auto& c) {
             picture.Render(box, velmora::Rotation(), c);
             picture.RenderHit(1, 1, 0, box, velmora::Rotation(), c);
           }},
          {"BackImageRenderer", [&](auto& c) { back.Render(box, velmora::Rotation(), c); }},
          {"BlurRenderer",
           [&](auto& c) {
             blur.Render(box, c);
             blur.RenderHit(1, 1, 0, box, c);
           }},
          {"MarkerRenderer",
           [&](auto& c) {
             // The first argument of RenderHit varies between the entries (1, 2 here, 3 for the
             // crop highlighter), but it cannot affect the result, since nothing may be drawn.
             marker.Render({70, 70}, c);
             marker.RenderHit(2, 1, 0, {70, 70}, c);
           }},
          {"SelectionFrameRenderer", [&](auto& c) { selection.Render(box, 3, step, c); }},
          {"CursorRenderer",
           [&](auto& c) {
             caret.Render({70, 80}, {70, 60}, c);
           }},
          {"CropHighlighterRenderer",
           [&](auto& c) {
             crop.Render(box, c);
             crop.RenderHit(3, 1, 0, box, c);
           }},
          {"ResizePictureRenderer", [&](auto& c) { resize.Render(Rect(10, 10, 90, 70), c); }},
          {"ImageFrameRenderer", [&](auto& c) { image_frame.Render(box, c); }},
      };
  struct Snapshot {
    float scale;
    float zoom;
  };
  // One value is broken at a time while the other stays usable (a scale of 1.5 or a zoom of 2).
  // The last case differs: a zoom of 0 is itself finite, yet it has to be refused with the same
  // message.
  for (const Snapshot& snapshot : {Snapshot{infinity, 2}, Snapshot{nan, 2}, Snapshot{1.5f, nan},
                                   Snapshot{1.5f, infinity}, Snapshot{1.5f, 0}}) {
    // MakeConversions takes the zoom first, the reverse of the field order in Snapshot. Both are
    // floats, so a swap would compile without complaint.
    const velmora::Conversions broken = MakeConversions(snapshot.zoom, snapshot.scale);
    for (const auto& [name, draw] : draws) {
      // Messages and draw counts start afresh for each combination; otherwise an earlier
      // renderer's message could satisfy the check for a silent one.
      logger->critical.clear();
      checked->ResetCounts();
      DrawOnTarget([&] { draw(broken); });
      EXPECT_EQ(checked->draws, 0u)
          << name << " scale " << snapshot.scale << " zoom " << snapshot.zoom;
      // Without this check a renderer that logs nothing would pass, because the loop below would
      // have nothing to compare.
      ASSERT_FALSE(logger->critical.empty()) << name;
      for (const std::string& message : logger->critical) {
        // The table's name doubles as the expected log prefix, so it has to match the renderer's
        // own spelling. The number of messages is left open because the entries make between one
        // and three calls.
        EXPECT_EQ(message, "[" + name + "] Not drawn: its geometry is not finite") << name;
      }
    }
  }
}

VELMORA_ON_BOTH_CONTEXTS(BrokenSnapshotGlTest);

}  // namespace
