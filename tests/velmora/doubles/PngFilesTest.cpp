#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/PngFiles.h"

using velmora_test::MemoryImage;

TEST(PngFiles, AnImageWrittenAndReadBackHasTheSamePixels) {
  // Padded rows and a half-transparent column: the file keeps exactly the pixels.
  const MemoryImage written(
      5, 3,
      [](std::uint32_t x, std::uint32_t y) {
        return (velmora_test::Coordinates(x, y) & 0xFFFFFF00u) | (x == 2 ? 0x80u : 0xFFu);
      },
      28);
  const std::string path = testing::TempDir() + "png_files_test.png";
  std::string error;
  ASSERT_TRUE(velmora_test::WritePng(path, written, error)) << error;

  const auto read = velmora_test::ReadPng(path, error);
  ASSERT_TRUE(read) << error;
  ASSERT_EQ(read->GetSize(), written.GetSize());
  for (std::uint32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(std::memcmp(read->GetData() + y * read->GetStride(),
                          written.GetData() + y * written.GetStride(), 5 * 4),
              0)
        << "row " << y;
  }
}

TEST(PngFiles, AMissingOrBrokenFileIsReportedWithAReason) {
  std::string error;
  EXPECT_FALSE(velmora_test::ReadPng(testing::TempDir() + "no such file.png", error));
  EXPECT_FALSE(error.empty());

  const MemoryImage image(1, 1, velmora_test::Coordinates);
  error.clear();
  EXPECT_FALSE(velmora_test::WritePng("/nonexistent-folder/x.png", image, error));
  EXPECT_FALSE(error.empty());
}
