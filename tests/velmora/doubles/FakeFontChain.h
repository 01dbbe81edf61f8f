#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "velmora/doubles/FakeGlyph.h"
#include "velmora/text/IFontChain.h"

namespace velmora_test {

// A font chain of made-up glyphs: every code gets default_metrics unless metrics names it;
// codes in failing get no glyph, codes in not_ready a glyph that is not ready. Records the
// glyph requests.
class FakeFontChain : public velmora::IFontChain {
 public:
  bool IsReady() const override { return true; }
  bool AddFontFromFile(const char*) override { return false; }
  bool AddFontFromMemory(const void*, std::size_t) override { return false; }
  std::shared_ptr<velmora::IGlyph> GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                            float outline_width) override;
  std::uint32_t GetLineHeight(std::uint32_t) override { return line_height; }
  std::uint32_t GetAscender(std::uint32_t) override { return ascender; }
  std::uint32_t GetDescender(std::uint32_t) override { return descender; }

  GlyphMetrics default_metrics;
  std::map<std::uint32_t, GlyphMetrics> metrics;
  std::set<std::uint32_t> failing;
  std::set<std::uint32_t> not_ready;
  std::size_t glyph_memory_size = 100;
  std::uint32_t line_height = 20;
  std::uint32_t ascender = 14;
  std::uint32_t descender = 6;
  // (pixel size, code) of every request.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> requests;
};

}  // namespace velmora_test
