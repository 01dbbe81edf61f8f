// Texts drawn on Mesa with the default fonts, the image frame at (40, 30), one output pixel per
// stage unit and zoom 1 unless a test says otherwise: a window pixel then shows exactly one
// texel of the text's canvases, whose coverage the tests read back from the typeset itself.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "velmora/doubles/TestFonts.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/gl/PngFile.h"
#include "velmora/gl/RendererGlTest.h"
#include "velmora/model/HitKind.h"
#include "velmora/render/renderers/TextRenderer.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/ITypeset.h"
#include "velmora/text/TextBitmap.h"
#include "velmora/text/Typeset.h"

namespace text_renderer_gl_test {

using velmora::Color;
using velmora::Point;
using velmora::Rect;
using velmora::Rotation;
using velmora_test::DecodedHit;
using velmora_test::Describe;
using velmora_test::Pixels;
using velmora_test::Rgba;

const Color kInk(0.0f, 0.0f, 0.0f, 1.0f);
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);
// Stage (60, 100) is output (20, 70), window (26, 74) with the offsets (6, 4).
const Point kAnchor(60.0f, 100.0f);
// 3.5 x 8 = 28 pixels.
constexpr float kTextSize = 8.0f;

velmora::ShapeProperties TextStyle(const Color& color, bool shadow = false) {
  velmora::ShapeProperties properties;
  properties.line_width = kTextSize;
  properties.color = color;
  properties.shadow = shadow;
  return properties;
}

// The coverage canvases of a typeset as it stands.
struct Canvases {
  explicit Canvases(const velmora::ITypeset& typeset)
      : glyphs(typeset.GetWidth(), typeset.GetHeight()),
        outlines(typeset.GetWidth(), typeset.GetHeight()) {
    typeset.DrawGlyphs(glyphs);
    typeset.DrawOutlines(outlines);
  }
  int Glyph(int x, int y) const { return glyphs.GetBuffer()[y * glyphs.GetWidth() + x]; }
  int Outline(int x, int y) const { return outlines.GetBuffer()[y * outlines.GetWidth() + x]; }
  velmora::TextBitmap glyphs;
  velmora::TextBitmap outlines;
};

class TextRendererGlTest : public velmora_test::RendererGlTest {
 protected:
  void SetUp() override {
    RendererGlTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fonts.AddFontFromFile(velmora_test::kDejaVuSans));
    ASSERT_TRUE(fonts.AddFontFromFile(velmora_test::kDroidSansFallback));
    cache = std::make_shared<velmora::FontCache>(fonts.GetFontChain());
    renderer = std::make_shared<velmora::TextRenderer>(data, cache);
    conversions = MakeConversions(1.0f, 1.0f);
    typeset = renderer->GetTypeset(kTextSize, velmora::TextPlacement::kBaseline, conversions);
    ASSERT_NE(typeset, nullptr);
    ASSERT_TRUE(renderer->IsReady());
    ClearTarget(Color(1, 1, 1, 1));
  }

  void SetText(const std::string& utf8) { typeset->SetTextData(velmora_test::Utf32(utf8)); }

  // The window pixel that shows texel (x, y) of an unturned text drawn at zoom 1.
  Point WindowPixelOf(const Rect& box, int x, int y) const {
    return Point(box.min.x + static_cast<float>(x) + 6.0f,
                 box.max.y - static_cast<float>(y) - 1.0f + 4.0f);
  }

  // Every texel of the canvas shows the colour over white in proportion to its coverage;
  // answers the number of texels that differ.
  int CountMismatches(const Pixels& drawn, const Canvases& canvases, const Rect& box) const {
    int mismatches = 0;
    for (int y = 0; y < canvases.glyphs.GetHeight(); ++y) {
      for (int x = 0; x < canvases.glyphs.GetWidth(); ++x) {
        const Point pixel = WindowPixelOf(box, x, y);
        const int expected = 255 - canvases.Glyph(x, y);
        const Rgba got = drawn.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        if (std::abs(got[0] - expected) > 3 || std::abs(got[2] - expected) > 3) {
          if (mismatches < 5) {
            ADD_FAILURE() << "texel " << x << "," << y << " coverage " << canvases.Glyph(x, y)
                          << " shows " << Describe(got);
          }
          ++mismatches;
        }
      }
    }
    return mismatches;
  }

  int CountInked(const Pixels& drawn) const {
    int inked = 0;
    for (int y = 0; y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) inked += drawn.At(x, y) != kWhite ? 1 : 0;
    }
    return inked;
  }

  velmora::FontCollection fonts;
  std::shared_ptr<velmora::FontCache> cache;
  std::shared_ptr<velmora::TextRenderer> renderer;
  velmora::Conversions conversions = MakeConversions();
  std::shared_ptr<velmora::ITypeset> typeset;
};

