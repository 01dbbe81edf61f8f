#include "velmora/doubles/PngFiles.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace velmora_test {

std::unique_ptr<MemoryImage> ReadPng(const std::string& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return {};
  }
  return std::make_unique<MemoryImage>(image.width, image.height, std::move(bytes));
}

bool WritePng(const std::string& path, const velmora::IImage& source, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = source.GetSize().GetWidth();
  image.height = source.GetSize().GetHeight();
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, source.GetData(),
                              static_cast<png_int_32>(source.GetStride()), nullptr) == 0) {
    error = image.message;
    return false;
  }
  return true;
}

}  // namespace velmora_test
