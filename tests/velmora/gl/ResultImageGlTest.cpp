#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/PngFiles.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/gl/EditorGlTest.h"
#include "velmora/gl/PngFile.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IShape.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/render/IRenderer.h"
#include "velmora/render/gl/BuiltInImages.h"
#include "velmora/MemoryImageWriter.h"

namespace {

using velmora::MemoryImageWriter;
using velmora::Point;
using velmora::Size;
using velmora_test::Coordinates;
using velmora_test::MemoryImage;

// A writer that notes where each part went before it is written.
class ResultPartsWriter : public velmora::IImageWriter {
 public:
  bool Begin(std::uint32_t format, std::uint32_t width, std::uint32_t height) override {
    return image.Begin(format, width, height);
  }
  void WritePart(const velmora::IImagePart* part) override {
    parts.push_back({part->GetX(), part->GetY(), part->GetWidth(), part->GetHeight()});
    image.WritePart(part);
  }

  struct Placed {
    std::uint32_t x, y, width, height;
    bool operator==(const Placed&) const = default;
  };
  MemoryImageWriter image;
  std::vector<Placed> parts;
};

std::vector<std::uint8_t> ResultBytes(const MemoryImageWriter& writer) {
  return std::vector<std::uint8_t>(writer.GetData(),
                                   writer.GetData() + writer.GetStride() * writer.GetHeight());
}

std::vector<std::uint8_t> ResultBytes(const MemoryImage& image) {
  const std::size_t row = image.GetSize().GetWidth() * 4;
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t y = 0; y < image.GetSize().GetHeight(); ++y) {
    const std::uint8_t* start = image.GetData() + y * image.GetStride();
    bytes.insert(bytes.end(), start, start + row);
  }
  return bytes;
}

std::uint8_t ResultAlphaAt(const MemoryImageWriter& writer, std::uint32_t x, std::uint32_t y) {
  return writer.GetData()[y * writer.GetStride() + x * 4 + 3];
}

class ResultImageGlTest : public velmora_test::EditorGlTest {
 protected:
  // Writes the editor's result through a writer; the editor's own answer.
  velmora::ResultCode Export(velmora::IEditor& editor, velmora::IImageWriter& writer, bool shadow) {
    return editor.WriteResultImage(&writer, shadow);
  }

  // A few shapes over the image, some across tile borders, one blur reading what lies below.
  void Annotate() {
    auto& factory = *Context().visuals_factory;
    auto& scene = *Context().scene;
    velmora::ShapeProperties red{4.0f, velmora::Color(0.9f, 0.1f, 0.1f, 1.0f), true};
    velmora::ShapeProperties blue{6.0f, velmora::Color(0.1f, 0.2f, 0.9f, 1.0f), false};
    auto rectangle = factory.CreateRectangle(red);
    velmora_test::DrawByDrag(*rectangle, Point{30, 30}, Point{140, 100});
    ASSERT_TRUE(scene.AddShape(rectangle));
    auto arrow = factory.CreateArrow(blue);
    velmora_test::DrawByDrag(*arrow, Point{30, 110}, Point{160, 40});
    ASSERT_TRUE(scene.AddShape(arrow));
    // The blur is limited to the image and dragged over part of it, across tile borders.
    auto blur = factory.CreateBlur(velmora::Rect(0, 0, 200, 150));
    velmora_test::DrawByDrag(*blur, Point{50, 40}, Point{120, 100});
    ASSERT_TRUE(scene.AddShape(blur));
    auto oval = factory.CreateOval(blue);
    velmora_test::DrawByDrag(*oval, Point{100, 50}, Point{160, 110});
    ASSERT_TRUE(scene.AddShape(oval));
  }
};

TEST_P(ResultImageGlTest, TheUntouchedImageComesBackPixelForPixel) {
  MemoryImage image(800, 600, Coordinates);
  auto editor = Create(image, Size(400, 300));
  ASSERT_NE(editor, nullptr);
  MemoryImageWriter writer;
  EXPECT_EQ(Export(*editor, writer, false), velmora::result::kDone);
  ASSERT_TRUE(writer.IsReady());
  EXPECT_EQ(writer.GetWidth(), 800u);
  EXPECT_EQ(writer.GetHeight(), 600u);
  EXPECT_TRUE(ResultBytes(writer) == ResultBytes(image));
}

