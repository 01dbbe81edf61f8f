#include "velmora/gl/PngFile.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace velmora_test {

bool WritePng(const std::string& path, const Pixels& pixels) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // GL reads rows from the bottom; a PNG starts at the top.
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
        pixels.rgba.data() + static_cast<std::size_t>(pixels.height - 1 - y) * pixels.width * 4);
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

std::string ArtifactsFolder() {
#ifdef TAVRILEN_TEST_ARTIFACTS
  std::error_code error;
  std::filesystem::create_directories(TAVRILEN_TEST_ARTIFACTS, error);
  return error ? std::string() : std::string(TAVRILEN_TEST_ARTIFACTS);
#else
  return {};
#endif
}

}  // namespace velmora_test
