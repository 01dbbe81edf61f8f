#pragma once

#include <cstdint>
#include <memory>

#include "velmora/IImageWriter.h"

namespace velmora {

// The result image in memory, for the host: format 0 only (8-bit RGBA, rows from the top,
// packed). Begin makes a transparent black buffer of the size, replacing any earlier one; each
// part is copied in row by row, and only its pixels inside the image land. The host checks
// IsReady, then reads the buffer through the getters.
class MemoryImageWriter : public IImageWriter {
 public:
  MemoryImageWriter();
  ~MemoryImageWriter() override;
  MemoryImageWriter(const MemoryImageWriter&) = delete;
  MemoryImageWriter& operator=(const MemoryImageWriter&) = delete;

  // False for another format, for a size whose buffer this process cannot address or whose
  // rows are longer than a 32-bit stride, and when the memory could not be had.
  bool Begin(std::uint32_t format, std::uint32_t width, std::uint32_t height) override;
  void WritePart(const IImagePart* part) override;

  bool IsReady() const;
  std::uint32_t GetWidth() const;
  std::uint32_t GetHeight() const;
  std::uint32_t GetStride() const;
  const std::uint8_t* GetData() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
