#include <glad/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velmora/IImageWriter.h"
#include "velmora/doubles/FakeFontChain.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/RecordingActivation.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/Scene.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/renderers/OpenGLRenderer.h"

namespace {

using velmora::Rect;
using velmora::Size;
using velmora_test::FakeShape;
using velmora_test::RecordingActivation;

// A shape drawn from the picture beneath it, as a blur is.
class BackgroundShape : public FakeShape {
 public:
  using FakeShape::FakeShape;
  bool NeedsBackground() const override { return true; }
};

// A shape with a shadow and an opacity of its own.
class HalfShape : public FakeShape {
 public:
  HalfShape() : FakeShape(7, Rect(2, 2, 12, 12), velmora::ShapeProperties{1.0f, {}, true}) {}
  bool GetOpacityOverride(float& opacity) const override {
    opacity = 0.5f;
    return true;
  }
};

// Accepts every size and counts the parts.
class SceneCountingWriter : public velmora::IImageWriter {
 public:
  bool Begin(std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
  void WritePart(const velmora::IImagePart*) override { ++parts; }
  int parts = 0;
};

class Changing : public velmora::IRenderConsiderable {
 public:
  bool IsChanged() const override {
    ++asked;
    return changed;
  }
  void ResetChanged() override { changed = false; }
  bool changed = false;
  mutable int asked = 0;
};

class SceneRendererTest : public testing::Test {
 protected:
  SceneRendererTest() {
    measures->SetFrameRectChangedHandler(positioning.get(), positioning);
    renderer = std::make_shared<velmora::OpenGLRenderer>(activation, positioning, scene, fonts);
    back_framebuffer =
        BoundBy([&] { renderer->GetContext().back_layer_->Bind(); }, "BindFramebuffer");
    back_texture =
        BoundBy([&] { renderer->GetContext().back_layer_->BindTexture(); }, "BindTexture");
    duplication_framebuffer =
        BoundBy([&] { renderer->GetContext().duplication_layer_->Bind(); }, "BindFramebuffer");
  }

  // The name the last call of that kind bound while doing something.
  double BoundBy(const std::function<void()>& bind, const std::string& call) {
    gl->ClearCalls();
    bind();
    const auto calls = gl->CallsOf(call);
    return calls.empty() ? -1 : calls.back().args[1];
  }

  // Draws a frame and answers the names it bound as framebuffers, in order.
  std::vector<double> Frame() {
    gl->ClearCalls();
    EXPECT_EQ(renderer->Render(positioning->CreateConversions()), velmora::result::kDone);
    std::vector<double> bound;
    for (const auto& call : gl->CallsOf("BindFramebuffer")) bound.push_back(call.args[1]);
    return bound;
  }

  bool Binds(const std::vector<double>& bound, double name) {
    return std::find(bound.begin(), bound.end(), name) != bound.end();
  }

  // What the editor registers: the view and the document tell the renderer they changed.
  void RegisterAsTheEditorDoes() {
    renderer->AddRenderConsiderable(measures);
    renderer->AddRenderConsiderable(positioning);
    renderer->AddRenderConsiderable(scene);
  }

  bool ReadsHit() {
    int kind = 0;
    std::uint16_t id = 0;
    std::uint8_t sub_id = 0;
    return renderer->ReadHit(3, 3, kind, id, sub_id);
  }

