#include <glad/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/FakeFontChain.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/RecordingActivation.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/Scene.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"
#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/ExternalFrontLayer.h"
#include "velmora/render/renderers/OpenGLRenderer.h"

// Which shapes a frame draws again after a change, when the host keeps its framebuffer.
namespace changed_region_renderer_test {

using velmora::Point;
using velmora::Rect;
using velmora::Size;
using velmora_test::FakeShape;

// A shape drawn from the picture beneath it, as a blur is.
class ReadingShape : public FakeShape {
 public:
  using FakeShape::FakeShape;
  bool NeedsBackground() const override { return true; }
};

class ChangedRegionRendererTest : public testing::Test {
 protected:
  explicit ChangedRegionRendererTest(bool keeps = true)
      : activation(std::make_shared<velmora_test::RecordingActivation>(keeps)) {
    measures->SetFrameRectChangedHandler(positioning.get(), positioning);
    renderer = std::make_shared<velmora::OpenGLRenderer>(activation, positioning, scene, fonts);
    renderer->AddRenderConsiderable(measures);
    renderer->AddRenderConsiderable(positioning);
    renderer->AddRenderConsiderable(scene);
    // The picture: the frame stays the same whatever is drawn on it.
    picture = Add(1, Rect(0, 0, 400, 300));
  }

  void Frame() {
    activation->gl->ClearCalls();
    EXPECT_EQ(renderer->Render(positioning->CreateConversions()), velmora::result::kDone);
  }

  std::shared_ptr<FakeShape> Add(std::uint16_t id, const Rect& rect) {
    auto shape = FakeShape::Make(id, rect);
    EXPECT_TRUE(scene->AddShape(shape));
    return shape;
  }

