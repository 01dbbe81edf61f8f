#include <glad/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "velmora/doubles/FakeContextRetriever.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/NullEventsHandler.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/render/gl/Atlas.h"
#include "velmora/render/gl/ImagePart.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/OpenGLManager.h"
#include "velmora/render/gl/PredefinedImagePart.h"

namespace {

using velmora::TextureRect;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;
using velmora_test::RecordingOpenGL;

class AtlasTest : public testing::Test {
 protected:
  velmora_test::ScopedLogger logger;
  std::shared_ptr<RecordingOpenGL> gl = std::make_shared<RecordingOpenGL>();
  std::shared_ptr<velmora_test::FakeContextRetriever> retriever =
      std::make_shared<velmora_test::FakeContextRetriever>();
};

TEST_F(AtlasTest, TilesGoRowByRowFromTheFirstRow) {
  const MemoryImage image(100, 50, Coordinates);
  velmora::Atlas wide(image, 64, retriever, gl);
  ASSERT_EQ(wide.GetParts().size(), 2u);
  EXPECT_EQ(wide.GetParts()[0]->GetTextureRect(), (TextureRect{0, 1, 0.64f, 0}));
  EXPECT_EQ(wide.GetParts()[1]->GetTextureRect(), (TextureRect{0.64f, 1, 1, 0}));
  const auto uploads = gl->CallsOf("TexImage2D");
  EXPECT_EQ(uploads[0].args[3], 64);
  EXPECT_EQ(uploads[0].args[4], 50);
  EXPECT_EQ(uploads[1].args[3], 36);

  const MemoryImage tall(10, 130, Coordinates);
  velmora::Atlas column(tall, 64, retriever, gl);
  ASSERT_EQ(column.GetParts().size(), 3u);
  EXPECT_EQ(column.GetParts()[1]->GetTextureRect(), (TextureRect{0, 128.0f / 130, 1, 64.0f / 130}));
  EXPECT_EQ(column.GetParts()[2]->GetTextureRect(), (TextureRect{0, 1, 1, 128.0f / 130}));
}

TEST_F(AtlasTest, OnlyATileWhoseRowsLieBackToBackIsUploadedInPlace) {
  const MemoryImage square(64, 64, Coordinates);
  velmora::Atlas whole(square, 64, retriever, gl);
  ASSERT_EQ(whole.GetParts().size(), 1u);
  EXPECT_TRUE(logger->HasInformation("[TexturePart] Direct"));
  EXPECT_TRUE(logger->HasInformation(
      "[TexturePart] Creating a texture. Texture index: 1, width: 64, height: 64, x: 0, y: 0, "
      "stride: 256"));
  EXPECT_FALSE(logger->HasInformation("[TexturePart] Copying"));

  // A tile inside the rows is read from them in place: rows of the image's length, the tile's
  // offset skipped.
  logger->information.clear();
  gl->ClearCalls();
  velmora::Atlas tiles(MemoryImage(300, 2, Coordinates, 1208), 128, retriever, gl);
  EXPECT_TRUE(logger->HasInformation("[TexturePart] From the image's rows"));
  EXPECT_FALSE(logger->HasInformation("[TexturePart] Copying"));
  std::vector<std::vector<double>> unpacking;
  for (const auto& call : gl->CallsOf("PixelStorei")) {
    if (call.args[0] != GL_UNPACK_ALIGNMENT) unpacking.push_back(call.args);
  }
  // The third tile: 302 pixels a row, 256 skipped; each upload leaves the defaults behind.
  ASSERT_EQ(unpacking.size(), 18u);
  EXPECT_EQ(unpacking[12], (std::vector<double>{GL_UNPACK_ROW_LENGTH, 302}));
  EXPECT_EQ(unpacking[13], (std::vector<double>{GL_UNPACK_SKIP_PIXELS, 256}));
  EXPECT_EQ(unpacking[14], (std::vector<double>{GL_UNPACK_SKIP_ROWS, 0}));
  EXPECT_EQ(unpacking[15], (std::vector<double>{GL_UNPACK_ROW_LENGTH, 0}));

  // Rows that do not hold whole pixels are copied out, without their padding.
  logger->information.clear();
  velmora::Atlas copied(MemoryImage(3, 2, Coordinates, 13), 64, retriever, gl);
  EXPECT_TRUE(logger->HasInformation("[TexturePart] Copying"));
  const MemoryImage packed(3, 2, Coordinates);
  ASSERT_EQ(gl->uploads.back().size(), 24u);
  EXPECT_EQ(std::memcmp(gl->uploads.back().data(), packed.GetData(), 24), 0);
}

TEST_F(AtlasTest, ImagesTheTilesCannotReadAreRefused) {
  velmora::Atlas empty(MemoryImage(0, 5, Coordinates), 64, retriever, gl);
  EXPECT_TRUE(empty.GetParts().empty());
  EXPECT_FALSE(empty.IsComplete());
  EXPECT_TRUE(logger->HasCritical("[CreateAtlas] Image size is empty."));
  velmora::Atlas short_rows(MemoryImage(10, 2, Coordinates, 39), 64, retriever, gl);
  EXPECT_TRUE(short_rows.GetParts().empty());
  EXPECT_FALSE(short_rows.IsComplete());
  EXPECT_TRUE(
      logger->HasCritical("[CreateAtlas] Image stride 39 is below width x 4 (40): refused."));
  EXPECT_EQ(gl->Count("TexImage2D"), 0);
  EXPECT_TRUE(velmora::Atlas(MemoryImage(10, 2, Coordinates), 64, retriever, gl).IsComplete());
}

TEST_F(AtlasTest, TheManagersTilesFollowTheLargestTextureSize) {
  gl->integers[GL_MAX_TEXTURE_SIZE] = 256;
  auto handler = std::make_shared<velmora_test::NullEventsHandler>();
  velmora::OpenGLManager manager(std::make_shared<velmora::OpenGLEnvironment>(gl),
                                 std::make_shared<velmora::EventsCollector>(handler), gl);
  auto atlas = manager.CreateAtlas(MemoryImage(300, 129, Coordinates));
  ASSERT_EQ(atlas->GetParts().size(), 3u * 2u);
  gl->integers[GL_MAX_TEXTURE_SIZE] = 1024;
  EXPECT_EQ(manager.CreateAtlas(MemoryImage(300, 129, Coordinates))->GetParts().size(), 1u);
  // A picture that cannot be shown is not made.
  EXPECT_NE(manager.CreateAtlas(MemoryImage(300, 129, Coordinates, 1204)), nullptr);
  EXPECT_EQ(manager.CreateAtlas(MemoryImage(300, 129, Coordinates, 1199)), nullptr);
}

TEST_F(AtlasTest, DeleteKeepsThePixelsThatRecreateUploadsAgain) {
  const MemoryImage image(3, 2, Coordinates);
  velmora::Atlas atlas(image, 64, retriever, gl);
  const std::vector<unsigned char> uploaded = gl->uploads.back();
  // The texture as GL gives it back.
  gl->read_pixels = [&](int, int, int width, int height, void* pixels) {
    std::memcpy(pixels, uploaded.data(), static_cast<std::size_t>(width) * height * 4);
  };
  gl->ClearCalls();
  atlas.Delete();
  atlas.Delete();
  EXPECT_EQ(gl->Names(),
            (std::vector<std::string>{"GenFramebuffers", "BindFramebuffer", "FramebufferTexture2D",
                                      "CheckFramebufferStatus", "PixelStorei", "ReadPixels",
                                      "BindFramebuffer", "DeleteFramebuffers", "DeleteTextures"}));
  EXPECT_EQ(gl->CallsOf("FramebufferTexture2D")[0].args[3], 1);  // the tile's texture
  gl->uploads.clear();
  atlas.Recreate();
  ASSERT_EQ(gl->uploads.size(), 1u);
  EXPECT_EQ(gl->uploads[0], uploaded);
  // Made again, it is deleted again when it goes.
  gl->ClearCalls();
  atlas.GetParts()[0]->Delete();
  EXPECT_EQ(gl->Count("DeleteTextures"), 1);
}

TEST_F(AtlasTest, WithoutKeptPixelsRecreateSaysSo) {
  velmora::Atlas atlas(MemoryImage(3, 2, Coordinates), 64, retriever, gl);
  gl->uploads.clear();
  atlas.Recreate();
  EXPECT_TRUE(gl->uploads.empty());
  EXPECT_TRUE(logger->HasCritical(
      "[TexturePart] No pixels kept to restore the texture after the context was lost"));
}

TEST(ImagePart, ReverseSwapsRowsTopToBottom) {
  velmora::ImagePart single(1, 2, 2, 1, 8);
  ASSERT_TRUE(single.IsReady());
  std::memcpy(single.GetMutableData(), "abcdefgh", 8);
  single.Reverse();
  EXPECT_EQ(std::memcmp(single.GetData(), "abcdefgh", 8), 0);
  velmora::ImagePart three(0, 0, 1, 3, 4);
  std::memcpy(three.GetMutableData(), "111122223333", 12);
  three.Reverse();
  EXPECT_EQ(std::memcmp(three.GetData(), "333322221111", 12), 0);
  EXPECT_EQ(three.GetStride(), 4u);
}

TEST(PredefinedImagePart, RowsLieBackToBack) {
  const std::uint8_t pixels[15 * 15 * 4] = {};
  velmora::PredefinedImagePart part(3, 4, 15, 15, pixels);
  EXPECT_EQ(part.GetStride(), 60u);
  EXPECT_EQ(part.GetData(), pixels);
  EXPECT_EQ(part.GetX(), 3u);
  EXPECT_EQ(part.GetY(), 4u);
}

}  // namespace
