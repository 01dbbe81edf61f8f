#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/TestFonts.h"
#include "velmora/text/TextShaper.h"

using velmora::ShapedGlyph;
using velmora::ShapedLine;
using velmora::TextShaper;

namespace text_shaper_test {

constexpr std::uint32_t kSize = 28;

// The faces of a chain, opened with FreeType itself: the expectations below come from the
// fonts' own character maps, glyph names and advances, not from the shaper.
class Faces {
 public:
  explicit Faces(const std::vector<const char*>& paths) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    for (const char* path : paths) {
      FT_Face face = nullptr;
      EXPECT_EQ(FT_New_Face(library_, path, 0, &face), 0) << path << ": run tools/deps";
      faces_.push_back(face);
    }
    shaper_ = std::make_unique<TextShaper>(faces_);
  }
  ~Faces() {
    shaper_.reset();
    for (FT_Face face : faces_) FT_Done_Face(face);
    FT_Done_FreeType(library_);
  }
  ShapedLine Shape(const std::u32string& text) {
    return shaper_->Shape(reinterpret_cast<const std::uint32_t*>(text.data()), text.size(), kSize);
  }
  FT_Face Face(std::size_t i) const { return faces_.at(i); }
  std::uint32_t Nominal(std::size_t face, char32_t code) const {
    return FT_Get_Char_Index(faces_.at(face), code);
  }
  std::uint32_t Named(std::size_t face, const char* name) const {
    return FT_Get_Name_Index(faces_.at(face), name);
  }

 private:
  FT_Library library_ = nullptr;
  std::vector<FT_Face> faces_;
  std::unique_ptr<TextShaper> shaper_;
};

std::vector<ShapedGlyph> OfCluster(const ShapedLine& line, std::int32_t cluster) {
  std::vector<ShapedGlyph> result;
  for (const ShapedGlyph& glyph : line.GetGlyphs()) {
    if (glyph.cluster == cluster) result.push_back(glyph);
  }
  return result;
}

// The x of the first glyph of a cluster; fails the test when there is none.
float XOf(const ShapedLine& line, std::int32_t cluster) {
  const auto glyphs = OfCluster(line, cluster);
  EXPECT_FALSE(glyphs.empty()) << "cluster " << cluster;
  return glyphs.empty() ? -1.0f : glyphs.front().x;
}

}  // namespace text_shaper_test

using text_shaper_test::Faces;
using text_shaper_test::OfCluster;
using text_shaper_test::XOf;

TEST(TextShaper, ArabicLettersTakeTheFontsJoinedFormsAndRunRightToLeft) {
  Faces faces({velmora_test::kNotoSans, velmora_test::kNotoSansArabic});
  const ShapedLine line = faces.Shape(U"مرحبا بالعالم");
  EXPECT_TRUE(line.IsRightToLeft());
  // Each letter's form as the joining rules give it, looked up in the font's own map of the
  // presentation forms: initial, medial, final.
  const struct {
    std::int32_t index;
    char32_t form;
  } cases[] = {{0, 0xFEE3}, {1, 0xFEAE}, {2, 0xFEA3},  {3, 0xFE92},  {4, 0xFE8E},  {6, 0xFE91},
               {7, 0xFE8E}, {8, 0xFEDF}, {9, 0xFECC}, {10, 0xFE8E}, {11, 0xFEDF}, {12, 0xFEE2}};
  for (const auto& c : cases) {
    const auto glyphs = OfCluster(line, c.index);
    ASSERT_EQ(glyphs.size(), 1u) << "letter " << c.index;
    EXPECT_EQ(glyphs[0].face, 1u);
    EXPECT_NE(faces.Nominal(1, c.form), 0u);
    EXPECT_EQ(glyphs[0].glyph_index, faces.Nominal(1, c.form)) << "letter " << c.index;
    EXPECT_TRUE(glyphs[0].right_to_left);
  }
  for (std::int32_t i = 1; i < 13; ++i) EXPECT_LT(XOf(line, i), XOf(line, i - 1)) << i;
}

