/*
 * Copies a font file's bytes and opens the first face from the copy, which FreeType goes on
 * reading without making its own. The copy must therefore be filled before the face is opened and
 * outlast its use.
 */
#include "velmora/text/FontFromMemory.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <new>
#include <string>

#include "velmora/Log.h"

namespace velmora {

// Without bytes the length counts as 0, which FreeType refuses as no font.
FontFromMemory::FontFromMemory(FreeTypeLibrary library, const void* bytes, std::size_t length)
    : buffer_(new (std::nothrow) std::uint8_t[bytes != nullptr ? length : 0]),
      length_(bytes != nullptr ? length : 0) {
  // A zero-length allocation is still non-null, so a null buffer means that memory ran out.
  if (!buffer_) return;
  if (length_ != 0) std::memcpy(buffer_.get(), bytes, length_);
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Memory_Face(library, buffer_.get(),
                                            static_cast<FT_Long>(length_), 0, &face);
  if (error != 0) {
    LogCritical("[FontFromMemory] Can't load font. Error code: " + std::to_string(error));
    return;
  }
  SetFace(library, face);
}

bool FontFromMemory::IsReady() const {
  if (!buffer_) {
    LogCritical("[FontFromMemory] buffer_ is nullptr");
    return false;
  }
  return Font::IsReady();
}

}  // namespace velmora
