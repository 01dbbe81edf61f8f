#pragma once

#include <string>
#include <vector>

namespace velmora_test {

// The default editor fonts as Debian installs them (fonts-dejavu-core, fonts-droid-fallback;
// tools/deps installs both).
extern const char* const kDejaVuSans;
extern const char* const kDroidSansFallback;
// Noto's faces for the scripts that need shaping (fonts-noto-core).
extern const char* const kNotoSans;
extern const char* const kNotoSansArabic;
extern const char* const kNotoSansHebrew;
extern const char* const kNotoSansDevanagari;

// The bytes of a file; fails the calling test when the file cannot be read.
std::vector<char> ReadFontFile(const std::string& path);

}  // namespace velmora_test