TEST_P(TextRendererGlTest, EveryTexelOfTheLaidOutTextIsDrawnWhereTheLayoutPutsIt) {
  SetText("Ag\nТекст 文字");
  DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
  const Pixels drawn = ReadTarget();
  const Canvases canvases(*typeset);
  const Rect box = typeset->GetImageBounds(kAnchor, Rotation(), conversions);
  // Two lines, the second holding Cyrillic and Chinese, stand right of and below the anchor.
  EXPECT_EQ(box.min.x, 20.0f);
  EXPECT_LT(box.min.y, 70.0f - 28.0f);
  EXPECT_GT(box.max.y, 70.0f);
  EXPECT_GT(box.Width(), 100.0f);
  EXPECT_EQ(CountMismatches(drawn, canvases, box), 0);
  // Nothing outside the box.
  int inked_inside = 0;
  for (int y = 0; y < canvases.glyphs.GetHeight(); ++y) {
    for (int x = 0; x < canvases.glyphs.GetWidth(); ++x) {
      const Point pixel = WindowPixelOf(box, x, y);
      inked_inside += drawn.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y)) != kWhite;
    }
  }
  EXPECT_GT(inked_inside, 500);
  EXPECT_EQ(CountInked(drawn), inked_inside);
  EXPECT_TRUE(logger->critical.empty());
}

TEST_P(TextRendererGlTest, TheShadowIsARimBehindTheGlyphsInTheContrastingColour) {
  SetText("Ag\nТекст 文字");
  const Canvases canvases(*typeset);
  const Rect box = typeset->GetImageBounds(kAnchor, Rotation(), conversions);
  struct Case {
    Color text;
    Rgba rim;
  };
  const Case cases[] = {
      {Color(1.0f, 1.0f, 1.0f, 1.0f), Rgba{0, 0, 0, 255}},
      {Color(0.95f, 0.95f, 0.95f, 1.0f), Rgba{0, 0, 0, 255}},
      {Color(0.94f, 0.94f, 0.94f, 1.0f), Rgba{255, 255, 255, 255}},
      {Color(0.8f, 0.1f, 0.1f, 1.0f), Rgba{255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    ClearTarget(kGrey);
    DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(c.text, true), conversions); });
    const Pixels drawn = ReadTarget();
    int rim = 0;
    int glyph = 0;
    for (int y = 0; y < canvases.glyphs.GetHeight(); ++y) {
      for (int x = 0; x < canvases.glyphs.GetWidth(); ++x) {
        const Point pixel = WindowPixelOf(box, x, y);
        const Rgba got = drawn.At(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
        if (canvases.Outline(x, y) == 255 && canvases.Glyph(x, y) == 0) {
          ++rim;
          EXPECT_TRUE(Near(got, c.rim)) << x << "," << y << ": " << Describe(got);
        } else if (canvases.Glyph(x, y) == 255) {
          ++glyph;
          EXPECT_TRUE(Near(got, ToRgba(c.text))) << x << "," << y << ": " << Describe(got);
        }
      }
    }
    EXPECT_GT(rim, 200);
    EXPECT_GT(glyph, 200);
    if (::testing::Test::HasFailure()) break;
  }
  // The picture for people: dark blue text with its white rim on grey.
  ClearTarget(kGrey);
  DrawElement([&] {
    renderer->Render(kAnchor, Rotation(), TextStyle(Color(0.1f, 0.2f, 0.6f, 1.0f), true),
                     conversions);
  });
  const std::string folder = velmora_test::ArtifactsFolder();
  if (!folder.empty() && GetParam() == velmora_test::ContextKind::kDesktop) {
    EXPECT_TRUE(velmora_test::WritePng(folder + "/text.png", ReadTarget()));
  }
}