TEST(TextShaper, HebrewRunsRightToLeftWithTheNominalLetters) {
  Faces faces({velmora_test::kNotoSans, velmora_test::kNotoSansHebrew});
  const std::u32string text = U"שלום עולם";
  const ShapedLine line = faces.Shape(text);
  EXPECT_TRUE(line.IsRightToLeft());
  ASSERT_EQ(line.GetGlyphs().size(), text.size());
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size()); ++i) {
    const auto glyphs = OfCluster(line, i);
    ASSERT_EQ(glyphs.size(), 1u);
    if (text[static_cast<std::size_t>(i)] != U' ') {
      EXPECT_EQ(glyphs[0].glyph_index, faces.Nominal(1, text[static_cast<std::size_t>(i)]));
    }
    if (i > 0) {
      EXPECT_LT(XOf(line, i), XOf(line, i - 1)) << i;
    }
  }
  // The first letter ends at the line's right end.
  const ShapedGlyph first = OfCluster(line, 0).front();
  EXPECT_FLOAT_EQ(first.x + first.advance, line.GetWidth());
}

TEST(TextShaper, DevanagariConjunctsUseTheFontsConjunctAndHalfForms) {
  Faces faces({velmora_test::kNotoSans, velmora_test::kNotoSansDevanagari});
  // क्ष has a glyph of its own; in स्ते the sa takes its half form before ta.
  const ShapedLine ksha = faces.Shape(U"क्ष");
  ASSERT_EQ(ksha.GetGlyphs().size(), 1u);
  EXPECT_NE(faces.Named(1, "kassadeva"), 0u);
  EXPECT_EQ(ksha.GetGlyphs()[0].glyph_index, faces.Named(1, "kassadeva"));

  const ShapedLine line = faces.Shape(U"नमस्ते दुनिया");
  const auto conjunct = OfCluster(line, 2);
  ASSERT_FALSE(conjunct.empty());
  const auto uses = [&](std::uint32_t glyph) {
    return std::any_of(conjunct.begin(), conjunct.end(),
                       [&](const ShapedGlyph& g) { return g.glyph_index == glyph; });
  };
  EXPECT_TRUE(uses(faces.Named(1, "saprehalfdeva")));
  EXPECT_FALSE(uses(faces.Nominal(1, 0x0938)));  // sa
  EXPECT_FALSE(uses(faces.Nominal(1, 0x094D)));  // the virama is drawn by no glyph of its own
  EXPECT_TRUE(uses(faces.Nominal(1, 0x0924)));   // ta
  // The short i is drawn before the consonant it follows.
  const auto ni = OfCluster(line, 9);
  ASSERT_EQ(ni.size(), 2u);
  EXPECT_NE(ni[0].glyph_index, faces.Nominal(1, 0x0928));
  EXPECT_EQ(ni[1].glyph_index, faces.Nominal(1, 0x0928));
}

TEST(TextShaper, LatinTakesTheFontsLigatureAndKerning) {
  Faces faces({velmora_test::kNotoSans});
  const ShapedLine line = faces.Shape(U"fi AV");
  const auto fi = OfCluster(line, 0);
  ASSERT_EQ(fi.size(), 1u);
  EXPECT_NE(faces.Named(0, "fi"), 0u);
  EXPECT_EQ(fi[0].glyph_index, faces.Named(0, "fi"));
  EXPECT_TRUE(OfCluster(line, 1).empty());

  // A's advance before V is its own advance in the font (as it is drawn) less the pair's kerning.
  FT_Face face = faces.Face(0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, text_shaper_test::kSize), 0);
  ASSERT_EQ(FT_Load_Glyph(face, faces.Nominal(0, U'A'), FT_LOAD_TARGET_LIGHT), 0);
  const auto nominal = static_cast<float>(face->glyph->metrics.horiAdvance >> 6);
  const auto a = OfCluster(line, 3);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].glyph_index, faces.Nominal(0, U'A'));
  EXPECT_LT(a[0].advance, nominal - 0.5f);
  // Without the V there is nothing to kern.
  const ShapedLine alone = faces.Shape(U"A");
  EXPECT_NEAR(alone.GetGlyphs().at(0).advance, nominal, 0.05f);
}

