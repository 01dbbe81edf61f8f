#include <glad/gl.h>
#include <gtest/gtest.h>

#include "velmora/doubles/FakeContextRetriever.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/BackLayer.h"
#include "velmora/render/gl/CombinedLayer.h"
#include "velmora/render/gl/ExternalFrontLayer.h"
#include "velmora/render/gl/RenderingLayer.h"

namespace {

using velmora::Size;
using velmora_test::FakeContextRetriever;
using velmora_test::RecordingOpenGL;

class LayersTest : public testing::Test {
 protected:
  velmora_test::ScopedLogger logger;
  std::shared_ptr<RecordingOpenGL> gl = std::make_shared<RecordingOpenGL>();
  std::shared_ptr<FakeContextRetriever> retriever = std::make_shared<FakeContextRetriever>();
};

TEST_F(LayersTest, ALayerIsAFramebufferWithATextureOfItsSize) {
  velmora::RenderingLayer layer(Size(30, 20), retriever, gl);
  EXPECT_EQ(gl->Names(),
            (std::vector<std::string>{
                "GenRenderbuffers", "BindRenderbuffer", "RenderbufferStorage", "GenFramebuffers",
                "BindFramebuffer", "FramebufferRenderbuffer", "GenTextures", "BindTexture",
                "TexParameteri", "TexParameteri", "TexParameteri", "TexParameteri", "TexImage2D",
                "FramebufferTexture2D", "CheckFramebufferStatus"}));
  EXPECT_EQ(gl->CallsOf("RenderbufferStorage")[0].args,
            (std::vector<double>{GL_RENDERBUFFER, GL_RGBA4, 30, 20}));
  EXPECT_EQ(
      gl->CallsOf("TexImage2D")[0].args,
      (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 30, 20, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0}));
  const auto parameters = gl->CallsOf("TexParameteri");
  EXPECT_EQ(parameters[0].args[1], GL_TEXTURE_MIN_FILTER);
  EXPECT_EQ(parameters[0].args[2], GL_LINEAR);
  EXPECT_EQ(parameters[3].args[1], GL_TEXTURE_WRAP_T);
  EXPECT_EQ(parameters[3].args[2], GL_CLAMP_TO_EDGE);
  EXPECT_EQ(logger->information, std::vector<std::string>{"Back Framebuffer completed. Ok"});
  EXPECT_TRUE(layer.IsReady());
}

TEST_F(LayersTest, AnIncompleteFramebufferIsLoggedAndTheLayerStaysReady) {
  gl->framebuffer_status = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
  velmora::BackLayer layer(Size(0, 0), retriever, gl);
  EXPECT_TRUE(logger->HasCritical("Incomplete back buffer"));
  EXPECT_TRUE(layer.IsReady());
}

TEST_F(LayersTest, ResizingToTheSameSizeRemakesOnlyTheBackLayer) {
  velmora::BackLayer back(Size(10, 10), retriever, gl);
  velmora::RenderingLayer rendering(Size(10, 10), retriever, gl);
  velmora::CombinedLayer combined(Size(10, 10), retriever, gl);
  back.Validate();
  combined.Validate(1, 2, 3);
  gl->ClearCalls();
  rendering.Resize(Size(10, 10));
  combined.Resize(Size(10, 10));
  EXPECT_TRUE(gl->calls.empty());
  EXPECT_TRUE(static_cast<velmora::IDuplicationLayer&>(combined).IsValid());
  back.Resize(Size(10, 10));
  EXPECT_EQ(gl->Count("DeleteTextures"), 1);
  EXPECT_EQ(gl->Count("GenTextures"), 1);
  EXPECT_FALSE(back.IsValid());
  gl->ClearCalls();
  combined.Resize(Size(20, 10));
  EXPECT_FALSE(static_cast<velmora::IDuplicationLayer&>(combined).IsValid());
  EXPECT_EQ(gl->CallsOf("TexImage2D")[0].args[3], 20);
}