TEST_P(TextRendererGlTest, TheHitFootprintIsTheOutlineInTheExactHitColour) {
  SetText("Ag\nТекст 文字");
  const Pixels hit = DrawHit([&] {
    renderer->RenderHit(velmora::hit_kind::kShape, 4321, 2, kAnchor, Rotation(), TextStyle(kInk),
                        conversions);
  });
  const Canvases canvases(*typeset);
  const Rect box = typeset->GetImageBounds(kAnchor, Rotation(), conversions);
  int footprint = 0;
  int rim_only = 0;
  for (int y = 0; y < canvases.outlines.GetHeight(); ++y) {
    for (int x = 0; x < canvases.outlines.GetWidth(); ++x) {
      const Point pixel = WindowPixelOf(box, x, y);
      const DecodedHit decoded =
          Decode(hit, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
      if (canvases.Outline(x, y) >= 8) {
        ++footprint;
        rim_only += canvases.Glyph(x, y) == 0 ? 1 : 0;
        EXPECT_EQ(decoded, (DecodedHit{1, 4321, 2})) << x << "," << y;
      } else if (canvases.Outline(x, y) == 0) {
        EXPECT_EQ(decoded.kind, 0) << x << "," << y;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(footprint, 500);
  // A click on the rim, where no glyph is, still finds the text.
  EXPECT_GT(rim_only, 200);
  EXPECT_EQ(Decode(hit, 3, 3).kind, 0);
}

TEST_P(TextRendererGlTest, AnEmptyTextDrawsNothingButOneStartingWithANewLineIsDrawn) {
  const std::pair<const char*, bool> cases[] = {{"", false}, {"\n", false}, {"\nA", true}};
  for (const auto& [text, drawn_expected] : cases) {
    SetText(text);
    ClearTarget(Color(1, 1, 1, 1));
    DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
    const Pixels hit = DrawHit([&] {
      renderer->RenderHit(velmora::hit_kind::kShape, 7, 0, kAnchor, Rotation(), TextStyle(kInk),
                          conversions);
    });
    int hits = 0;
    for (int y = 0; y < hit.height; ++y) {
      for (int x = 0; x < hit.width; ++x) hits += Decode(hit, x, y).kind != 0;
    }
    EXPECT_EQ(CountInked(ReadTarget()) > 0, drawn_expected) << '"' << text << '"';
    EXPECT_EQ(hits > 0, drawn_expected) << '"' << text << '"';
  }
  // The A on the second line is drawn where its layout puts it.
  const Canvases canvases(*typeset);
  const Rect box = typeset->GetImageBounds(kAnchor, Rotation(), conversions);
  ClearTarget(Color(1, 1, 1, 1));
  DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
  EXPECT_EQ(CountMismatches(ReadTarget(), canvases, box), 0);
}

TEST_P(TextRendererGlTest, TexturesAreUploadedOnlyAfterTheLayoutChanged) {
  SetText("Ab");
  const auto render = [&](const velmora::Conversions& snapshot) {
    DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), snapshot); });
  };
  checked->ResetCounts();
  render(conversions);
  EXPECT_EQ(checked->texture_uploads, 2u);
  checked->ResetCounts();
  render(conversions);
  // A zoom changes no pixel size.
  render(MakeConversions(2.0f, 1.0f));
  EXPECT_EQ(checked->texture_uploads, 0u);
  // A resized image does: the text is laid out again and both textures uploaded once.
  const velmora::Conversions resized = MakeConversions(1.0f, 1.5f);
  const std::uint32_t before = std::static_pointer_cast<velmora::Typeset>(typeset)->GetFontSize();
  render(resized);
  EXPECT_NE(std::static_pointer_cast<velmora::Typeset>(typeset)->GetFontSize(), before);
  EXPECT_EQ(checked->texture_uploads, 2u);
  checked->ResetCounts();
  render(resized);
  EXPECT_EQ(checked->texture_uploads, 0u);
}

TEST_P(TextRendererGlTest, AHitPassFirstAfterAnEditRefreshesWhatTheNextDisplayPassDraws) {
  SetText("A");
  DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
  SetText("AW");
  DrawHit([&] {
    renderer->RenderHit(velmora::hit_kind::kShape, 7, 0, kAnchor, Rotation(), TextStyle(kInk),
                        conversions);
  });
  checked->ResetCounts();
  ClearTarget(Color(1, 1, 1, 1));
  DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
  EXPECT_EQ(checked->texture_uploads, 0u);
  const Canvases canvases(*typeset);
  EXPECT_EQ(CountMismatches(ReadTarget(), canvases, typeset->GetImageBounds(kAnchor, Rotation(),
                                                                            conversions)),
            0);
}

