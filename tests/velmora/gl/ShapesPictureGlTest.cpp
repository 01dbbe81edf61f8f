// Every shape renderer in one document over a background image, as the scene draws it: each
// element alone and composed, a blur over what lies below it, then the hit pass. The picture
// is kept as shapes.png in the test artefacts for people to look at.
#include <functional>
#include <string>
#include <vector>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/PngFile.h"
#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/renderers/ArrowRenderer.h"
#include "velmora/render/renderers/BackImageRenderer.h"
#include "velmora/render/renderers/BlurRenderer.h"
#include "velmora/render/renderers/BrushRenderer.h"
#include "velmora/render/renderers/LineRenderer.h"
#include "velmora/render/renderers/OvalRenderer.h"
#include "velmora/render/renderers/PictureRenderer.h"
#include "velmora/render/renderers/RectangleRenderer.h"

namespace {

using velmora::Point;
using velmora::Rect;
using velmora::RectangleStyle;
using velmora_test::DecodedHit;
using velmora_test::MemoryImage;
using velmora_test::Pixels;

velmora::ShapeProperties Pen(float red, float green, float blue, float width) {
  velmora::ShapeProperties properties;
  properties.line_width = width;
  properties.color = velmora::Color(red, green, blue, 1.0f);
  return properties;
}

// One element of the document: how it draws, how it draws its hit shape, whether it reads
// what lies below, its opacity, and a stage point that only it covers in the hit pass.
struct Element {
  std::string name;
  std::function<void(const velmora::IConversions&)> render;
  std::function<void(std::uint16_t id, const velmora::IConversions&)> render_hit;
  Point probe;
  bool reads_below = false;
  float opacity = 1.0f;
};

// Large enough for people to see the shapes.
class ShapesPictureGlTest : public velmora_test::RendererGlTest {
 protected:
  ShapesPictureGlTest() { window = velmora::Size(480, 360); }
};

TEST_P(ShapesPictureGlTest, EveryShapeDrawsOverTheImageAndItsHitColourNamesIt) {
  // The frame, (40, 30)-(200, 150) in the stage, is (6, 4)-(438, 328) in the window.
  const velmora::ConversionsValues values = Values(1.8f, 1.5f, 1.0f, window);
  const velmora::Conversions conversions(values);
  const MemoryImage background(160, 120, [](std::uint32_t x, std::uint32_t y) {
    return ((x * 255 / 160) << 24) | ((y * 255 / 120) << 16) | (160u << 8) | 255u;
  });
  const MemoryImage quarters(40, 20, [](std::uint32_t x, std::uint32_t y) {
    return y < 10 ? (x < 20 ? 0xE04040FFu : 0x40E040FFu) : (x < 20 ? 0x4040E0FFu : 0xE0E040FFu);
  });
  auto back = std::make_shared<velmora::BackImageRenderer>(&background, data);
  auto picture = std::make_shared<velmora::PictureRenderer>(&quarters, data);
  auto line = std::make_shared<velmora::LineRenderer>(data);
  auto arrow = std::make_shared<velmora::ArrowRenderer>(data);
  auto brush = std::make_shared<velmora::BrushRenderer>(data);
  auto rectangle = std::make_shared<velmora::RectangleRenderer>(data);
  auto oval = std::make_shared<velmora::OvalRenderer>(data);
  auto blur = std::make_shared<velmora::BlurRenderer>(data);
  const std::vector<Point> stroke{{50, 100}, {60, 102}, {70, 100}, {80, 102}, {90, 100}};
  const std::vector<Point> marker{{50, 88}, {60, 86}, {70, 88}, {80, 86}, {90, 88}};
  constexpr int kShape = velmora::hit_kind::kShape;

  std::vector<Element> document = {
      {"line",
       [&](auto& c) {
         line->Render({50, 140}, {90, 120}, Pen(0.9f, 0.1f, 0.1f, 2), c);
       },
       [&](auto id, auto& c) {
         line->RenderHit(kShape, id, 0, {50, 140}, {90, 120}, Pen(0, 0, 0, 2), c);
       },
       {70, 130}},
      {"arrow",
       [&](auto& c) {
         arrow->Render({100, 140}, {150, 125}, Pen(0.1f, 0.3f, 0.9f, 3), c);
       },
       [&](auto id, auto& c) {
         arrow->RenderHit(kShape, id, 0, {100, 140}, {150, 125}, Pen(0, 0, 0, 3), c);
       },
       {120, 134}},
      {"arrow pointing left",
       [&](auto& c) {
         arrow->Render({190, 100}, {160, 100}, Pen(1.0f, 0.6f, 0.1f, 2), c);
       },
       [&](auto id, auto& c) {
         arrow->RenderHit(kShape, id, 0, {190, 100}, {160, 100}, Pen(0, 0, 0, 2), c);
       },
       {180, 100}},
      {"pencil",
       [&](auto& c) { brush->Render(stroke, {}, false, Pen(0.1f, 0.5f, 0.2f, 2), false, c); },
       [&](auto id, auto& c) {
         brush->RenderHit(kShape, id, 0, stroke, {}, false, Pen(0, 0, 0, 2), c);
       },
       {65, 101}},
      {"highlighter",
       [&](auto& c) { brush->Render(marker, {}, true, Pen(1.0f, 0.9f, 0.0f, 2), false, c); },
       [&](auto id, auto& c) {
         brush->RenderHit(kShape, id, 0, marker, {}, true, Pen(0, 0, 0, 2), c);
       },
       {65, 87},
       false,
       0.4f},
      {"rectangle",
       [&](auto& c) {
         rectangle->Render({100, 80, 130, 110}, RectangleStyle::Frame, Pen(0.8f, 0, 0.8f, 2), c);
       },
       [&](auto id, auto& c) {
         rectangle->RenderHit(kShape, id, 0, {100, 80, 130, 110}, RectangleStyle::Frame,
                              Pen(0, 0, 0, 2), c);
       },
       {100, 95}},
      {"filled rectangle",
       [&](auto& c) {
         rectangle->Render({140, 80, 160, 95}, RectangleStyle::Filled, Pen(0, 0.7f, 0.7f, 2), c);
       },
       [&](auto id, auto& c) {
         rectangle->RenderHit(kShape, id, 0, {140, 80, 160, 95}, RectangleStyle::Filled,
                              Pen(0, 0, 0, 2), c);
       },
       {150, 87}},
      {"oval",
       [&](auto& c) {
         oval->Render({180, 130}, false, Pen(0.5f, 0.1f, 0.7f, 2), c, 12, 8);
       },
       [&](auto id, auto& c) {
         oval->RenderHit(kShape, id, 0, {180, 130}, false, 12, 8, Pen(0, 0, 0, 2), c);
       },
       {192, 130}},
      {"filled oval",
       [&](auto& c) {
         oval->Render({65, 60}, true, Pen(0.1f, 0.5f, 0.5f, 2), c, 10, 8);
       },
       [&](auto id, auto& c) {
         oval->RenderHit(kShape, id, 0, {65, 60}, true, 10, 8, Pen(0, 0, 0, 2), c);
       },
       {65, 60}},
      {"picture",
       [&](auto& c) {
         velmora::Rotation turned;
         turned.TurnCounterclockwise();
         picture->Render({90, 40, 110, 80}, turned, c);
       },
       [&](auto id, auto& c) {
         picture->RenderHit(kShape, id, 0, {90, 40, 110, 80}, velmora::Rotation(), c);
       },
       {100, 60}},
      {"frame under the blur",
       [&](auto& c) {
         rectangle->Render({125, 45, 145, 60}, RectangleStyle::Frame, Pen(0, 0, 0, 2), c);
       },
       [&](auto id, auto& c) {
         rectangle->RenderHit(kShape, id, 0, {125, 45, 145, 60}, RectangleStyle::Frame,
                              Pen(0, 0, 0, 2), c);
       },
       {125, 52}},
      {"blur",
       [&](auto& c) {
         blur->Render({135, 40, 165, 70}, c);
       },
       [&](auto id, auto& c) {
         blur->RenderHit(kShape, id, 0, {135, 40, 165, 70}, c);
       },
       {160, 65},
       true},
      {"darkened outside",
       [&](auto& c) {
         rectangle->Render({170, 35, 195, 75}, RectangleStyle::DimOutside, Pen(0, 0, 0, 2), c);
       },
       [&](auto id, auto& c) {
         rectangle->RenderHit(kShape, id, 0, {170, 35, 195, 75}, RectangleStyle::DimOutside,
                              Pen(0, 0, 0, 2), c);
       },
       {170, 55}},
  };

  ClearTarget(velmora::Color(0.3f, 0.3f, 0.3f, 1));
  DrawElement([&] { back->Render(Rect(40, 30, 200, 150), velmora::Rotation(), conversions); });
  for (const Element& element : document) {
    if (element.reads_below) CopyTargetIntoDuplication();
    DrawElement(
        [&] {
          if (element.reads_below) duplication->BindTexture();
          element.render(conversions);
        },
        element.opacity);
  }
  const Pixels drawn = ReadTarget();
  const Pixels hit = DrawHit([&] {
    for (std::size_t i = 0; i < document.size(); ++i) {
      document[i].render_hit(static_cast<std::uint16_t>(i + 1), conversions);
    }
  });
  for (std::size_t i = 0; i < document.size(); ++i) {
    const Point at = ToWindow(values, document[i].probe);
    EXPECT_EQ(Decode(hit, static_cast<int>(at.x), static_cast<int>(at.y)),
              (DecodedHit{1, static_cast<std::uint16_t>(i + 1), 0}))
        << document[i].name;
  }
  EXPECT_TRUE(logger->critical.empty());
  const std::string folder = velmora_test::ArtifactsFolder();
  if (!folder.empty() && GetParam() == velmora_test::ContextKind::kDesktop) {
    EXPECT_TRUE(velmora_test::WritePng(folder + "/shapes.png", drawn));
  }
}

VELMORA_ON_BOTH_CONTEXTS(ShapesPictureGlTest);

}  // namespace
