#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/Blur.h"
#include "velmora/model/Brush.h"
#include "velmora/model/Line.h"
#include "velmora/model/Oval.h"
#include "velmora/model/Rectangle.h"

using velmora::Point;
using velmora::Rect;
using velmora_test::ConversionsAtZoom;
using velmora_test::DrawByDrag;

namespace zero_length_test {

struct Tool {
  std::string name;
  std::function<std::shared_ptr<velmora::IShape>()> make;
  // What a drag that ends where it began leaves.
  bool degenerate_when_zero;
};

const velmora::ShapeProperties kZeroLengthProperties{4.0f, velmora::Color(1, 0, 0), true};

}  // namespace zero_length_test

// A drag that ends where it began must not leave a shape that nothing draws and nothing hits:
// it could never be selected or deleted. Shapes whose renderers still draw a dot there (line,
// rectangle, oval) are kept; the creation discards the others.
TEST(ZeroLengthDrag, OnlyShapesThatWouldBeInvisibleAreDegenerate) {
  using zero_length_test::kZeroLengthProperties;
  const zero_length_test::Tool tools[] = {
      {"line",
       [] {
         return std::make_shared<velmora::Line>(1, kZeroLengthProperties,
                                                std::make_shared<velmora_test::FakeLineRenderer>());
       },
       false},
      {"arrow",
       [] {
         return std::make_shared<velmora::Arrow>(
             1, kZeroLengthProperties, std::make_shared<velmora_test::FakeArrowRenderer>());
       },
       true},
      {"rectangle",
       [] {
         return std::make_shared<velmora::Rectangle>(
             1, kZeroLengthProperties, std::make_shared<velmora_test::FakeRectangleRenderer>());
       },
       false},
      {"oval",
       [] {
         return std::make_shared<velmora::Oval>(1, kZeroLengthProperties,
                                                std::make_shared<velmora_test::FakeOvalRenderer>());
       },
       false},
      {"pencil",
       [] {
         return std::make_shared<velmora::Brush>(
             1, kZeroLengthProperties, std::make_shared<velmora_test::FakeBrushRenderer>());
       },
       true},
      {"blur",
       [] {
         return std::make_shared<velmora::Blur>(1, Rect(0, 0, 400, 300),
                                                std::make_shared<velmora_test::FakeBlurRenderer>());
       },
       true},
  };
  for (const auto& tool : tools) {
    for (const std::uint32_t modifiers : {0u, 1u, 2u, 8u, 11u}) {
      auto clicked = tool.make();
      DrawByDrag(*clicked, Point{50, 60}, Point{50, 60}, modifiers);
      EXPECT_EQ(clicked->IsDegenerate(ConversionsAtZoom()), tool.degenerate_when_zero)
          << tool.name << " with modifiers " << modifiers;

      auto drawn = tool.make();
      DrawByDrag(*drawn, Point{50, 60}, Point{80, 90}, modifiers);
      EXPECT_FALSE(drawn->IsDegenerate(ConversionsAtZoom())) << tool.name << " " << modifiers;
    }
  }
}