TEST_P(ResultImageGlTest, ASmallWindowWritesTileByTileColumnByColumnAndMatchesOnePass) {
  // Fine detail, so that a blur changes every pixel it covers.
  MemoryImage image(200, 150, [](std::uint32_t x, std::uint32_t y) {
    return ((x / 2 + y / 2) % 2 == 0) ? 0xF0F0F0FFu : 0x202020FFu;
  });
  auto large = Create(image, Size(256, 256));
  ASSERT_NE(large, nullptr);
  Annotate();
  ResultPartsWriter one_pass;
  ASSERT_EQ(Export(*large, one_pass, false), velmora::result::kDone);
  // The shapes lie inside the image: the result has the image's size.
  const std::uint32_t width = one_pass.image.GetWidth();
  const std::uint32_t height = one_pass.image.GetHeight();
  ASSERT_EQ(width, 200u);
  ASSERT_EQ(height, 150u);
  EXPECT_EQ(one_pass.parts, (std::vector<ResultPartsWriter::Placed>{{0, 0, width, height}}));
  large.reset();

  auto small = Create(image, Size(64, 64));
  ASSERT_NE(small, nullptr);
  Annotate();
  ResultPartsWriter tiled;
  ASSERT_EQ(Export(*small, tiled, false), velmora::result::kDone);
  std::vector<ResultPartsWriter::Placed> expected;
  // Each tile of the window keeps a border of 20 pixels for what a blur reads beyond it.
  for (std::uint32_t x = 0; x < width; x += 24) {
    for (std::uint32_t y = 0; y < height; y += 24) {
      expected.push_back({x, y, std::min(24u, width - x), std::min(24u, height - y)});
    }
  }
  EXPECT_EQ(tiled.parts, expected);
  {
    // Kept for people to look at.
    const std::string folder = velmora_test::ArtifactsFolder();
    std::string error;
    const MemoryImage kept(tiled.image.GetWidth(), tiled.image.GetHeight(),
                           ResultBytes(tiled.image));
    if (!folder.empty()) velmora_test::WritePng(folder + "/result-tiled.png", kept, error);
  }
  ASSERT_EQ(tiled.image.GetWidth(), width);
  ASSERT_EQ(tiled.image.GetHeight(), height);
  // The shapes are in the picture, and the tiles give what one pass gives.
  EXPECT_FALSE(ResultBytes(one_pass.image) == ResultBytes(image));
  // The shapes changed the picture, and the tiles give exactly what one pass gives.
  // Only the anti-aliased fringe of an edge may round differently, the window's projection
  // being another: by one level at most, at a few pixels. The blur, across tile borders, is
  // the same.
  const auto tiled_bytes = ResultBytes(tiled.image);
  const auto one_pass_bytes = ResultBytes(one_pass.image);
  ASSERT_EQ(tiled_bytes.size(), one_pass_bytes.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < tiled_bytes.size(); ++i) {
    const int difference = std::abs(tiled_bytes[i] - one_pass_bytes[i]);
    EXPECT_LE(difference, 1) << "pixel " << (i / 4) % width << "," << (i / 4) / width;
    if (difference != 0) ++differing;
  }
  EXPECT_LE(differing, 20u);
}

TEST_P(ResultImageGlTest, TheSmallestShadowedImageIsFramedByTheCornerTables) {
  MemoryImage image(14, 14, Coordinates);
  auto editor = Create(image, Size(64, 64));
  ASSERT_NE(editor, nullptr);
  MemoryImageWriter writer;
  ASSERT_EQ(Export(*editor, writer, true), velmora::result::kDone);
  ASSERT_EQ(writer.GetWidth(), 30u);
  ASSERT_EQ(writer.GetHeight(), 30u);
  // Values of the top-left table seen through each corner's mirror.
  struct Case {
    std::uint32_t x, y;
    std::uint8_t alpha;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{4, 0, 1}, Case{13, 1, 7}, Case{14, 7, 82},
                        Case{7, 14, 82}, Case{20, 3, 16}, Case{6, 25, 12}, Case{17, 27, 13},
                        Case{29, 29, 0}, Case{15, 7, 82}, Case{29, 11, 2}}) {
    EXPECT_EQ(ResultAlphaAt(writer, c.x, c.y), c.alpha) << c.x << "," << c.y;
  }
  for (std::uint32_t y = 0; y < 30; ++y) {
    for (std::uint32_t x = 0; x < 30; ++x) {
      const std::uint8_t* pixel = writer.GetData() + y * writer.GetStride() + x * 4;
      if (x >= 8 && x < 22 && y >= 8 && y < 22) {
        const std::uint8_t* source = image.GetData() + (y - 8) * image.GetStride() + (x - 8) * 4;
        EXPECT_EQ(std::memcmp(pixel, source, 4), 0) << x << "," << y;
      } else {
        EXPECT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << "shadow is black at " << x << "," << y;
      }
    }
  }
}

