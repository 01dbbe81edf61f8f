/*
 * Checks the framebuffer layers by clearing them to known colours and reading those back.
 * Offscreen layers are read through their texture with the probe, the front layer through the
 * host's framebuffer. Fill clears whatever is bound at the time, so a successful Bind must come
 * before it, and BindTexture must come before a sample.
 */
#include <glad/gl.h>

#include "velmora/gl/GlTest.h"
#include "velmora/gl/TextureProbe.h"
#include "velmora/render/gl/IBackLayer.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"

namespace {

using velmora_test::Rgba;

class LayersGlTest : public velmora_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    manager = MakeManager();
    data = std::make_unique<velmora::OpenGLData>(
        gl, std::make_shared<velmora::OpenGLEnvironment>(gl), manager);
    // The probe is built from data, so data must exist first.
    probe = std::make_unique<velmora_test::TextureProbe>(*data, *host);
  }

  // Clears whatever is bound to the colour.
  void Fill(float red, float green, float blue, float alpha) {
    gl->ClearColor(red, green, blue, alpha);
    gl->Clear(GL_COLOR_BUFFER_BIT);
  }

  GLint BoundFramebuffer() {
    // No framebuffer has the name -1, so a query that writes nothing cannot pass for a match.
    GLint bound = -1;
    gl->GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
  }

  // Members are destroyed in reverse order, so the probe goes before the data and the data before
  // the manager.
  std::shared_ptr<velmora::OpenGLManager> manager;
  std::unique_ptr<velmora::OpenGLData> data;
  std::unique_ptr<velmora_test::TextureProbe> probe;
};

TEST_P(LayersGlTest, WhatIsDrawnIntoAnOffscreenLayerIsItsTexture) {
  auto back = manager->CreateBackLayer(velmora::Size(16, 8));
  auto rendering = manager->CreateRenderingLayer(velmora::Size(16, 8));
  auto duplication = manager->GetDuplicationLayer(velmora::Size(16, 8));
  EXPECT_TRUE(logger->HasInformation("Back Framebuffer completed. Ok"));
  EXPECT_FALSE(logger->HasCritical("Incomplete back buffer"));
  ASSERT_TRUE(back->IsReady() && rendering->IsReady() && duplication->IsReady());
  // The three are filled before the first is sampled, so layers sharing storage would show the
  // wrong colour. Alpha 0.5 reads back as 128.
  ASSERT_TRUE(back->Bind());
  Fill(1, 0, 0, 1);
  ASSERT_TRUE(rendering->Bind());
  Fill(0, 1, 0, 1);
  ASSERT_TRUE(duplication->Bind());
  Fill(0, 0, 1, 0.5f);
  back->BindTexture();
  EXPECT_EQ(probe->Sample(0.5f, 0.5f), (Rgba{255, 0, 0, 255}));
  rendering->BindTexture();
  EXPECT_EQ(probe->Sample(0.5f, 0.5f), (Rgba{0, 255, 0, 255}));
  duplication->BindTexture();
  EXPECT_EQ(probe->Sample(0.5f, 0.5f), (Rgba{0, 0, 255, 128}));
}

TEST_P(LayersGlTest, ALayerMadeAgainAfterDeleteDrawsAgain) {
  auto back = manager->CreateBackLayer(velmora::Size(8, 8));
  // Marked valid first, so that the check after Recreate proves the mark is dropped: a new texture
  // does not hold the old picture.
  back->Validate();
  back->Delete();
  EXPECT_FALSE(back->IsReady());
  EXPECT_FALSE(back->Bind());
  back->Recreate();
  EXPECT_FALSE(back->IsValid());
  ASSERT_TRUE(back->IsReady());
  ASSERT_TRUE(back->Bind());
  Fill(1, 1, 0, 1);
  back->BindTexture();
  EXPECT_EQ(probe->Sample(0.5f, 0.5f), (Rgba{255, 255, 0, 255}));
}

TEST_P(LayersGlTest, TheFrontLayerIsTheHostsFramebufferOfTheMoment) {
  auto front = manager->CreateExternalFrontLayer(0, host);
  ASSERT_TRUE(front->Bind());
  EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(host->GetFramebuffer()));
  Fill(0, 0, 1, 1);
  EXPECT_EQ(host->ReadPixel(5, 5), (Rgba{0, 0, 255, 255}));
  // A widget's framebuffer changes when it is resized.
  host->Replace(velmora::Size(32, 32));
  front->Resize(velmora::Size(32, 32));
  // Bind must ask the host again; a framebuffer name kept from the first Bind would be stale after
  // Replace.
  ASSERT_TRUE(front->Bind());
  EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(host->GetFramebuffer()));
  Fill(1, 0, 0, 1);
  EXPECT_EQ(host->ReadPixel(5, 5), (Rgba{255, 0, 0, 255}));
}

VELMORA_ON_BOTH_CONTEXTS(LayersGlTest);

}  // namespace
