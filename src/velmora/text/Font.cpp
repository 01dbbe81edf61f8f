/*
 * Wraps one FreeType face and answers glyph and line metric queries at a requested pixel size. The
 * size is state of the face itself, so each query first calls ResetFontSize and may leave the face
 * at another size. A face must be set through SetFace before any query, and none may follow
 * Release.
 */
#include "velmora/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <new>
#include <string>

#include "velmora/Log.h"
#include "velmora/text/Glyph.h"

namespace velmora {

void Font::SetFace(FreeTypeLibrary library, FreeTypeFace face) {
  library_ = library;
  face_ = face;
}

bool Font::IsReady() const {
  if (face_ == nullptr) {
    LogCritical("[Font] Font face is not loaded");
    return false;
  }
  if (library_ == nullptr) {
    LogCritical("[Font] Library is not passed");
    return false;
  }
  return true;
}

void Font::ResetFontSize(std::uint32_t font_size) {
  // The chain's shaper sizes the same face: the face's own size decides.
  if (font_size == font_size_ && face_->size != nullptr && face_->size->metrics.y_ppem == font_size) {
    return;
  }
  // A width of 0 tells FreeType to use the height for both.
  if (FT_Set_Pixel_Sizes(face_, 0, font_size) != 0) {
    LogCritical("[Font::ResetFontSize] Can't set the new font size: " + std::to_string(font_size));
    return;
  }
  font_size_ = font_size;
}

bool Font::HasGlyph(std::uint32_t font_size, std::uint32_t code) {
  ResetFontSize(font_size);
  // FreeType returns index 0 for a character the face lacks.
  return FT_Get_Char_Index(face_, code) != 0;
}

std::shared_ptr<IGlyph> Font::CreateGlyph(std::uint32_t font_size, std::uint32_t code,
                                          float outline_width) {
  ResetFontSize(font_size);
  return std::shared_ptr<IGlyph>(new (std::nothrow)
                                     Glyph(library_, face_, font_size, code, outline_width));
}

std::shared_ptr<IGlyph> Font::CreateGlyphByIndex(std::uint32_t font_size, std::uint32_t code,
                                                 std::uint32_t glyph_index, float outline_width) {
  ResetFontSize(font_size);
  return std::shared_ptr<IGlyph>(
      new (std::nothrow) Glyph(library_, face_, font_size, code, outline_width, glyph_index));
}

FreeTypeFace Font::GetFace() const { return face_; }

// Clearing the pointer makes a second call harmless and turns IsReady false.
void Font::Release() {
  if (face_ == nullptr) return;
  FT_Done_Face(face_);
  face_ = nullptr;
}

std::int32_t Font::GetLineHeight(std::uint32_t font_size) {
  ResetFontSize(font_size);
  // FreeType metrics are in 1/64 pixel: 1216 >> 6 gives 19.
  return static_cast<std::int32_t>(face_->size->metrics.height >> 6);
}

std::int32_t Font::GetAscender(std::uint32_t font_size) {
  ResetFontSize(font_size);
  return static_cast<std::int32_t>(face_->size->metrics.ascender >> 6);
}

std::int32_t Font::GetDescender(std::uint32_t font_size) {
  ResetFontSize(font_size);
  // The descender is normally negative, below the baseline; callers get its depth as a positive
  // number, so -320 becomes 5.
  return std::abs(static_cast<std::int32_t>(face_->size->metrics.descender >> 6));
}

}  // namespace velmora
