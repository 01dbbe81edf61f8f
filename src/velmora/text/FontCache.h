#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "velmora/text/IFontCache.h"
#include "velmora/text/IFontChain.h"

namespace velmora {

// Glyphs of one pixel size at a time, keyed by character code or (shaped) by face and glyph index: asking for another size drops
// them all. The glyph made for the first outline width asked for serves every width.
// Bound: the glyphs kept hold at most byte_budget bytes (bitmaps, outlines and the glyph
// records, as IGlyph::GetMemorySize counts them); beyond it the least recently asked-for
// glyphs are dropped. Texts that still use a dropped glyph keep it alive.
class FontCache : public IFontCache {
 public:
  static constexpr std::size_t kDefaultByteBudget = 32u << 20;

  explicit FontCache(const std::shared_ptr<IFontChain>& font_chain,
                     std::size_t byte_budget = kDefaultByteBudget);

  bool IsReady() const override;
  std::shared_ptr<IGlyph> GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                   float outline_width) override;
  bool Shape(const std::uint32_t* text, std::size_t length, std::uint32_t font_size,
             ShapedLine& line) override;
  std::shared_ptr<IGlyph> GetShapedGlyph(std::uint32_t font_size, const ShapedGlyph& glyph,
                                         std::uint32_t code, float outline_width) override;
  void Clear() override;
  std::uint32_t GetLineHeight(std::uint32_t font_size) override;
  std::uint32_t GetAscender(std::uint32_t font_size) override;
  std::uint32_t GetDescender(std::uint32_t font_size) override;

  std::size_t GetGlyphCount() const { return glyphs_.size(); }
  std::size_t GetByteSize() const { return byte_size_; }

 private:
  struct Entry {
    std::uint64_t key;
    std::shared_ptr<IGlyph> glyph;
    std::size_t bytes;
  };
  using Recency = std::list<Entry>;

  // Characters keep their code as key; shaped glyphs the face (from 1) above the glyph index.
  void Keep(std::uint64_t key, const std::shared_ptr<IGlyph>& glyph);
  void Evict();

  std::shared_ptr<IFontChain> font_chain_;
  std::uint32_t font_size_ = 0;
  std::size_t byte_budget_;
  std::size_t byte_size_ = 0;
  // Most recently asked-for first.
  Recency recency_;
  std::unordered_map<std::uint64_t, Recency::iterator> glyphs_;
};

}  // namespace velmora
