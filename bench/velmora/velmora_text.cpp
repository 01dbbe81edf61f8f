// Text layout costs: a 2,000-character paragraph in Latin, Cyrillic and Chinese laid out with a
// cold glyph cache (every glyph and outline rasterised and stroked) and with a warm one (what
// every keystroke costs), against FreeType rendering the same characters bare. A keystroke into
// 2,000 characters shaped (and in Arabic, Hebrew and Devanagari too) against the same keystroke
// laid out one glyph per character, as the typesetter did before it shaped: the goal is at most
// 1.5 times as long.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velmora/model/Conversions.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/IFontChain.h"
#include "velmora/text/Typeset.h"

namespace {

const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
// Text size 6 at image scale 1: 21 pixels, rounded to 20 (a 16-point line width on a 2x screen
// gives about that).
constexpr float kTextSize = 6.0f;
constexpr std::uint32_t kPixelSize = 20;

velmora::CodePoints Utf32(const std::string& utf8) {
  velmora::CodePoints result;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    result.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return result;
}

// 2,000 characters, a line break after every 80.
const velmora::CodePoints& Paragraph() {
  static const velmora::CodePoints paragraph = [] {
    const velmora::CodePoints sentences = Utf32(
        "The quick brown fox jumps over the lazy dog. Съешь же ещё этих мягких французских "
        "булок, да выпей чаю. 我能吞下玻璃而不伤身体。天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。");
    velmora::CodePoints text;
    for (std::size_t i = 0; text.size() < 2000; ++i) {
      text.push_back(text.size() % 81 == 80 ? 10 : sentences[i % sentences.size()]);
    }
    return text;
  }();
  return paragraph;
}

const velmora::Conversions& ImageScaleOne() {
  static const velmora::Conversions conversions = [] {
    velmora::Conversions::Values values;
    values.frame_rect = velmora::Rect(0, 0, 1920, 1080);
    values.window_size = velmora::Size(1920, 1080);
    return velmora::Conversions(values);
  }();
  return conversions;
}

std::shared_ptr<velmora::IFontChain> DefaultFontChain(benchmark::State& state) {
  static std::unique_ptr<velmora::FontCollection> collection;
  if (!collection) {
    collection = std::make_unique<velmora::FontCollection>();
    for (const char* path : kFontFiles) {
      if (!collection->AddFontFromFile(path)) {
        state.SkipWithError("font file missing: run tools/deps");
        return {};
      }
    }
  }
  return collection->GetFontChain();
}

void BM_LayoutColdGlyphCache(benchmark::State& state) {
  const auto chain = DefaultFontChain(state);
  if (!chain) return;
  for (auto _ : state) {
    auto cache = std::make_shared<velmora::FontCache>(chain);
    velmora::Typeset typeset(velmora::TextPlacement::kBaseline, cache, ImageScaleOne(), kTextSize);
    typeset.SetTextData(Paragraph());
    benchmark::DoNotOptimize(typeset.GetWidth());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Paragraph().size()));
}
BENCHMARK(BM_LayoutColdGlyphCache)->Unit(benchmark::kMillisecond);

void BM_LayoutWarmGlyphCache(benchmark::State& state) {
  const auto chain = DefaultFontChain(state);
  if (!chain) return;
  auto cache = std::make_shared<velmora::FontCache>(chain);
  velmora::Typeset typeset(velmora::TextPlacement::kBaseline, cache, ImageScaleOne(), kTextSize);
  if (typeset.GetFontSize() != kPixelSize) state.SkipWithError("unexpected pixel size");
  typeset.SetTextData(Paragraph());
  for (auto _ : state) {
    typeset.SetTextData(Paragraph());
    benchmark::DoNotOptimize(typeset.GetWidth());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Paragraph().size()));
}
BENCHMARK(BM_LayoutWarmGlyphCache)->Unit(benchmark::kMillisecond);

// The same characters at the same size, each loaded and rendered by FreeType from the face
// that maps it (looked up once, outside the loop), with nothing kept.
void BM_FreeTypeBareRendering(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  std::vector<FT_Face> faces;
  for (const char* path : kFontFiles) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
      state.SkipWithError("font file missing: run tools/deps");
      FT_Done_FreeType(library);
      return;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    faces.push_back(face);
  }
  std::vector<std::pair<FT_Face, std::uint32_t>> glyphs;
  for (const std::uint32_t code : Paragraph()) {
    if (code == 10) continue;
    FT_Face picked = faces.back();
    for (FT_Face face : faces) {
      if (FT_Get_Char_Index(face, code) != 0) {
        picked = face;
        break;
      }
    }
    glyphs.emplace_back(picked, code);
  }
  for (auto _ : state) {
    for (const auto& [face, code] : glyphs) {
      FT_Load_Char(face, code, FT_LOAD_TARGET_LIGHT);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(Paragraph().size()));
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeBareRendering)->Unit(benchmark::kMillisecond);

