#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/render/gl/ImagePart.h"
#include "velmora/MemoryImageWriter.h"

namespace {

using velmora::ImagePart;
using velmora::MemoryImageWriter;

// A part whose every byte says where it came from: 10 x (row + 1) + byte index in the row.
ImagePart NumberedPart(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                       std::uint32_t height) {
  ImagePart part(x, y, width, height, width * 4);
  for (std::uint32_t row = 0; row < height; ++row) {
    for (std::uint32_t byte = 0; byte < width * 4; ++byte) {
      part.GetMutableData()[row * width * 4 + byte] =
          static_cast<std::uint8_t>(10 * (row + 1) + byte);
    }
  }
  return part;
}

std::vector<std::uint8_t> Bytes(const MemoryImageWriter& writer) {
  const std::uint8_t* data = writer.GetData();
  return std::vector<std::uint8_t>(data,
                                   data + std::size_t{writer.GetStride()} * writer.GetHeight());
}

bool AnyCriticalStartsWith(const velmora_test::RecordingLogger& logger, const std::string& text) {
  for (const auto& line : logger.critical) {
    if (line.rfind(text, 0) == 0) return true;
  }
  return false;
}

class MemoryImageWriterTest : public testing::Test {
 protected:
  velmora_test::ScopedLogger logger;
  MemoryImageWriter writer;
};

TEST_F(MemoryImageWriterTest, BeginMakesATransparentBlackBufferOfPackedRows) {
  ASSERT_TRUE(writer.Begin(0, 3, 2));
  EXPECT_TRUE(writer.IsReady());
  EXPECT_EQ(writer.GetWidth(), 3u);
  EXPECT_EQ(writer.GetHeight(), 2u);
  EXPECT_EQ(writer.GetStride(), 12u);
  EXPECT_EQ(Bytes(writer), std::vector<std::uint8_t>(24, 0));
}

TEST_F(MemoryImageWriterTest, AnUnknownFormatIsRefusedAndLeavesNoSize) {
  ASSERT_TRUE(writer.Begin(0, 3, 2));
  EXPECT_FALSE(writer.Begin(1, 10, 10));
  EXPECT_TRUE(logger->HasCritical("[MemoryImageWriter::Impl] Unknown image format"));
  EXPECT_FALSE(writer.IsReady());
  EXPECT_EQ(writer.GetWidth(), 0u);
  EXPECT_EQ(writer.GetHeight(), 0u);
  EXPECT_EQ(writer.GetStride(), 0u);
}

TEST_F(MemoryImageWriterTest, SizesItCannotHoldAreRefusedBeforeAnyMemoryIsTouched) {
  // Each would wrap round a 32-bit length into a small buffer and be written far past it.
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
  };
  for (const Case& size :
       {Case{0x40000000u, 4u}, Case{0xFFFFFFFFu, 0xFFFFFFFFu}, Case{0x3FFFFFFFu, 0xFFFFFFFFu}}) {
    MemoryImageWriter large;
    EXPECT_FALSE(large.Begin(0, size.width, size.height)) << size.width << " x " << size.height;
    EXPECT_FALSE(large.IsReady());
    EXPECT_EQ(large.GetStride(), 0u);
  }
  EXPECT_EQ(logger->critical.size(), 3u);
}

TEST_F(MemoryImageWriterTest, APartAsLargeAsTheImageFillsItFromTheTop) {
  ASSERT_TRUE(writer.Begin(0, 3, 2));
  const ImagePart part = NumberedPart(0, 0, 3, 2);
  writer.WritePart(&part);
  EXPECT_EQ(std::memcmp(writer.GetData(), part.GetData(), 24), 0);
  EXPECT_TRUE(logger->critical.empty());
}

TEST_F(MemoryImageWriterTest, PartsLandAtTheirPlace) {
  ASSERT_TRUE(writer.Begin(0, 4, 3));
  const ImagePart part = NumberedPart(1, 1, 2, 2);
  writer.WritePart(&part);
  const auto bytes = Bytes(writer);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      const std::uint8_t expected = inside ? static_cast<std::uint8_t>(10 * y + (x - 1) * 4) : 0;
      EXPECT_EQ(bytes[y * 16 + x * 4], expected) << x << "," << y;
    }
  }
}

TEST_F(MemoryImageWriterTest, EachRowIsClippedToTheImageAndRowsBelowItAreRefused) {
  // A 2 x 2 part at (2, 1) of a 3 x 2 image: its first row has one pixel inside, its second
  // row lies below the image. Nothing may spill onto another row or past the buffer.
  ASSERT_TRUE(writer.Begin(0, 3, 2));
  const ImagePart part = NumberedPart(2, 1, 2, 2);
  writer.WritePart(&part);
  auto bytes = Bytes(writer);
  std::vector<std::uint8_t> expected(24, 0);
  for (int i = 0; i < 4; ++i) expected[20 + i] = static_cast<std::uint8_t>(10 + i);
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(logger->HasCritical(
      "[MemoryImageWriter::Impl] Attempt to write outside the array bounds. Total image width: 3, "
      "height: 2, stride: 12. Image part column: 2, row: 1, stride: 8, height index: 1Buffer "
      "length: 24, start_index: 32, end index: 39, bytes in image part line 8"));
}

TEST_F(MemoryImageWriterTest, APartRightOfTheImageWritesNothing) {
  ASSERT_TRUE(writer.Begin(0, 3, 2));
  const ImagePart part = NumberedPart(3, 0, 1, 2);
  writer.WritePart(&part);
  EXPECT_EQ(Bytes(writer), std::vector<std::uint8_t>(24, 0));
  EXPECT_EQ(logger->critical.size(), 2u);
}

TEST_F(MemoryImageWriterTest, APartWhoseRowsAreShorterThanItsPixelsIsRefused) {
  ASSERT_TRUE(writer.Begin(0, 3, 2));
  ImagePart part(0, 0, 3, 2, 8);
  std::memset(part.GetMutableData(), 7, 16);
  writer.WritePart(&part);
  EXPECT_EQ(Bytes(writer), std::vector<std::uint8_t>(24, 0));
  EXPECT_TRUE(AnyCriticalStartsWith(*logger, "[MemoryImageWriter::Impl] Image part of width 3"));
}

TEST_F(MemoryImageWriterTest, WritingWithoutABufferOrWithoutAPartIsLogged) {
  const ImagePart part = NumberedPart(0, 0, 1, 1);
  writer.WritePart(&part);
  EXPECT_TRUE(logger->HasCritical("[MemoryImageWriter::Impl] Attempt to write into nullptr"));
  ASSERT_TRUE(writer.Begin(0, 1, 1));
  writer.WritePart(nullptr);
  EXPECT_TRUE(logger->HasCritical("[MemoryImageWriter::Impl] image_part "));
}

TEST_F(MemoryImageWriterTest, ASecondBeginReplacesTheImage) {
  ASSERT_TRUE(writer.Begin(0, 1, 1));
  const ImagePart part = NumberedPart(0, 0, 1, 1);
  writer.WritePart(&part);
  ASSERT_TRUE(writer.Begin(0, 2, 1));
  EXPECT_EQ(Bytes(writer), std::vector<std::uint8_t>(8, 0));
}

}  // namespace
