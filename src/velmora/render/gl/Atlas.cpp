#include "velmora/render/gl/Atlas.h"

#include <algorithm>
#include <new>
#include <string>

#include "velmora/Log.h"
#include "velmora/render/gl/TexturePart.h"

namespace velmora {

Atlas::Atlas(const IImage& image, std::uint32_t tile_limit,
             const std::shared_ptr<IOpenGLContextRetriever>& retriever,
             const std::shared_ptr<IOpenGL>& gl) {
  const Size size = image.GetSize();
  if (size.IsEmpty()) {
    LogCritical("[CreateAtlas] Image size is empty.");
    return;
  }
  const std::uint64_t total_width = size.GetWidth();
  const std::uint64_t total_height = size.GetHeight();
  const std::uint8_t* data = image.GetData();
  const std::uint32_t stride = image.GetStride();
  if (data == nullptr) {
    LogCritical("[CreateAtlas] Image has no pixels.");
    return;
  }
  // Rows shorter than the pixels they hold would make every tile read past them.
  if (stride < total_width * 4) {
    LogCritical("[CreateAtlas] Image stride " + std::to_string(stride) + " is below width x 4 (" +
                std::to_string(total_width * 4) + "): refused.");
    return;
  }
  if (tile_limit == 0) {
    LogCritical("[CreateAtlas] Tile size is 0.");
    return;
  }
  complete_ = true;
  for (std::uint64_t y_start = 0; y_start < total_height; y_start += tile_limit) {
    const std::uint64_t y_end = std::min<std::uint64_t>(y_start + tile_limit, total_height);
    for (std::uint64_t x_start = 0; x_start < total_width; x_start += tile_limit) {
      const std::uint64_t x_end = std::min<std::uint64_t>(x_start + tile_limit, total_width);
      const auto part_width = static_cast<std::uint32_t>(x_end - x_start);
      const auto part_height = static_cast<std::uint32_t>(y_end - y_start);
      const TextureRect rect{static_cast<float>(x_start) / static_cast<float>(total_width),
                             static_cast<float>(y_end) / static_cast<float>(total_height),
                             static_cast<float>(x_end) / static_cast<float>(total_width),
                             static_cast<float>(y_start) / static_cast<float>(total_height)};
      std::shared_ptr<ITexturePart> part(new (std::nothrow) TexturePart(
          data, static_cast<std::uint32_t>(x_start), static_cast<std::uint32_t>(y_start),
          part_width, part_height, stride, rect, retriever, gl));
      if (!part) {
        LogCritical("[Atlas] Texture part not created. x_start: " + std::to_string(x_start) +
                    ", y_start: " + std::to_string(y_start) + ", x_end: " + std::to_string(x_end) +
                    ", y_end: " + std::to_string(y_end) + ". Part width: " +
                    std::to_string(part_width) + ", part height: " + std::to_string(part_height) +
                    ". Total width: " + std::to_string(total_width) +
                    ", total height: " + std::to_string(total_height));
        complete_ = false;
        continue;
      }
      parts_.push_back(part);
    }
  }
}

void Atlas::Delete() {
  for (const auto& part : parts_) part->Delete();
}

void Atlas::Recreate() {
  for (const auto& part : parts_) part->Recreate();
}

const std::vector<std::shared_ptr<ITexturePart>>& Atlas::GetParts() const { return parts_; }

bool Atlas::IsComplete() const { return complete_; }

}  // namespace velmora
