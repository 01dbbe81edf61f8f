#include "velmora/MemoryImageWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "velmora/Log.h"

namespace velmora {

namespace {

struct FreeBuffer {
  void operator()(std::uint8_t* buffer) const { std::free(buffer); }
};

}  // namespace

class MemoryImageWriter::Impl {
 public:
  bool Begin(std::uint32_t format, std::uint32_t width, std::uint32_t height);
  void WritePart(const IImagePart* part);

  bool valid = false;
  std::uint32_t format = 0;
  std::uint32_t bytes_in_sample = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  std::unique_ptr<std::uint8_t[], FreeBuffer> buffer;
  std::uint64_t length = 0;

 private:
  void Forget();
  void LogRowOutside(const IImagePart& part, std::uint32_t row, std::uint64_t start,
                     std::uint64_t end, std::uint64_t line_bytes) const;
};

void MemoryImageWriter::Impl::Forget() {
  valid = false;
  bytes_in_sample = 0;
  width = 0;
  height = 0;
  stride = 0;
}

bool MemoryImageWriter::Impl::Begin(std::uint32_t new_format, std::uint32_t new_width,
                                    std::uint32_t new_height) {
  if (new_format != 0) {
    LogCritical("[MemoryImageWriter::Impl] Unknown image format");
    Forget();
    return false;
  }
  format = new_format;
  // In 64 bits: a large image must be refused here, not wrap round into a small buffer.
  const std::uint64_t new_stride = std::uint64_t{new_width} * 4;
  const std::uint64_t new_length = new_stride * new_height;
  if (new_stride > std::numeric_limits<std::uint32_t>::max() ||
      new_length > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    LogCritical("[MemoryImageWriter::Impl] Image of " + std::to_string(new_width) + " x " +
                std::to_string(new_height) + " pixels is too large to hold");
    Forget();
    return false;
  }
  // calloc: the pages of a large image are zero without being touched here.
  std::unique_ptr<std::uint8_t[], FreeBuffer> new_buffer(static_cast<std::uint8_t*>(
      std::calloc(std::max<std::size_t>(static_cast<std::size_t>(new_length), 1), 1)));
  if (!new_buffer) {
    LogCritical("[MemoryImageWriter::Impl] Can't allocate " + std::to_string(new_length) +
                " bytes for the image");
    Forget();
    return false;
  }
  buffer = std::move(new_buffer);
  bytes_in_sample = 4;
  width = new_width;
  height = new_height;
  stride = static_cast<std::uint32_t>(new_stride);
  length = new_length;
  valid = true;
  return true;
}

void MemoryImageWriter::Impl::LogRowOutside(const IImagePart& part, std::uint32_t row,
                                            std::uint64_t start, std::uint64_t end,
                                            std::uint64_t line_bytes) const {
  LogCritical(
      "[MemoryImageWriter::Impl] Attempt to write outside the array bounds. Total image width: " +
      std::to_string(width) + ", height: " + std::to_string(height) + ", stride: " +
      std::to_string(stride) + ". Image part column: " + std::to_string(part.GetX()) +
      ", row: " + std::to_string(part.GetY()) + ", stride: " + std::to_string(part.GetStride()) +
      ", height index: " + std::to_string(row) + "Buffer length: " + std::to_string(length) +
      ", start_index: " + std::to_string(start) + ", end index: " + std::to_string(end) +
      ", bytes in image part line " + std::to_string(line_bytes));
}

void MemoryImageWriter::Impl::WritePart(const IImagePart* part) {
  if (part == nullptr) {
    LogCritical("[MemoryImageWriter::Impl] image_part ");
    return;
  }
  if (!buffer) {
    LogCritical("[MemoryImageWriter::Impl] Attempt to write into nullptr");
    return;
  }
  if (bytes_in_sample == 0) {
    LogCritical("[MemoryImageWriter::Impl] bytes_in_sample_ somehow is 0");
    return;
  }
  const std::uint64_t line_bytes = std::uint64_t{part->GetWidth()} * bytes_in_sample;
  if (part->GetHeight() == 0 || line_bytes == 0) return;
  const std::uint8_t* data = part->GetData();
  // The part's own rows must hold its pixels, or each row would be read past its end.
  if (data == nullptr || part->GetStride() < line_bytes) {
    LogCritical("[MemoryImageWriter::Impl] Image part of width " +
                std::to_string(part->GetWidth()) + " has stride " +
                std::to_string(part->GetStride()) + " or no pixels: refused");
    return;
  }
  // Each row is clipped to the image on its own: pixels right of the image are dropped rather
  // than spilt onto the next row, and rows below it are refused.
  const std::uint64_t x = part->GetX();
  const std::uint64_t copied_bytes =
      x < width ? std::min<std::uint64_t>(line_bytes, (width - x) * bytes_in_sample) : 0;
  for (std::uint32_t i = 0; i < part->GetHeight(); ++i) {
    const std::uint64_t y = std::uint64_t{part->GetY()} + i;
    const std::uint64_t start = y * stride + x * bytes_in_sample;
    const std::uint64_t end = start + line_bytes - 1;
    if (y >= height || copied_bytes == 0) {
      LogRowOutside(*part, i, start, end, line_bytes);
      continue;
    }
    if (copied_bytes < line_bytes) LogRowOutside(*part, i, start, end, line_bytes);
    std::memcpy(buffer.get() + start, data + std::uint64_t{i} * part->GetStride(), copied_bytes);
  }
}

MemoryImageWriter::MemoryImageWriter() : impl_(new (std::nothrow) Impl()) {}

MemoryImageWriter::~MemoryImageWriter() = default;

bool MemoryImageWriter::Begin(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
  return impl_ && impl_->Begin(format, width, height);
}

void MemoryImageWriter::WritePart(const IImagePart* part) {
  if (impl_) impl_->WritePart(part);
}

bool MemoryImageWriter::IsReady() const { return impl_ && impl_->valid; }

std::uint32_t MemoryImageWriter::GetWidth() const { return impl_ ? impl_->width : 0; }

std::uint32_t MemoryImageWriter::GetHeight() const { return impl_ ? impl_->height : 0; }

std::uint32_t MemoryImageWriter::GetStride() const { return impl_ ? impl_->stride : 0; }

const std::uint8_t* MemoryImageWriter::GetData() const {
  return impl_ ? impl_->buffer.get() : nullptr;
}

}  // namespace velmora