  velmora_test::ScopedLogger logger;
  std::shared_ptr<RecordingActivation> activation = std::make_shared<RecordingActivation>();
  std::shared_ptr<velmora_test::RecordingOpenGL> gl = activation->gl;
  std::shared_ptr<velmora::StageMeasures> measures =
      std::make_shared<velmora::StageMeasures>(Size(40, 30));
  std::shared_ptr<velmora::VisiblePositioning> positioning =
      std::make_shared<velmora::VisiblePositioning>(Size(64, 48), measures);
  std::shared_ptr<velmora::Scene> scene = std::make_shared<velmora::Scene>(measures, positioning);
  std::shared_ptr<velmora_test::FakeFontChain> fonts =
      std::make_shared<velmora_test::FakeFontChain>();
  std::shared_ptr<velmora::OpenGLRenderer> renderer;
  double back_framebuffer = -1;
  double back_texture = -1;
  double duplication_framebuffer = -1;
};

TEST_F(SceneRendererTest, AnUnchangedFrameDoesNotRedrawTheBackLayer) {
  ASSERT_TRUE(renderer->IsReady());
  RegisterAsTheEditorDoes();
  auto shape = FakeShape::Make(1, Rect(5, 5, 20, 20));
  ASSERT_TRUE(scene->AddShape(shape));
  auto first = Frame();
  EXPECT_TRUE(Binds(first, back_framebuffer));
  EXPECT_EQ(first.front(), RecordingActivation::kHostFramebuffer);
  EXPECT_EQ(first.back(), RecordingActivation::kHostFramebuffer);
  EXPECT_EQ(shape->render_count, 1);

  // Nothing changed: the cached document is composed with one quad, its framebuffer untouched.
  auto second = Frame();
  EXPECT_FALSE(Binds(second, back_framebuffer));
  // Nothing cleared: the front's opaque checkerboard covers it, and the hits are still those of
  // the document.
  EXPECT_EQ(gl->Count("Clear"), 0);
  const auto textures = gl->CallsOf("BindTexture");
  EXPECT_TRUE(std::any_of(textures.begin(), textures.end(),
                          [&](const auto& call) { return call.args[1] == back_texture; }));
  EXPECT_EQ(shape->render_count, 1);
  EXPECT_EQ(shape->hit_render_count, 1);
  EXPECT_TRUE(ReadsHit());

  // A new shape, or a measures change, draws the document and its hits again.
  ASSERT_TRUE(scene->AddShape(FakeShape::Make(2, Rect(1, 1, 4, 4))));
  EXPECT_TRUE(Binds(Frame(), back_framebuffer));
  EXPECT_EQ(shape->render_count, 2);
  EXPECT_EQ(shape->hit_render_count, 2);
  EXPECT_FALSE(Binds(Frame(), back_framebuffer));
  EXPECT_EQ(shape->hit_render_count, 2);
  renderer->OnMeasuresChanged();
  EXPECT_TRUE(Binds(Frame(), back_framebuffer));
  EXPECT_EQ(shape->hit_render_count, 3);
}

TEST_F(SceneRendererTest, AnElementsPassTouchesOnlyTheWindowPixelsAboutItsBounds) {
  auto shape = FakeShape::Make(1, Rect(5, 5, 12, 10));
  ASSERT_TRUE(scene->AddShape(shape));
  Frame();
  const auto boxes = gl->CallsOf("Scissor");
  ASSERT_EQ(boxes.size(), 2u);  // the clear and the drawing, then the composition
  const auto conversions = positioning->CreateConversions();
  const velmora::ScreenPoint low = conversions->StagePointToView(velmora::Point{5, 5});
  const velmora::ScreenPoint high = conversions->StagePointToView(velmora::Point{12, 10});
  for (const auto& box : boxes) {
    const double x = box.args[0], y = box.args[1], width = box.args[2], height = box.args[3];
    EXPECT_LE(x, low.x);
    EXPECT_LE(y, low.y);
    EXPECT_GE(x + width, high.x);
    EXPECT_GE(y + height, high.y);
    // Not the window: 64 x 48.
    EXPECT_LT(width * height, 64.0 * 48.0 / 2);
  }
  // The scissor is on only for the element's pass: never left on for what follows.
  int on = 0;
  int off = 0;
  bool left_on = false;
  for (const auto& call : gl->calls) {
    if (call.args.empty() || call.args[0] != GL_SCISSOR_TEST) continue;
    if (call.name == "Enable") {
      ++on;
      left_on = true;
    } else if (call.name == "Disable") {
      ++off;
      left_on = false;
    }
  }
  EXPECT_EQ(on, 2);
  EXPECT_EQ(off, 1);
  EXPECT_FALSE(left_on);
}

TEST_F(SceneRendererTest, TheHitsAreDrawnAgainWhenTheViewOrAShapeChangedOrTheyWereSkipped) {
  RegisterAsTheEditorDoes();
  auto shape = FakeShape::Make(1, Rect(5, 5, 20, 20));
  ASSERT_TRUE(scene->AddShape(shape));
  Frame();
  ASSERT_EQ(shape->hit_render_count, 1);
  // The view zooms: the hits follow it.
  ASSERT_EQ(positioning->SetScale(velmora::ScreenPoint{10, 10}, 2.0f), velmora::result::kDone);
  Frame();
  EXPECT_EQ(shape->hit_render_count, 2);
  Frame();
  EXPECT_EQ(shape->hit_render_count, 2);
  // The shape moves while a drag has hit rendering off: the first frame after it draws them.
  renderer->DisableHitRendering();
  shape->Move(velmora::Point(3, 3));
  Frame();
  Frame();
  EXPECT_EQ(shape->hit_render_count, 2);
  renderer->EnableHitRendering();
  Frame();
  EXPECT_EQ(shape->hit_render_count, 3);
  Frame();
  EXPECT_EQ(shape->hit_render_count, 3);
}

TEST_F(SceneRendererTest, TheResizeFrameShowsNoDocumentAndLeavingItDrawsTheDocumentAgain) {
  Frame();
  renderer->UseNormalScenario();
  EXPECT_FALSE(Binds(Frame(), back_framebuffer)) << "normal to normal keeps the cache";

  renderer->UseResizeScenario();
  Frame();
  const auto textures = gl->CallsOf("BindTexture");
  EXPECT_TRUE(std::none_of(textures.begin(), textures.end(),
                           [&](const auto& call) { return call.args[1] == back_texture; }));
  // The front layer keeps its content: the only clear is the hit layer's.
  EXPECT_EQ(gl->Count("Clear"), 1);

  renderer->UseNormalScenario();
  EXPECT_TRUE(Binds(Frame(), back_framebuffer));
}

TEST_F(SceneRendererTest, AFrameWithoutConversionsIsRefused) {
  EXPECT_EQ(renderer->Render(nullptr), velmora::result::kEmptyComposite);
  EXPECT_TRUE(
      logger->HasCritical("[NormalRenderingScenario] Can't render with nullptr conversions"));
  renderer->UseResizeScenario();
  EXPECT_EQ(renderer->Render(nullptr), velmora::result::kEmptyComposite);
  EXPECT_TRUE(
      logger->HasCritical("[ResizeRenderingScenario] Can't render with nullptr conversions"));
}

TEST_F(SceneRendererTest, ChangesAreAskedInOrderUntilTheFirstAndResetByAFrame) {
  EXPECT_FALSE(renderer->IsChanged());
  auto first = std::make_shared<Changing>();
  auto second = std::make_shared<Changing>();
  renderer->AddRenderConsiderable(first);
  renderer->AddRenderConsiderable(second);
  EXPECT_FALSE(renderer->IsChanged());
  first->changed = true;
  second->changed = true;
  second->asked = 0;
  EXPECT_TRUE(renderer->IsChanged());
  EXPECT_EQ(second->asked, 0);
  Frame();
  EXPECT_FALSE(renderer->IsChanged());
  EXPECT_FALSE(second->changed);
  // The result image uses the layers: the next frame must be drawn.
  SceneCountingWriter writer;
  EXPECT_EQ(renderer->SaveImage(&writer, false, measures), velmora::result::kDone);
  EXPECT_TRUE(renderer->IsChanged());
}

TEST_F(SceneRendererTest, HitsAreReadOnlyFromAFrameDrawnWithHitRendering) {
  EXPECT_FALSE(ReadsHit());
  Frame();
  EXPECT_TRUE(ReadsHit());
  renderer->OnMeasuresChanged();
  EXPECT_FALSE(ReadsHit());
  renderer->DisableHitRendering();
  Frame();
  EXPECT_FALSE(ReadsHit());
  renderer->EnableHitRendering();
  EXPECT_FALSE(ReadsHit()) << "no frame has drawn the hits since the change";
  Frame();
  EXPECT_TRUE(ReadsHit());
}

TEST_F(SceneRendererTest, CopyingThePictureForAnElementOrWritingTheResultForgetsTheHits) {
  // The duplication and the hit layer share one texture.
  Frame();
  ASSERT_TRUE(ReadsHit());
  renderer->DisableHitRendering();
  auto blur = std::make_shared<BackgroundShape>(3, Rect(0, 0, 10, 10));
  ASSERT_TRUE(scene->AddShape(blur));
  const auto bound = Frame();
  EXPECT_TRUE(Binds(bound, duplication_framebuffer));
  renderer->EnableHitRendering();
  EXPECT_FALSE(ReadsHit());

  Frame();
  ASSERT_TRUE(ReadsHit());
  SceneCountingWriter writer;
  renderer->SaveImage(&writer, false, measures);
  EXPECT_FALSE(ReadsHit());
}

TEST_F(SceneRendererTest, AShadowIsDrawnAtFullStrengthUnderAHalfOpaqueElement) {
  ASSERT_TRUE(scene->AddShape(std::make_shared<HalfShape>()));
  Frame();
  // The shadow colour goes to the shadow program unscaled; the element is composed at half.
  const auto colours = gl->CallsOf("Uniform4fv");
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(std::vector<double>(colours.back().args.begin() + 2, colours.back().args.end()),
            (std::vector<double>{0, 0, 0, 0.5}));
  const auto floats = gl->CallsOf("Uniform1f");
  EXPECT_TRUE(std::any_of(floats.begin(), floats.end(),
                          [](const auto& call) { return call.args[1] == 0.5; }));
}

TEST_F(SceneRendererTest, ATileDrawsOnlyTheElementsThatReachIt) {
  // 400 x 300 pixels through a 64 x 64 window: many tiles.
  auto large = std::make_shared<velmora::StageMeasures>(Size(400, 300));
  auto large_positioning = std::make_shared<velmora::VisiblePositioning>(Size(64, 64), large);
  auto large_scene = std::make_shared<velmora::Scene>(large, large_positioning);
  velmora::OpenGLRenderer tiled(std::make_shared<RecordingActivation>(), large_positioning,
                                large_scene, fonts);
  auto small = FakeShape::Make(1, Rect(10, 10, 20, 20));
  auto whole = FakeShape::Make(2, Rect(0, 0, 400, 300));
  ASSERT_TRUE(large_scene->AddShape(small));
  ASSERT_TRUE(large_scene->AddShape(whole));
  SceneCountingWriter writer;
  ASSERT_EQ(tiled.SaveImage(&writer, false, large), velmora::result::kDone);
  EXPECT_GT(writer.parts, 100);
  EXPECT_EQ(whole->render_count, writer.parts);
  EXPECT_GE(small->render_count, 1);
  EXPECT_LE(small->render_count, 9);
}

TEST_F(SceneRendererTest, ReadinessNamesTheFirstMissingPart) {
  struct Case {
    std::shared_ptr<velmora::IScene> scene;
    std::shared_ptr<velmora::IActivation> activation;
    std::shared_ptr<velmora::IFontChain> fonts;
    std::string message;
  };
  for (const Case& missing :
       {Case{nullptr, activation, fonts, "[OpenGLRendererContext] scene_ is nullptr"},
        Case{scene, nullptr, fonts, "[OpenGLRendererContext] opengl_data_ is nullptr or not ready"},
        Case{scene, activation, nullptr,
             "[OpenGLRendererContext] font_chain is nullptr or not ready"}}) {
    logger->critical.clear();
    velmora::OpenGLRenderer incomplete(missing.activation, positioning, missing.scene,
                                       missing.fonts);
    EXPECT_FALSE(incomplete.IsReady());
    EXPECT_EQ(logger->critical, (std::vector<std::string>{
                                    missing.message, "[OpenGLRenderer] context_ is not ready"}));
  }
}

}  // namespace