TEST_F(LayersTest, DeleteGivesTheNamesUpOnceAndADeletedLayerNeverTouchesGLAgain) {
  {
    velmora::RenderingLayer layer(Size(4, 4), retriever, gl);
    gl->ClearCalls();
    layer.Delete();
    layer.Delete();
    EXPECT_EQ(gl->Names(), (std::vector<std::string>{"DeleteTextures", "DeleteRenderbuffers",
                                                     "DeleteFramebuffers"}));
    EXPECT_FALSE(layer.Bind());
    EXPECT_FALSE(layer.BindTexture());
    gl->ClearCalls();
  }
  EXPECT_TRUE(gl->calls.empty());
  EXPECT_EQ(retriever->activations, 0);
}

TEST_F(LayersTest, ALayerMadeAgainIsDeletedAgainOnDestruction) {
  {
    velmora::BackLayer layer(Size(4, 4), retriever, gl);
    layer.Delete();
    layer.Recreate();
    gl->ClearCalls();
  }
  EXPECT_EQ(retriever->activations, 1);
  EXPECT_EQ(gl->Count("DeleteFramebuffers"), 1);
}

TEST_F(LayersTest, ALayerReleasedWithoutItsContextLeavesItsNames) {
  retriever->activates = false;
  {
    velmora::CombinedLayer layer(Size(4, 4), retriever, gl);
    gl->ClearCalls();
  }
  EXPECT_EQ(retriever->activations, 1);
  EXPECT_TRUE(gl->calls.empty());
}

TEST_F(LayersTest, TheTwoSidesOfTheCombinedLayerTakeTurns) {
  velmora::CombinedLayer layer(Size(4, 4), retriever, gl);
  velmora::IDuplicationLayer& duplication = layer;
  velmora::IHitLayer& hit = layer;
  duplication.Validate(7, 8, 9);
  EXPECT_TRUE(duplication.IsValid());
  hit.Validate();
  EXPECT_TRUE(hit.IsValid());
  EXPECT_FALSE(duplication.IsValid());
  duplication.Validate(10, 11, 12);
  EXPECT_FALSE(hit.IsValid());
  EXPECT_EQ(duplication.GetStampFirst(), 10u);
  EXPECT_EQ(duplication.GetStampSecond(), 11u);
  EXPECT_EQ(duplication.GetStampThird(), 12u);
  duplication.Invalidate();
  EXPECT_FALSE(duplication.IsValid());
  hit.Validate();
  layer.Delete();
  EXPECT_FALSE(hit.IsValid());
}

TEST_F(LayersTest, LayersWithoutAReadyContextRetrieverAreNotReady) {
  retriever->ready = false;
  velmora::RenderingLayer rendering(Size(4, 4), retriever, gl);
  velmora::CombinedLayer combined(Size(4, 4), retriever, gl);
  EXPECT_FALSE(rendering.IsReady());
  EXPECT_FALSE(static_cast<velmora::IHitLayer&>(combined).IsReady());
  EXPECT_TRUE(logger->HasCritical("[RenderingLayer] context_retriever_ is nullptr or not ready"));
  EXPECT_TRUE(logger->HasCritical("[CombinedLayer] context_retriever_ is nullptr or not ready"));
}

class CountingFramebuffer : public velmora::IHostFramebuffer {
 public:
  std::uint32_t GetFramebuffer() const override { return framebuffer; }
  std::uint32_t framebuffer = 5;
};

TEST_F(LayersTest, TheFrontLayerOwnsNothingAndAsksTheHostAtEveryBind) {
  auto host = std::make_shared<CountingFramebuffer>();
  velmora::ExternalFrontLayer front(3, host, gl);
  EXPECT_TRUE(gl->calls.empty());
  front.Bind();
  host->framebuffer = 9;
  front.Bind();
  const auto binds = gl->CallsOf("BindFramebuffer");
  EXPECT_EQ(binds[0].args[1], 5);
  EXPECT_EQ(binds[1].args[1], 9);
  EXPECT_EQ(gl->CallsOf("BindRenderbuffer")[1].args[1], 3);
  front.Validate();
  gl->ClearCalls();
  front.Resize(Size(100, 100));
  front.Delete();
  front.Recreate();
  EXPECT_FALSE(front.IsValid());
  EXPECT_TRUE(gl->calls.empty());
  EXPECT_TRUE(front.IsReady());
}

}  // namespace