  velmora_test::ScopedLogger logger;
  std::shared_ptr<velmora_test::RecordingActivation> activation;
  std::shared_ptr<velmora::StageMeasures> measures =
      std::make_shared<velmora::StageMeasures>(Size(400, 300));
  std::shared_ptr<velmora::VisiblePositioning> positioning =
      std::make_shared<velmora::VisiblePositioning>(Size(400, 300), measures);
  std::shared_ptr<velmora::Scene> scene = std::make_shared<velmora::Scene>(measures, positioning);
  std::shared_ptr<velmora_test::FakeFontChain> fonts =
      std::make_shared<velmora_test::FakeFontChain>();
  std::shared_ptr<velmora::OpenGLRenderer> renderer;
  std::shared_ptr<FakeShape> picture;
};

TEST_F(ChangedRegionRendererTest, AFrameWithNothingChangedDrawsNothing) {
  auto shape = Add(11, Rect(20, 20, 60, 60));
  Frame();
  ASSERT_GT(activation->gl->Count("DrawArrays"), 0);
  Frame();
  EXPECT_EQ(activation->gl->Count("Clear"), 0);
  EXPECT_EQ(activation->gl->Count("DrawArrays"), 0);
  EXPECT_EQ(shape->render_count, 1);
  EXPECT_EQ(shape->hit_render_count, 1);
}

class HostClearingItsFramebuffer : public ChangedRegionRendererTest {
 protected:
  HostClearingItsFramebuffer() : ChangedRegionRendererTest(false) {}
};

TEST_F(HostClearingItsFramebuffer, EveryFrameIsDrawnWholeFromTheCachedDocument) {
  Add(11, Rect(20, 20, 60, 60));
  Frame();
  Frame();
  // The front layer again, the document from its cache: the opaque checkerboard under it
  // covers the layer, so nothing is cleared first.
  EXPECT_EQ(activation->gl->Count("Clear"), 0);
  EXPECT_GT(activation->gl->Count("DrawArrays"), 0);
}

TEST_F(ChangedRegionRendererTest, ANewShapeRedrawsOnlyTheShapesUnderItsPixels) {
  auto near = Add(11, Rect(20, 20, 60, 60));
  auto far = Add(12, Rect(300, 200, 380, 280));
  Frame();
  ASSERT_EQ(near->render_count, 1);
  ASSERT_EQ(far->render_count, 1);
  auto added = Add(13, Rect(50, 50, 90, 90));
  Frame();
  EXPECT_EQ(near->render_count, 2);
  EXPECT_EQ(added->render_count, 1);
  EXPECT_EQ(far->render_count, 1);
  // Its hits too: only about the change.
  EXPECT_EQ(near->hit_render_count, 2);
  EXPECT_EQ(far->hit_render_count, 1);
  // Taken away again: what lay under it is drawn again, the far shape still not.
  ASSERT_TRUE(scene->RemoveShape(added));
  Frame();
  EXPECT_EQ(near->render_count, 3);
  EXPECT_EQ(far->render_count, 1);
  const auto boxes = activation->gl->CallsOf("Scissor");
  ASSERT_FALSE(boxes.empty());
  for (const auto& box : boxes) EXPECT_LT(box.args[2] * box.args[3], 400.0 * 300.0 / 4);
}

TEST_F(ChangedRegionRendererTest, AShapeChangedInPlaceIsDrawnAgainWhereItWasAndWhereItIs) {
  auto at_old_place = Add(11, Rect(10, 10, 30, 30));
  auto at_new_place = Add(12, Rect(150, 150, 170, 170));
  auto moved = Add(13, Rect(20, 20, 60, 60));
  auto far = Add(14, Rect(300, 200, 380, 280));
  Frame();
  moved->SetRectPermanently(Rect(140, 140, 180, 180));
  Frame();
  EXPECT_EQ(at_old_place->render_count, 2);
  EXPECT_EQ(at_new_place->render_count, 2);
  EXPECT_EQ(moved->render_count, 2);
  EXPECT_EQ(far->render_count, 1);
  // A change that does not say which shape it is (a drag step) has everything drawn again.
  moved->BeginMove(Point(150, 150));
  moved->Move(Point(160, 160));
  Frame();
  EXPECT_EQ(far->render_count, 2);
  EXPECT_EQ(at_old_place->render_count, 3);
}

TEST_F(ChangedRegionRendererTest, ABlurReadingTheChangedPixelsIsDrawnAgainWithAllItReads) {
  auto under = Add(11, Rect(100, 100, 200, 200));
  auto blur = std::make_shared<ReadingShape>(12, Rect(120, 120, 180, 180));
  ASSERT_TRUE(scene->AddShape(blur));
  auto far = Add(13, Rect(300, 200, 380, 280));
  Frame();
  // A shape just beside the blur, outside its area but within its samples' reach.
  auto beside = Add(14, Rect(182, 140, 186, 150));
  Frame();
  EXPECT_EQ(blur->render_count, 2);
  EXPECT_EQ(under->render_count, 2);
  EXPECT_EQ(far->render_count, 1);
  EXPECT_EQ(beside->render_count, 1);
  // A change far from the blur leaves it alone.
  Add(15, Rect(390, 10, 395, 15));
  Frame();
  EXPECT_EQ(blur->render_count, 2);
}

TEST_F(ChangedRegionRendererTest, AViewChangeOrADebugViewRedrawsEverything) {
  auto shape = Add(11, Rect(20, 20, 60, 60));
  auto far = Add(12, Rect(300, 200, 380, 280));
  Frame();
  ASSERT_EQ(positioning->SetScale(velmora::ScreenPoint{10, 10}, 2.0f), velmora::result::kDone);
  Frame();
  EXPECT_EQ(shape->render_count, 2);
  EXPECT_EQ(far->render_count, 2);
  Frame();
  ASSERT_EQ(far->render_count, 2);
  // The debug outline on and off: the frame after it is drawn whole, without the outline.
  renderer->ToggleFrameOutline();
  renderer->ToggleFrameOutline();
  Frame();
  EXPECT_EQ(far->render_count, 3);
}

class SwitchableHost : public velmora::IHostFramebuffer {
 public:
  std::uint32_t GetFramebuffer() const override { return name; }
  bool KeepsContent() const override { return keeps; }
  std::uint32_t name = 5;
  bool keeps = true;
};

TEST(KeptHostFramebuffer, TheFrontLayerHoldsTheLastFrameOnlyWhileTheHostKeepsTheSameOne) {
  auto host = std::make_shared<SwitchableHost>();
  velmora::ExternalFrontLayer front(0, host, std::make_shared<velmora_test::RecordingOpenGL>());
  EXPECT_FALSE(front.IsValid()) << "nothing drawn yet";
  front.Validate();
  EXPECT_TRUE(front.IsValid());
  // A widget made a new framebuffer (a resize, another screen): the frame is gone.
  host->name = 6;
  EXPECT_FALSE(front.IsValid());
  front.Validate();
  EXPECT_TRUE(front.IsValid());
  front.Resize(Size(10, 10));
  EXPECT_FALSE(front.IsValid());
  front.Validate();
  // A host that clears or discards its framebuffer between paints never holds a frame.
  host->keeps = false;
  EXPECT_FALSE(front.IsValid());
}

}  // namespace changed_region_renderer_test
