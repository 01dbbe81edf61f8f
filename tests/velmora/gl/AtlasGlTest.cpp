/*
 * Checks that image and text pixels reach GL textures unchanged, whatever the tile size, the row
 * stride or the context. Source images take each pixel's value from its position, so a tile or row
 * read from the wrong place gives a wrong colour. The tests create an atlas through the manager,
 * or directly where they need a small tile, bind one part and read single texels back through the
 * probe. The part has to be bound before the probe reads, and GL objects have to be released while
 * their own context is current.
 */
#include <glad/gl.h>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/gl/GlTest.h"
#include "velmora/gl/TextureProbe.h"
#include "velmora/render/gl/Atlas.h"
#include "velmora/render/gl/IAtlas.h"
#include "velmora/render/gl/ITextTexture.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/OpenGLEnvironment.h"

namespace {

using velmora_test::Coordinates;
using velmora_test::MemoryImage;
using velmora_test::Rgba;

// Splits the packed value from the top byte down, red first and alpha last: 0x01020304 would give
// {1, 2, 3, 4}.
Rgba Expected(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t value = Coordinates(x, y);
  return Rgba{std::uint8_t(value >> 24), std::uint8_t((value >> 16) & 255),
              std::uint8_t((value >> 8) & 255), std::uint8_t(value & 255)};
}

class AtlasGlTest : public velmora_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    manager = MakeManager();
    data = std::make_unique<velmora::OpenGLData>(
        gl, std::make_shared<velmora::OpenGLEnvironment>(gl), manager);
    probe = std::make_unique<velmora_test::TextureProbe>(*data, *host);
  }

  // Members are destroyed in reverse order, so the probe and the data go before this test's own
  // reference to the manager.
  std::shared_ptr<velmora::OpenGLManager> manager;
  std::unique_ptr<velmora::OpenGLData> data;
  std::unique_ptr<velmora_test::TextureProbe> probe;
};

TEST_P(AtlasGlTest, TilesAreHalfTheLargestTextureSize) {
  GLint largest = 0;
  // The limit depends on the driver, so it is asked for rather than fixed: a limit of 16384 means
  // tiles of 8192.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  EXPECT_EQ(data->opengl_environment->GetMaxTileSize(), static_cast<std::uint32_t>(largest / 2));
}

TEST_P(AtlasGlTest, AnImageOneWiderThanATileIsCutInTwo) {
  const std::uint32_t tile = data->opengl_environment->GetMaxTileSize();
  const MemoryImage image(tile + 1, 1, Coordinates);
  auto atlas = manager->CreateAtlas(image);
  ASSERT_EQ(atlas->GetParts().size(), 2u);
  const auto& first = *atlas->GetParts()[0];
  const auto& second = *atlas->GetParts()[1];
  // Both parts have to give the same fraction for their common edge, for instance 8192 / 8193;
  // otherwise a gap or an overlap would appear between them.
  EXPECT_FLOAT_EQ(first.GetTextureRect().right, float(tile) / float(tile + 1));
  EXPECT_FLOAT_EQ(second.GetTextureRect().left, float(tile) / float(tile + 1));
  atlas->GetParts()[0]->BindTexture();
  EXPECT_EQ(probe->Texel(0, 0, tile, 1), Expected(0, 0));
  EXPECT_EQ(probe->Texel(tile - 1, 0, tile, 1), Expected(tile - 1, 0));
  atlas->GetParts()[1]->BindTexture();
  // The second part is a single texel, and it has to hold image column tile, the first one that
  // did not fit.
  EXPECT_EQ(probe->Texel(0, 0, 1, 1), Expected(tile, 0));
}

TEST_P(AtlasGlTest, PaddedRowsGiveTheirPixelsOnly) {
  // 3 x 2 pixels in rows of 16 bytes (read in place) and of 13 bytes (copied out).
  for (std::uint32_t stride : {16u, 13u}) {
    // Three pixels take 12 bytes. A stride of 16 is a whole 4 pixels, while 13 is not a multiple
    // of 4 bytes and cannot be given as a row length in pixels.
    const MemoryImage image(3, 2, Coordinates, stride);
    auto atlas = manager->CreateAtlas(image);
    ASSERT_EQ(atlas->GetParts().size(), 1u);
    atlas->GetParts()[0]->BindTexture();
    for (std::uint32_t y = 0; y < 2; ++y) {
      for (std::uint32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(probe->Texel(x, y, 3, 2), Expected(x, y)) << x << "," << y << " of " << stride;
      }
    }
  }
  // Requiring both messages proves that the loop went through both ways of uploading and not twice
  // through one.
  EXPECT_TRUE(logger->HasInformation("[TexturePart] From the image's rows"));
  EXPECT_TRUE(logger->HasInformation("[TexturePart] Copying"));
}