TEST_P(ResultImageGlTest, ShadowStripsAreDarkestNextToTheImage) {
  // Wider and taller than the window: the strips come in pieces too.
  MemoryImage image(150, 90, Coordinates);
  auto editor = Create(image, Size(64, 64));
  ASSERT_NE(editor, nullptr);
  MemoryImageWriter writer;
  ASSERT_EQ(Export(*editor, writer, true), velmora::result::kDone);
  ASSERT_EQ(writer.GetWidth(), 166u);
  ASSERT_EQ(writer.GetHeight(), 106u);
  for (std::uint32_t depth = 0; depth < 8; ++depth) {
    // depth counts from the image outwards.
    const std::uint8_t near_row = velmora::kShadowTop1x8[(7 - depth) * 4 + 3];
    for (std::uint32_t x : {15u, 80u, 150u}) {
      EXPECT_EQ(ResultAlphaAt(writer, x, 7 - depth), near_row) << "top " << x << "," << depth;
      EXPECT_EQ(ResultAlphaAt(writer, x, 98 + depth), velmora::kShadowBottom1x8[depth * 4 + 3])
          << "bottom " << x << "," << depth;
    }
    for (std::uint32_t y : {15u, 60u, 90u}) {
      EXPECT_EQ(ResultAlphaAt(writer, 7 - depth, y), velmora::kShadowLeft8x1[(7 - depth) * 4 + 3])
          << "left " << y << "," << depth;
      EXPECT_EQ(ResultAlphaAt(writer, 158 + depth, y), velmora::kShadowRight8x1[depth * 4 + 3])
          << "right " << y << "," << depth;
    }
  }
  EXPECT_GT(ResultAlphaAt(writer, 80, 7), ResultAlphaAt(writer, 80, 0));
  EXPECT_GT(ResultAlphaAt(writer, 80, 98), ResultAlphaAt(writer, 80, 105));
  EXPECT_GT(ResultAlphaAt(writer, 7, 50), ResultAlphaAt(writer, 0, 50));
  EXPECT_GT(ResultAlphaAt(writer, 158, 50), ResultAlphaAt(writer, 165, 50));
}

TEST_P(ResultImageGlTest, AnImageTooSmallForAShadowIsSavedWithoutOne) {
  MemoryImage image(13, 100, Coordinates);
  auto editor = Create(image, Size(64, 64));
  ASSERT_NE(editor, nullptr);
  MemoryImageWriter writer;
  EXPECT_EQ(Export(*editor, writer, true), velmora::result::kLimited);
  EXPECT_EQ(writer.GetWidth(), 13u);
  EXPECT_EQ(writer.GetHeight(), 100u);
  EXPECT_TRUE(ResultBytes(writer) == ResultBytes(image));
  EXPECT_TRUE(
      logger->HasInformation("[OpenGLRenderer::SaveImage] The image is too small for shadow"));
}

TEST_P(ResultImageGlTest, AWriterThatRefusesToBeginGivesAFailure) {
  MemoryImage image(20, 20, Coordinates);
  auto editor = Create(image, Size(64, 64));
  ASSERT_NE(editor, nullptr);
  struct Refusing : velmora::IImageWriter {
    bool Begin(std::uint32_t, std::uint32_t, std::uint32_t) override { return false; }
    void WritePart(const velmora::IImagePart*) override { ++parts; }
    int parts = 0;
  } refusing;
  EXPECT_EQ(Export(*editor, refusing, false), velmora::result::kExpired);
  EXPECT_EQ(refusing.parts, 0);
  EXPECT_TRUE(logger->HasInformation("[OpenGLRenderer::SaveImage] Image writer is not ready"));
  EXPECT_EQ(editor->WriteResultImage(nullptr, false), velmora::result::kBadArgument);
}

TEST_P(ResultImageGlTest, AnExportThatCannotBeDrawnNeverBeginsTheWriter) {
  // A window of no size leaves the duplication layer, in which the tiles are drawn, without
  // one: the writer is not begun, so that it holds no transparent image a host could save.
  MemoryImage image(20, 20, Coordinates);
  auto editor = Create(image, Size(64, 64));
  ASSERT_NE(editor, nullptr);
  editor->ResizeWindow(Size(0, 0));
  struct Counting : velmora::IImageWriter {
    bool Begin(std::uint32_t, std::uint32_t, std::uint32_t) override {
      ++begun;
      return true;
    }
    void WritePart(const velmora::IImagePart*) override { ++parts; }
    int begun = 0;
    int parts = 0;
  } counting;
  EXPECT_TRUE(velmora::result::IsFailure(Export(*editor, counting, false)));
  EXPECT_EQ(counting.begun, 0);
  EXPECT_EQ(counting.parts, 0);
}

VELMORA_ON_BOTH_CONTEXTS(ResultImageGlTest);

}  // namespace
