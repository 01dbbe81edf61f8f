#include <glad/gl.h>

#include "velmora/gl/GlTest.h"
#include "velmora/gl/TextureProbe.h"
#include "velmora/render/gl/DrawTexturedRect.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"

namespace {

using velmora_test::Rgba;

class BuiltInTexturesGlTest : public velmora_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    manager = MakeManager();
    data = std::make_unique<velmora::OpenGLData>(
        gl, std::make_shared<velmora::OpenGLEnvironment>(gl), manager);
    probe = std::make_unique<velmora_test::TextureProbe>(*data, *host);
  }

  std::shared_ptr<velmora::OpenGLManager> manager;
  std::unique_ptr<velmora::OpenGLData> data;
  std::unique_ptr<velmora_test::TextureProbe> probe;
};

TEST_P(BuiltInTexturesGlTest, TheAntiAliasingRampRunsBetweenItsTwoIntensities) {
  data->aa_texture->BindTexture();
  EXPECT_EQ(probe->Texel(0, 0, 1, 2)[3], 0);
  EXPECT_EQ(probe->Texel(0, 1, 1, 2)[3], 255);
  EXPECT_NEAR(probe->Sample(0.5f, 0.5f)[3], 128, 1);
  auto replacement = manager->CreateAATexture(0.5f, 1.0f);
  replacement->BindTexture();
  EXPECT_EQ(probe->Texel(0, 0, 1, 2)[3], 127);
  EXPECT_EQ(probe->Texel(0, 1, 1, 2)[3], 255);
}

TEST_P(BuiltInTexturesGlTest, MarkerImagesHoldTheirDiscs) {
  auto small = manager->CreateMarkerImageSmall();
  auto large = manager->CreateMarkerImageLarge();
  EXPECT_EQ(small->GetSize(), velmora::Size(12, 12));
  EXPECT_EQ(large->GetSize(), velmora::Size(28, 28));
  small->BindTexture();
  EXPECT_EQ(probe->Texel(3, 0, 12, 12), (Rgba{223, 223, 223, 79}));
  EXPECT_EQ(probe->Texel(5, 0, 12, 12), (Rgba{253, 253, 253, 221}));
  EXPECT_GE(probe->Texel(6, 6, 12, 12)[0], 236);  // light inside
  large->BindTexture();
  EXPECT_EQ(probe->Texel(13, 27, 28, 28), (Rgba{0, 0, 0, 11}));
  EXPECT_EQ(probe->Texel(14, 10, 28, 28)[3], 255);
}

TEST_P(BuiltInTexturesGlTest, ShadowStripsRepeatAlongTheirEdge) {
  auto near_top = manager->CreateShadowImageNear1x8();
  auto far_right = manager->CreateShadowImageFar8x1();
  near_top->BindTexture();
  EXPECT_EQ(probe->Texel(0, 0, 1, 8), (Rgba{0, 0, 0, 2}));
  EXPECT_EQ(probe->Texel(0, 7, 1, 8), (Rgba{0, 0, 0, 85}));
  far_right->BindTexture();
  EXPECT_EQ(probe->Sample(0.5f / 8, 0.5f), (Rgba{0, 0, 0, 85}));
  // Repeated: one texture width further is the same texel.
  EXPECT_EQ(probe->Sample(1.0f + 0.5f / 8, 0.5f), (Rgba{0, 0, 0, 85}));
  // Made again after a delete, with the same wrap.
  far_right->Delete();
  far_right->Recreate();
  far_right->BindTexture();
  EXPECT_EQ(probe->Sample(3.0f + 7.5f / 8, 0.5f), (Rgba{0, 0, 0, 2}));
}

TEST_P(BuiltInTexturesGlTest, ATexturedRectangleLaysTheStripFromTheOrigin) {
  auto strip = manager->CreateShadowImageNear1x8();
  gl->BindFramebuffer(GL_FRAMEBUFFER, host->GetFramebuffer());
  gl->Viewport(0, 0, 64, 64);
  gl->Disable(GL_BLEND);
  gl->ClearColor(1, 1, 1, 1);
  gl->Clear(GL_COLOR_BUFFER_BIT);
  strip->BindTexture();
  velmora::DrawTexturedRect(40, 8, *data, velmora::Size(64, 64), 0, 0, 40, 1);
  EXPECT_EQ(host->ReadPixel(0, 0), (Rgba{0, 0, 0, 2}));
  EXPECT_EQ(host->ReadPixel(39, 7), (Rgba{0, 0, 0, 85}));
  EXPECT_EQ(host->ReadPixel(40, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(host->ReadPixel(0, 8), (Rgba{255, 255, 255, 255}));
}

VELMORA_ON_BOTH_CONTEXTS(BuiltInTexturesGlTest);

}  // namespace
