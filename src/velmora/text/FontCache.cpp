/*
 * Serves glyphs from a least-recently-used cache in front of a font chain, and passes shaping and
 * line metrics straight on to that chain. The list recency_ holds the entries in order of use and
 * glyphs_ maps a key to its place in the list, so the two must change together. A miss asks the
 * chain, then Keep records the result and lets Evict trim the far end. Both lookups empty the
 * cache first when the font size differs from the last one.
 */
#include "velmora/text/FontCache.h"

#include "velmora/Log.h"
#include "velmora/text/IGlyph.h"

namespace velmora {

namespace {
// What an entry costs beyond its glyph: list node, map node and bucket.
constexpr std::size_t kFontCacheEntryBytes = 64;
}  // namespace

FontCache::FontCache(const std::shared_ptr<IFontChain>& font_chain, std::size_t byte_budget)
    : font_chain_(font_chain), byte_budget_(byte_budget) {
  glyphs_.max_load_factor(1.0f);
}

bool FontCache::IsReady() const {
  if (!font_chain_ || !font_chain_->IsReady()) {
    LogCritical("[FontCache] font_chain_ is nullptr or not ready");
    return false;
  }
  return true;
}

void FontCache::Keep(std::uint64_t key, const std::shared_ptr<IGlyph>& glyph) {
  // A null glyph is kept too, at 64 bytes, so a glyph the chain could not make is not asked for
  // again until its entry is dropped.
  const std::size_t bytes = kFontCacheEntryBytes + (glyph ? glyph->GetMemorySize() : 0);
  recency_.push_front(Entry{key, glyph, bytes});
  // Both callers have just missed on this key, so emplace meets no duplicate.
  glyphs_.emplace(key, recency_.begin());
  byte_size_ += bytes;
  Evict();
}

std::shared_ptr<IGlyph> FontCache::GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                            float outline_width) {
  if (font_size != font_size_) {
    Clear();
    font_size_ = font_size;
  }
  if (const auto found = glyphs_.find(code); found != glyphs_.end()) {
    // Splicing relinks the node without copying it, so the iterators stored in glyphs_ stay valid.
    recency_.splice(recency_.begin(), recency_, found->second);
    return found->second->glyph;
  }
  std::shared_ptr<IGlyph> glyph;
  if (font_chain_) glyph = font_chain_->GetGlyph(font_size, code, outline_width);
  Keep(code, glyph);
  return glyph;
}

bool FontCache::Shape(const std::uint32_t* text, std::size_t length, std::uint32_t font_size,
                      ShapedLine& line) {
  return font_chain_ && font_chain_->Shape(text, length, font_size, line);
}

std::shared_ptr<IGlyph> FontCache::GetShapedGlyph(std::uint32_t font_size,
                                                  const ShapedGlyph& glyph, std::uint32_t code,
                                                  float outline_width) {
  // The 1 added to the face keeps shaped keys above the 32-bit character codes: face 0 with glyph
  // index 5 gives 0x100000005, while code 5 stays 5.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(glyph.face) + 1) << 32 | glyph.glyph_index;
  if (font_size == font_size_) {
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) {
      recency_.splice(recency_.begin(), recency_, found->second);
      return found->second->glyph;
    }
  } else {
    Clear();
    font_size_ = font_size;
  }
  std::shared_ptr<IGlyph> made;
  if (font_chain_) made = font_chain_->GetShapedGlyph(font_size, glyph, code, outline_width);
  Keep(key, made);
  return made;
}

void FontCache::Evict() {
  // The glyph just asked for stays even when it alone exceeds the budget.
  while (byte_size_ > byte_budget_ && recency_.size() > 1) {
    // This refers into the list node, so size and key are read before pop_back destroys it.
    const Entry& oldest = recency_.back();
    byte_size_ -= oldest.bytes;
    glyphs_.erase(oldest.key);
    recency_.pop_back();
  }
}

void FontCache::Clear() {
  glyphs_.clear();
  recency_.clear();
  byte_size_ = 0;
}

std::uint32_t FontCache::GetLineHeight(std::uint32_t font_size) {
  return font_chain_ ? font_chain_->GetLineHeight(font_size) : 0;
}

std::uint32_t FontCache::GetAscender(std::uint32_t font_size) {
  return font_chain_ ? font_chain_->GetAscender(font_size) : 0;
}

std::uint32_t FontCache::GetDescender(std::uint32_t font_size) {
  return font_chain_ ? font_chain_->GetDescender(font_size) : 0;
}

}  // namespace velmora