// The default fonts without shaping: every line one glyph per character from the character map.
class UnshapedChain : public velmora::IFontChain {
 public:
  explicit UnshapedChain(std::shared_ptr<velmora::IFontChain> chain) : chain_(std::move(chain)) {}
  bool IsReady() const override { return chain_->IsReady(); }
  bool AddFontFromFile(const char*) override { return false; }
  bool AddFontFromMemory(const void*, std::size_t) override { return false; }
  std::shared_ptr<velmora::IGlyph> GetGlyph(std::uint32_t size, std::uint32_t code,
                                            float outline) override {
    return chain_->GetGlyph(size, code, outline);
  }
  std::uint32_t GetLineHeight(std::uint32_t size) override { return chain_->GetLineHeight(size); }
  std::uint32_t GetAscender(std::uint32_t size) override { return chain_->GetAscender(size); }
  std::uint32_t GetDescender(std::uint32_t size) override { return chain_->GetDescender(size); }

 private:
  std::shared_ptr<velmora::IFontChain> chain_;
};

// The default fonts followed by Noto's Arabic, Hebrew and Devanagari faces.
std::shared_ptr<velmora::IFontChain> ScriptsFontChain(benchmark::State& state) {
  static std::unique_ptr<velmora::FontCollection> collection;
  if (!collection) {
    collection = std::make_unique<velmora::FontCollection>();
    for (const char* path :
         {kFontFiles[0], kFontFiles[1], "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
          "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
          "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"}) {
      if (!collection->AddFontFromFile(path)) {
        state.SkipWithError("font file missing: run tools/deps");
        return {};
      }
    }
  }
  return collection->GetFontChain();
}

// 2,000 characters of Latin, Arabic, Hebrew and Devanagari, a line break after every 80.
const velmora::CodePoints& ScriptsParagraph() {
  static const velmora::CodePoints paragraph = [] {
    const velmora::CodePoints sentences = Utf32(
        "The quick brown fox jumps over the lazy dog. مرحبا بالعالم، كيف حالك اليوم؟ "
        "שלום עולם, מה שלומך היום? नमस्ते दुनिया, आज आप कैसे हैं? Hello مرحبا 123. ");
    velmora::CodePoints text;
    for (std::size_t i = 0; text.size() < 2000; ++i) {
      text.push_back(text.size() % 81 == 80 ? 10 : sentences[i % sentences.size()]);
    }
    return text;
  }();
  return paragraph;
}

// One keystroke in the middle of the text and the Backspace that takes it back: two layouts of
// the whole text with a warm glyph cache.
void TypeIntoParagraph(benchmark::State& state, const std::shared_ptr<velmora::IFontChain>& chain,
                       const velmora::CodePoints& paragraph) {
  auto cache = std::make_shared<velmora::FontCache>(chain);
  velmora::Typeset typeset(velmora::TextPlacement::kBaseline, cache, ImageScaleOne(), kTextSize);
  typeset.SetTextData(paragraph);
  for (std::size_t i = 0; i < paragraph.size() / 2; ++i) typeset.MoveCursorRight();
  for (auto _ : state) {
    typeset.InsertCharacter('x');
    typeset.DeleteBackward();
    benchmark::DoNotOptimize(typeset.GetWidth());
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

void BM_KeystrokeUnshapedLatinCyrillicChinese(benchmark::State& state) {
  const auto chain = DefaultFontChain(state);
  if (chain) TypeIntoParagraph(state, std::make_shared<UnshapedChain>(chain), Paragraph());
}
BENCHMARK(BM_KeystrokeUnshapedLatinCyrillicChinese)->Unit(benchmark::kMillisecond);

void BM_KeystrokeShapedLatinCyrillicChinese(benchmark::State& state) {
  const auto chain = DefaultFontChain(state);
  if (chain) TypeIntoParagraph(state, chain, Paragraph());
}
BENCHMARK(BM_KeystrokeShapedLatinCyrillicChinese)->Unit(benchmark::kMillisecond);

void BM_KeystrokeUnshapedScripts(benchmark::State& state) {
  const auto chain = ScriptsFontChain(state);
  if (chain) TypeIntoParagraph(state, std::make_shared<UnshapedChain>(chain), ScriptsParagraph());
}
BENCHMARK(BM_KeystrokeUnshapedScripts)->Unit(benchmark::kMillisecond);

void BM_KeystrokeShapedScripts(benchmark::State& state) {
  const auto chain = ScriptsFontChain(state);
  if (chain) TypeIntoParagraph(state, chain, ScriptsParagraph());
}
BENCHMARK(BM_KeystrokeShapedScripts)->Unit(benchmark::kMillisecond);

}  // namespace
