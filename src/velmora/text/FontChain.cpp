/*
 * Holds a FreeType library and an ordered list of fonts, and answers glyph, shaping and metric
 * requests from them. A single character goes to the first font that has it, whereas a shaped
 * glyph names its font by position in fonts_. The shaper is built from the fonts' faces when a
 * line is first shaped and dropped whenever a font is added. Metrics are the largest over the
 * fonts, with a floor derived from the font size.
 */
#include "velmora/text/FontChain.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <new>
#include <string>

#include "velmora/Log.h"
#include "velmora/text/FontFromFile.h"
#include "velmora/text/FontFromMemory.h"

namespace velmora {

namespace {
// A broken face can report a negative metric; read as unsigned it would make a text billions
// of pixels high, so it counts as 0 and the floor value wins.
std::uint32_t FontChainMetric(std::int32_t value) {
  return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}
}  // namespace

FontChain::FontChain() {
  const FT_Error error = FT_Init_FreeType(&library_);
  if (error != 0) {
    LogCritical("[FontEngine] Error when initializing FreeType library. Error code: " +
                std::to_string(error));
    return;
  }
  LogInformation("[FontEngine] FreeType initialized");
  initialized_ = true;
}

FontChain::~FontChain() {
  // Teardown runs from user to owner: the shaper holds the faces, and the faces belong to the
  // library. FT_Done_FreeType destroys the faces still open, so the fonts must let go of theirs
  // before it.
  shaper_.reset();
  if (!initialized_) return;
  for (const auto& font : fonts_) font->Release();
  LogInformation("[FontEngine] Uninitializing FreeType");
  FT_Done_FreeType(library_);
  initialized_ = false;
}

bool FontChain::IsReady() const {
  if (!initialized_) {
    LogCritical("[FontChain] FreeType library is not loaded");
    return false;
  }
  if (fonts_.empty()) {
    LogCritical("[FontChain] fonts_ vector is empty");
    return false;
  }
  return true;
}

bool FontChain::AddFontFromFile(const char* path) {
  // A failed allocation gives a null pointer here, which AddFont refuses like an unloaded font.
  return AddFont(std::shared_ptr<IFont>(new (std::nothrow) FontFromFile(library_, path)));
}

bool FontChain::AddFontFromMemory(const void* bytes, std::size_t length) {
  return AddFont(
      std::shared_ptr<IFont>(new (std::nothrow) FontFromMemory(library_, bytes, length)));
}

bool FontChain::AddFont(const std::shared_ptr<IFont>& font) {
  if (!initialized_) {
    LogCritical("[FontChain::AddFont] Library is not loaded");
    return false;
  }
  if (!font || !font->IsReady()) {
    LogCritical("[FontChain::AddFont] the font is nullptr or not ready");
    return false;
  }
  fonts_.push_back(font);
  // The shaper knows just the faces it was built with, so the next Shape call has to build a new
  // one that includes this font.
  shaper_.reset();
  return true;
}

std::shared_ptr<IGlyph> FontChain::GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                            float outline_width) {
  if (fonts_.empty()) {
    LogCritical("[FontChain] fonts_ array is empty");
    return {};
  }
  // When no font has the character, the last one added makes the glyph, which normally yields that
  // font's missing-glyph shape.
  IFont* picked = fonts_.back().get();
  for (const auto& font : fonts_) {
    if (font->HasGlyph(font_size, code)) {
      picked = font.get();
      break;
    }
  }
  return picked->CreateGlyph(font_size, code, outline_width);
}

bool FontChain::Shape(const std::uint32_t* text, std::size_t length, std::uint32_t font_size,
                      ShapedLine& line) {
  if (!initialized_ || fonts_.empty()) return false;
  if (!shaper_) {
    std::vector<FreeTypeFace> faces;
    // The faces are listed in the order of fonts_, the same positions by which GetShapedGlyph
    // looks up a font.
    for (const auto& font : fonts_) faces.push_back(font->GetFace());
    shaper_.reset(new (std::nothrow) TextShaper(faces));
  }
  // A shaper that is not ready is kept, so later calls fail here without rebuilding it until a
  // font is added.
  if (!shaper_ || !shaper_->IsReady()) return false;
  line = shaper_->Shape(text, length, font_size);
  return true;
}

std::shared_ptr<IGlyph> FontChain::GetShapedGlyph(std::uint32_t font_size,
                                                  const ShapedGlyph& glyph, std::uint32_t code,
                                                  float outline_width) {
  if (glyph.face >= fonts_.size()) return {};
  return fonts_[glyph.face]->CreateGlyphByIndex(font_size, code, glyph.glyph_index,
                                                outline_width);
}

std::uint32_t FontChain::GetLineHeight(std::uint32_t font_size) {
  // The font size is the least line height: at size 16, fonts reporting 19 and -3 give 19, and -3
  // alone gives 16.
  std::uint32_t result = font_size;
  for (const auto& font : fonts_) {
    const std::uint32_t value = FontChainMetric(font->GetLineHeight(font_size));
    if (value > result) result = value;
  }
  return result;
}

std::uint32_t FontChain::GetAscender(std::uint32_t font_size) {
  // Integer division rounds the floor down: size 16 gives 10 here and 5 in GetDescender, together
  // 15.
  std::uint32_t result = (2 * font_size) / 3;
  for (const auto& font : fonts_) {
    const std::uint32_t value = FontChainMetric(font->GetAscender(font_size));
    if (value > result) result = value;
  }
  return result;
}

std::uint32_t FontChain::GetDescender(std::uint32_t font_size) {
  std::uint32_t result = font_size / 3;
  for (const auto& font : fonts_) {
    const std::uint32_t value = FontChainMetric(font->GetDescender(font_size));
    if (value > result) result = value;
  }
  return result;
}

}  // namespace velmora
