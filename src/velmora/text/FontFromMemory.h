#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "velmora/text/Font.h"

namespace velmora {

// A font read from a private copy of a font file's bytes (face 0); FreeType reads the copy
// for the face's whole life.
class FontFromMemory : public Font {
 public:
  FontFromMemory(FreeTypeLibrary library, const void* bytes, std::size_t length);

  bool IsReady() const override;

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t length_ = 0;
};

}  // namespace velmora
