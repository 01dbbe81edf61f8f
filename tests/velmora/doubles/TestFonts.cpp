/*
 * Holds the fixed paths of the fonts that tests load and reads a font file whole into memory.
 */
#include "velmora/doubles/TestFonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace velmora_test {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDroidSansFallback = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const char* const kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* const kNotoSansArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* const kNotoSansHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
const char* const kNotoSansDevanagari =
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

std::vector<char> ReadFontFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // EXPECT only records the failure and goes on, so a file that cannot be opened still returns an
  // empty vector. ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(file.good()) << path << " is missing: run tools/deps";
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace velmora_test