TEST(TextShaper, MixedLinesFollowTheBidirectionalOrder) {
  Faces faces({velmora_test::kNotoSans, velmora_test::kNotoSansArabic});
  // "Hello " left to right, then (as European digits after Arabic letters count as Arabic
  // numbers) the Arabic word with 123 to its left, the digits left to right.
  const ShapedLine line = faces.Shape(U"Hello مرحبا 123");
  EXPECT_FALSE(line.IsRightToLeft());
  for (std::int32_t i = 1; i < 6; ++i) EXPECT_GT(XOf(line, i), XOf(line, i - 1));
  for (std::int32_t i = 7; i < 11; ++i) EXPECT_LT(XOf(line, i), XOf(line, i - 1));
  for (std::int32_t i = 13; i < 15; ++i) EXPECT_GT(XOf(line, i), XOf(line, i - 1));
  EXPECT_GT(XOf(line, 12), XOf(line, 4));
  EXPECT_LT(XOf(line, 14), XOf(line, 10));
  EXPECT_EQ(OfCluster(line, 0).front().face, 0u);
  EXPECT_EQ(OfCluster(line, 6).front().face, 1u);
}

TEST(TextShaper, TheCaretStopsOnlyBetweenWholeClusters) {
  Faces faces({velmora_test::kNotoSans, velmora_test::kNotoSansDevanagari});
  const struct {
    std::u32string text;
    std::vector<std::int32_t> stops;
  } cases[] = {
      {U"नमस्ते", {0, 1, 2, 6}},
      // e with a dot below and an acute: one letter with two combining marks.
      {U"ae\u0323\u0301b", {0, 1, 4, 5}},
      {U"ab", {0, 1, 2}},
  };
  for (const auto& c : cases) {
    const ShapedLine line = faces.Shape(c.text);
    EXPECT_EQ(line.GetCaretStops(), c.stops);
    // Deleting backwards from the end takes the whole last cluster, forwards from its start too.
    const std::int32_t last = c.stops[c.stops.size() - 2];
    EXPECT_EQ(line.PreviousStop(line.GetLength()), last);
    EXPECT_EQ(line.NextStop(last), line.GetLength());
    // A click anywhere lands on a stop.
    for (float x = -5.0f; x < line.GetWidth() + 5.0f; x += 1.0f) {
      EXPECT_TRUE(line.IsCaretStop(line.GetIndexAt(x))) << x;
    }
  }
}

TEST(TextShaper, ArrowKeysMoveTheCaretAcrossTheScreenInMixedText) {
  Faces faces({velmora_test::kNotoSans, velmora_test::kNotoSansArabic,
               velmora_test::kNotoSansHebrew});
  for (const std::u32string& text :
       {std::u32string(U"שלום עולם"), std::u32string(U"Hello مرحبا 123"),
        std::u32string(U"abc שלום def")}) {
    const ShapedLine line = faces.Shape(text);
    // From the leftmost stop, Right visits every stop once, each further right; Left walks back.
    std::int32_t index = line.GetIndexAt(-100.0f);
    std::vector<std::int32_t> walk{index};
    for (std::size_t step = 0; step < line.GetCaretStops().size() + 2; ++step) {
      const std::int32_t next = line.MoveVisually(index, true);
      if (next == index) break;
      EXPECT_GT(line.GetCaretX(next), line.GetCaretX(index));
      walk.push_back(next);
      index = next;
    }
    auto sorted = walk;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.size(), walk.size());
    EXPECT_GE(walk.size() + 1, line.GetCaretStops().size());
    for (std::size_t i = walk.size() - 1; i > 0; --i) {
      EXPECT_EQ(line.MoveVisually(walk[i], false), walk[i - 1]);
    }
  }
  // In Hebrew the start is at the right end: Left goes to the next letter, Right stays.
  const ShapedLine hebrew = faces.Shape(U"שלום");
  EXPECT_EQ(hebrew.MoveVisually(0, false), 1);
  EXPECT_EQ(hebrew.MoveVisually(0, true), 0);
  EXPECT_EQ(hebrew.MoveVisually(4, false), 4);
}
