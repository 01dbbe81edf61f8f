#include <glad/gl.h>
#include <gtest/gtest.h>

#include "velmora/doubles/NullEventsHandler.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/render/gl/ArrowAAProgram.h"
#include "velmora/render/gl/BlurProgram.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/ISpecialElement.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/OpenGLManager.h"

namespace {

using velmora_test::RecordingOpenGL;

class OpenGLManagerTest : public testing::Test {
 protected:
  std::shared_ptr<velmora::OpenGLManager> Make(
      const std::shared_ptr<velmora::IEventsHandler>& events_handler) {
    return std::make_shared<velmora::OpenGLManager>(
        environment, std::make_shared<velmora::EventsCollector>(events_handler), gl);
  }

  velmora_test::ScopedLogger logger;
  std::shared_ptr<RecordingOpenGL> gl = std::make_shared<RecordingOpenGL>();
  std::shared_ptr<velmora::OpenGLEnvironment> environment =
      std::make_shared<velmora::OpenGLEnvironment>(gl);
  std::shared_ptr<velmora_test::NullEventsHandler> handler =
      std::make_shared<velmora_test::NullEventsHandler>();
};

TEST_F(OpenGLManagerTest, ReadinessNamesTheMissingPart) {
  EXPECT_TRUE(Make(handler)->IsReady());
  EXPECT_FALSE(Make(nullptr)->IsReady());
  EXPECT_TRUE(
      logger->HasCritical("[OpenGLManager] opengl_context_retriever is nullptr ot not ready"));
  velmora::OpenGLManager without_environment(
      nullptr, std::make_shared<velmora::EventsCollector>(handler), gl);
  EXPECT_FALSE(without_environment.IsReady());
  EXPECT_TRUE(logger->HasCritical("[OpenGLManager] opengl_environment_ is nullptr"));
  velmora::OpenGLManager without_gl(environment,
                                    std::make_shared<velmora::EventsCollector>(handler), nullptr);
  EXPECT_FALSE(without_gl.IsReady());
  EXPECT_TRUE(logger->HasCritical("[OpenGLManager] gl is nullptr"));
  EXPECT_EQ(without_gl.CreateMonochromaticProgram(), nullptr);
}

TEST_F(OpenGLManagerTest, HitAndDuplicationLayerAreOneObjectOfOneSize) {
  auto manager = Make(handler);
  auto hit = manager->GetHitLayer(velmora::Size(800, 600));
  auto duplication = manager->GetDuplicationLayer(velmora::Size(800, 600));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(dynamic_cast<void*>(hit.get()), dynamic_cast<void*>(duplication.get()));
  EXPECT_EQ(manager->GetDuplicationLayer(velmora::Size(640, 480)), nullptr);
  EXPECT_TRUE(logger->HasCritical(
      "[OpenGLManager] Duplication layer and hit layer must have the same size"));
  hit.reset();
  duplication.reset();
  auto other = manager->GetDuplicationLayer(velmora::Size(640, 480));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetSize(), velmora::Size(640, 480));
}

TEST_F(OpenGLManagerTest, DeleteAllReachesTheLivingObjectsInCreationOrder) {
  auto manager = Make(handler);
  auto first = manager->CreateBackLayer(velmora::Size(4, 4));
  auto released = manager->CreateMonochromaticProgram();
  auto aa = manager->CreateAATexture();
  auto shadow = manager->CreateShadowImageNear1x8();
  released.reset();
  gl->ClearCalls();
  manager->DeleteAll();
  // The back layer's texture, renderbuffer and framebuffer, then the ramp; the released
  // program and the unremembered shadow strip are not reached.
  EXPECT_EQ(gl->Names(), (std::vector<std::string>{"DeleteTextures", "DeleteRenderbuffers",
                                                   "DeleteFramebuffers", "DeleteTextures"}));
  gl->ClearCalls();
  manager->RecreateAll();
  EXPECT_EQ(gl->Count("GenFramebuffers"), 1);
  EXPECT_EQ(gl->Count("GenTextures"), 2);
}

TEST_F(OpenGLManagerTest, TheSharedDataIsReadyWithoutTheArrowFringeProgram) {
  auto manager = Make(handler);
  velmora::OpenGLData ready(gl, environment, manager);
  EXPECT_TRUE(ready.IsReady());
  EXPECT_EQ(ready.duplication_size, velmora::Size());
  EXPECT_EQ(ready.hit_color_codec.multiplier, 3u);
  EXPECT_EQ(ready.shadow_color, (std::array<float, 4>{0, 0, 0, 0.5f}));
  ready.arrow_aa_program->Delete();
  logger->critical.clear();
  EXPECT_TRUE(ready.IsReady());
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"[OpenGLData] arrow_aa_program is nullptr or not ready"});
  ready.blur_program->Delete();
  EXPECT_FALSE(ready.IsReady());
  EXPECT_TRUE(logger->HasCritical("[OpenGLData] blur_program is nullptr or not ready"));
}

TEST_F(OpenGLManagerTest, TheSharedDataWithoutAManagerNamesIt) {
  velmora::OpenGLData data(gl, environment, nullptr);
  EXPECT_FALSE(data.IsReady());
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"[OpenGLData] opengl_manager is nullptr or is not ready"});
}

}  // namespace