TEST_P(TextRendererGlTest, ATurnedTextShowsItsCanvasTurnedWithTheBox) {
  SetText("Fg");
  const Canvases canvases(*typeset);
  const int width = canvases.glyphs.GetWidth();
  const int height = canvases.glyphs.GetHeight();
  // Where texel (x, y) of the upright canvas lands in a box turned counter-clockwise.
  struct Case {
    int degrees;
    int (*column)(int x, int y, int width, int height);
    int (*row)(int x, int y, int width, int height);
  };
  const Case cases[] = {
      {90, [](int, int y, int, int) { return y; }, [](int x, int, int, int) { return x; }},
      {180, [](int x, int, int w, int) { return w - 1 - x; }, [](int, int y, int, int) { return y; }},
      {270, [](int, int y, int, int h) { return h - 1 - y; },
       [](int x, int, int w, int) { return w - 1 - x; }},
  };
  // In the middle of the window, so that every turn of the box stays inside it.
  const Point anchor(120.0f, 90.0f);
  for (const Case& c : cases) {
    Rotation rotation;
    for (int turn = 0; turn < c.degrees / 90; ++turn) rotation.TurnCounterclockwise();
    const Rect box = typeset->GetImageBounds(anchor, rotation, conversions);
    ClearTarget(Color(1, 1, 1, 1));
    DrawElement([&] { renderer->Render(anchor, rotation, TextStyle(kInk), conversions); });
    const Pixels drawn = ReadTarget();
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Columns count from the box's left edge, rows from its bottom edge.
        const int px = static_cast<int>(box.min.x) + c.column(x, y, width, height) + 6;
        const int py = static_cast<int>(box.min.y) + c.row(x, y, width, height) + 4;
        const int expected = 255 - canvases.Glyph(x, y);
        if (std::abs(drawn.At(px, py)[0] - expected) > 3) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << c.degrees << " degrees";
  }
}

TEST_P(TextRendererGlTest, IsReadyNamesTheFirstMissingPart) {
  velmora::TextRenderer without_fonts(data, nullptr);
  EXPECT_FALSE(without_fonts.IsReady());
  velmora::TextRenderer without_typeset(data, cache);
  EXPECT_FALSE(without_typeset.IsReady());
  velmora::TextRenderer without_gl(nullptr, cache);
  EXPECT_FALSE(without_gl.IsReady());
  EXPECT_EQ(logger->critical,
            (std::vector<std::string>{"[TextRenderer] font_cache_ is nullptr or not ready",
                                      "[TextRenderer] typeset_ is nullptr or not ready",
                                      "[TextRenderer] opengl_data_ is nullptr or not ready"}));
  // Drawing with a renderer that never made its typeset draws nothing and does not crash.
  without_typeset.Render(kAnchor, Rotation(), TextStyle(kInk), conversions);
  without_gl.Render(kAnchor, Rotation(), TextStyle(kInk), conversions);
}

TEST_P(TextRendererGlTest, RightToLeftWordsShowTheirFirstLetterAtTheRightEnd) {
  // Each word drawn, then its first letter alone at the same anchor: the word's rightmost
  // pixels are that letter's, its leftmost ones are not.
  for (const auto& [word, first] : {std::pair<std::string, std::string>{"שלום", "ש"},
                                    std::pair<std::string, std::string>{"עולם", "ע"}}) {
    ClearTarget(Color(1, 1, 1, 1));
    SetText(word);
    DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
    const Pixels drawn_word = ReadTarget();
    const Rect word_box = typeset->GetImageBounds(kAnchor, Rotation(), conversions);
    ClearTarget(Color(1, 1, 1, 1));
    SetText(first);
    DrawElement([&] { renderer->Render(kAnchor, Rotation(), TextStyle(kInk), conversions); });
    const Pixels drawn_first = ReadTarget();
    const Rect first_box = typeset->GetImageBounds(kAnchor, Rotation(), conversions);
    ASSERT_GT(word_box.Width(), first_box.Width() + 10.0f) << word;
    const int shift = static_cast<int>(word_box.max.x - first_box.max.x);
    int compared = 0;
    int differing = 0;
    int inked = 0;
    int same_at_left = 0;
    for (int y = 0; y < drawn_first.height; ++y) {
      for (int x = static_cast<int>(first_box.min.x) + 6 + 3;
           x < static_cast<int>(first_box.max.x) + 6 - 3; ++x) {
        const Rgba alone = drawn_first.At(x, y);
        if (alone == kWhite) continue;
        ++inked;
        ++compared;
        const Rgba in_word = drawn_word.At(x + shift, y);
        if (std::abs(in_word[0] - alone[0]) > 3) ++differing;
        same_at_left += drawn_word.At(x, y) == alone ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 40) << word;
    EXPECT_EQ(differing, 0) << word << ": " << differing << " of " << compared;
    EXPECT_LT(same_at_left, inked / 2) << word;
  }
}

VELMORA_ON_BOTH_CONTEXTS(TextRendererGlTest);

}  // namespace text_renderer_gl_test