TEST_P(AtlasGlTest, TilesInsideTheRowsComeFromTheirPlace) {
  // 300 x 3 pixels in tiles of 128: three columns, the last two read inside the rows.
  const MemoryImage image(300, 3, Coordinates);
  // Built directly rather than by the manager so that the tile size can be 128: 300 = 128 + 128 +
  // 44, and the third part starts at column 256.
  velmora::Atlas atlas(image, 128, nullptr, gl);
  ASSERT_EQ(atlas.GetParts().size(), 3u);
  atlas.GetParts()[2]->BindTexture();
  EXPECT_EQ(probe->Texel(0, 0, 44, 3), Expected(256, 0));
  EXPECT_EQ(probe->Texel(43, 2, 44, 3), Expected(299, 2));
  // Uploads after it read packed rows again.
  const MemoryImage packed(2, 2, Coordinates);
  velmora::Atlas next(packed, 128, nullptr, gl);
  next.GetParts()[0]->BindTexture();
  // A texel of the second row is read because a row length left over from the earlier upload would
  // shift it, while the first row could still look right.
  EXPECT_EQ(probe->Texel(1, 1, 2, 2), Expected(1, 1));
  atlas.Delete();
  next.Delete();
}

TEST_P(AtlasGlTest, RowsShorterThanTheirPixelsAreRefused) {
  // Four pixels need 16 bytes, so 15 is the largest stride that has to be refused.
  const MemoryImage image(4, 2, Coordinates, 15);
  EXPECT_EQ(manager->CreateAtlas(image), nullptr);
  EXPECT_TRUE(
      logger->HasCritical("[CreateAtlas] Image stride 15 is below width x 4 (16): refused."));
}

// The host gives its context up (Qt replaces a widget's context when the widget moves to another
// window): the engine gives every name up while the old context still works, and builds
// everything again in the new one, pictures and texts included.
TEST_P(AtlasGlTest, PicturesAndTextsSurviveANewContext) {
  const MemoryImage image(5, 3, Coordinates);
  auto atlas = manager->CreateAtlas(image);
  auto text = manager->CreateTextTexture();
  const std::uint8_t coverage[6] = {0, 40, 80, 120, 160, 200};
  text->Upload(velmora::Size(3, 2), coverage);
  // This runs while the old context is still current, since GL names mean nothing, or something
  // else, in another one.
  manager->DeleteAll();

  velmora_test::EglContext* next = velmora_test::EglContext::Spare(GetParam());
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(next->MakeCurrent());
  handler->SetContext(next);
  {
    // Framebuffers are not shared between contexts, so the new context needs its own host
    // framebuffer, created after it is made current.
    auto next_host = std::make_shared<velmora_test::HostFramebuffer>(gl, velmora::Size(8, 8));
    manager->RecreateAll();
    EXPECT_TRUE(data->IsReady());
    velmora_test::TextureProbe next_probe(*data, *next_host);
    atlas->GetParts()[0]->BindTexture();
    for (std::uint32_t y = 0; y < 3; ++y) {
      for (std::uint32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(next_probe.Texel(x, y, 5, 3), Expected(x, y)) << x << "," << y;
      }
    }
    text->BindTexture();
    // Coverage is one byte per pixel, row by row, and arrives as alpha: (1, 0) is entry 1, which
    // is 40, and (2, 1) is entry 1 x 3 + 2 = 5, which is 200.
    EXPECT_EQ(next_probe.Texel(1, 0, 3, 2), (Rgba{0, 0, 0, 40}));
    EXPECT_EQ(next_probe.Texel(2, 1, 3, 2), (Rgba{0, 0, 0, 200}));
    // The objects live on in the new context; they are deleted there.
    data.reset();
    atlas.reset();
    text.reset();
    probe.reset();
    manager.reset();
  }
  // Asked before switching back, because the error state belongs to the context that is current.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The handler and the current context go back together, so that they agree again for whatever
  // runs after the test body.
  handler->SetContext(context);
  ASSERT_TRUE(context->MakeCurrent());
}

VELMORA_ON_BOTH_CONTEXTS(AtlasGlTest);

}  // namespace
