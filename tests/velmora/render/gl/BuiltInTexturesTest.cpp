#include <glad/gl.h>
#include <gtest/gtest.h>

#include "velmora/doubles/FakeContextRetriever.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/AATexture.h"
#include "velmora/render/gl/BuiltInImages.h"
#include "velmora/render/gl/PredefinedImage.h"
#include "velmora/render/gl/TextTexture.h"

namespace {

using velmora_test::RecordingOpenGL;

class BuiltInTexturesTest : public testing::Test {
 protected:
  velmora_test::ScopedLogger logger;
  std::shared_ptr<RecordingOpenGL> gl = std::make_shared<RecordingOpenGL>();
  std::shared_ptr<velmora_test::FakeContextRetriever> retriever =
      std::make_shared<velmora_test::FakeContextRetriever>();
};

TEST_F(BuiltInTexturesTest, TheRampHoldsItsIntensitiesAsAlphaTexels) {
  velmora::AATexture ramp(retriever, gl);
  velmora::AATexture replacement(retriever, gl, 0.5f, 1.0f);
  ASSERT_EQ(gl->uploads.size(), 2u);
  EXPECT_EQ(gl->uploads[0], (std::vector<unsigned char>{0, 255}));
  EXPECT_EQ(gl->uploads[1], (std::vector<unsigned char>{127, 255}));
  EXPECT_EQ(
      gl->CallsOf("TexImage2D")[0].args,
      (std::vector<double>{GL_TEXTURE_2D, 0, GL_ALPHA, 1, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 1}));
  EXPECT_EQ(ramp.GetSize(), velmora::Size(1, 2));
}

TEST_F(BuiltInTexturesTest, APredefinedImageIsMadeAgainWithItsFiltersAndWraps) {
  velmora::PredefinedImage strip(8, 1, velmora::kShadowLeft8x1, GL_LINEAR, GL_NEAREST, GL_REPEAT,
                                 GL_CLAMP_TO_EDGE, retriever, gl);
  const auto first = gl->CallsOf("TexParameteri");
  strip.Delete();
  strip.Delete();
  EXPECT_EQ(gl->Count("DeleteTextures"), 1);
  gl->ClearCalls();
  strip.Recreate();
  EXPECT_EQ(gl->Names(), (std::vector<std::string>{"GenTextures", "BindTexture", "TexParameteri",
                                                   "TexParameteri", "TexParameteri",
                                                   "TexParameteri", "PixelStorei", "TexImage2D"}));
  const auto again = gl->CallsOf("TexParameteri");
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(again[i].args, first[i].args);
  EXPECT_EQ(again[1].args[2], GL_NEAREST);
  EXPECT_EQ(again[2].args[2], GL_REPEAT);
  EXPECT_EQ(gl->uploads.back(),
            std::vector<unsigned char>(velmora::kShadowLeft8x1, velmora::kShadowLeft8x1 + 32));
}

TEST_F(BuiltInTexturesTest, ATextTextureKeepsItsCanvasForANewContext) {
  velmora::TextTexture texture(retriever, gl);
  EXPECT_EQ(texture.GetSize(), velmora::Size());
  const std::uint8_t canvas[6] = {1, 2, 3, 4, 5, 6};
  gl->ClearCalls();
  texture.Upload(velmora::Size(3, 2), canvas);
  EXPECT_EQ(gl->Names(),
            (std::vector<std::string>{"BindTexture", "PixelStorei", "TexImage2D", "GetError"}));
  EXPECT_EQ(texture.GetSize(), velmora::Size(3, 2));
  texture.Delete();
  gl->uploads.clear();
  texture.Recreate();
  ASSERT_EQ(gl->uploads.size(), 1u);
  EXPECT_EQ(gl->uploads[0], (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(logger->critical.empty());
}

TEST_F(BuiltInTexturesTest, ATextUploadErrorIsLoggedWithItsValue) {
  velmora::TextTexture texture(retriever, gl);
  gl->pending_errors = {GL_OUT_OF_MEMORY};
  const std::uint8_t canvas[1] = {9};
  texture.Upload(velmora::Size(1, 1), canvas);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{
                "[TextTexture] Error when creating a text texture. Error value: 1285"});
}

}  // namespace
