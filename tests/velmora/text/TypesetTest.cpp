#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "velmora/Rotation.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/TextData.h"
#include "velmora/text/Typeset.h"

using velmora::Point;
using velmora::Rect;
using velmora::Rotation;
using velmora::TextPlacement;
using velmora::Typeset;
using velmora_test::FakeFonts;
using velmora_test::ScopedLogger;
using velmora_test::TextConversions;
using velmora_test::Utf32;

namespace typeset_test {

Rotation Turned(int degrees) {
  Rotation rotation;
  for (; degrees > 0; degrees -= 90) rotation.TurnCounterclockwise();
  return rotation;
}

std::string Text(const Typeset& typeset) {
  std::string text;
  for (const auto code : typeset.GetTextData().GetCharacters()) text += static_cast<char>(code);
  return text;
}

}  // namespace typeset_test

using typeset_test::Text;
using typeset_test::Turned;

TEST(Typeset, PixelSizeAndOutlineFollowTheTextSizeInImagePixels) {
  struct Case {
    float text_size, scale, zoom;
    std::uint32_t pixel_size;
    float outline_width;
  };
  const Case cases[] = {
      {1, 1, 1, 4, 1.0f},               // 3.5 rounds to 4
      {2, 1, 1, 6, 1.0f},               // 7 made even
      {4, 1, 1, 14, 4 / 2.6f},          //
      {12, 1, 1, 42, 12 / 2.6f},        //
      {0.5f, 1, 1, 4, 1.0f},            // never below 4
      {2, 2, 1, 14, 4 / 2.6f},          // a resized image doubles the pixels
      {4, 1, 3, 14, 4 / 2.6f},          // the zoom does not
      {4, 0.5f, 1, 6, 1.0f},            // 7 made even
  };
  FakeFonts fonts;
  for (const Case& c : cases) {
    const Typeset typeset(TextPlacement::kBaseline, fonts.cache,
                          TextConversions(c.scale, c.zoom), c.text_size);
    EXPECT_EQ(typeset.GetFontSize(), c.pixel_size) << c.text_size << " at " << c.scale;
    EXPECT_FLOAT_EQ(typeset.GetOutlineWidth(), c.outline_width) << c.text_size << " at " << c.scale;
  }
}

TEST(Typeset, ARescaleLaysTheTextOutAgainOnlyWhenThePixelSizeChanges) {
  FakeFonts fonts;
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, TextConversions(), 4);
  typeset.SetTextData(Utf32("ab"));
  typeset.ResetChanged();
  typeset.UpdateScale(TextConversions(1, 2), 4);
  EXPECT_FALSE(typeset.IsChanged());
  typeset.UpdateScale(TextConversions(1.02f), 4);  // 14.28 still gives 14
  EXPECT_FALSE(typeset.IsChanged());
  typeset.UpdateScale(TextConversions(2), 4);
  EXPECT_TRUE(typeset.IsChanged());
  EXPECT_EQ(typeset.GetFontSize(), 28u);
  EXPECT_EQ(fonts.chain->requests.back(), (std::pair<std::uint32_t, std::uint32_t>{28, 'b'}));
  EXPECT_EQ(typeset.GetWidth(), 20);
}

TEST(Typeset, TheBoxStandsAgainstTheAnchorAsThePlacementSays) {
  // "aaaa\naaa": 40 x 40 pixels, first baseline 14; anchor at image pixel (100, 50).
  struct Case {
    std::uint32_t placement;
    Rect image_box;
  };
  const Case cases[] = {
      {0, Rect(100, 24, 140, 64)}, {1, Rect(80, 10, 120, 50)}, {2, Rect(80, 50, 120, 90)},
      {3, Rect(100, 30, 140, 70)}, {4, Rect(60, 30, 100, 70)}, {9, Rect(100, 24, 140, 64)},
  };
  FakeFonts fonts;
  const auto conversions = TextConversions();
  for (const Case& c : cases) {
    Typeset typeset(static_cast<TextPlacement>(c.placement), fonts.cache, conversions, 4);
    typeset.SetTextData(Utf32("aaaa\naaa"));
    EXPECT_EQ(typeset.GetImageBounds(Point{100, 50}, Rotation(), conversions), c.image_box)
        << "placement " << c.placement;
  }
  // Stage and image differ by the frame's corner and the image scale.
  const auto scaled = TextConversions(2, 1, -20, 10);
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, scaled, 4);
  typeset.SetTextData(Utf32("aaaa\naaa"));
  EXPECT_EQ(typeset.GetImageBounds(Point{100, 50}, Rotation(), scaled), Rect(240, 54, 280, 94));
  EXPECT_EQ(typeset.GetStageBounds(Point{100, 50}, Rotation(), scaled), Rect(100, 37, 120, 57));
}

TEST(Typeset, PlacementsOnTheSideAlignTheLines) {
  FakeFonts fonts;
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, TextConversions(), 4);
  typeset.SetTextData(Utf32("aaaa\naaa"));
  typeset.ResetChanged();
  typeset.SetPlacement(TextPlacement::kLeft);
  EXPECT_TRUE(typeset.IsChanged());
  EXPECT_EQ(typeset.GetFrame()->GetLines()[1].GetOffset(), 10);
  typeset.SetPlacement(TextPlacement::kBelow);
  EXPECT_EQ(typeset.GetFrame()->GetLines()[1].GetOffset(), 5);
  typeset.SetPlacement(TextPlacement::kRight);
  EXPECT_EQ(typeset.GetFrame()->GetLines()[1].GetOffset(), 0);
}

TEST(Typeset, TheBoxTurnsWithTheDocumentAboutTheAnchor) {
  FakeFonts fonts;
  const auto conversions = TextConversions();
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, conversions, 4);
  typeset.SetTextData(Utf32("aaaa\naaa"));
  const Point anchor{100, 50};
  // Unturned: (100, 24)-(140, 64); the layout corner (0, 0) is (100, 64).
  EXPECT_EQ(typeset.GetImageBounds(anchor, Turned(180), conversions), Rect(60, 36, 100, 76));
  EXPECT_EQ(typeset.GetImageBounds(anchor, Turned(90), conversions), Rect(86, 50, 126, 90));
  EXPECT_EQ(typeset.GetImageBounds(anchor, Turned(270), conversions), Rect(74, 10, 114, 50));
}

TEST(Typeset, TheCaretOfAnEmptyTextStandsWhereTheFirstLineWill) {
  FakeFonts fonts;
  const auto conversions = TextConversions();
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, conversions, 4);
  Point empty_top, empty_bottom;
  typeset.GetCursorSegment(Point{100, 50}, Rotation(), empty_top, empty_bottom, conversions);
  typeset.InsertCharacter('a');
  typeset.MoveCursorLeft();
  Point top, bottom;
  typeset.GetCursorSegment(Point{100, 50}, Rotation(), top, bottom, conversions);
  EXPECT_EQ(top, (Point{100, 64}));
  EXPECT_EQ(bottom, (Point{100, 44}));
  EXPECT_EQ(empty_top, top);
  EXPECT_EQ(empty_bottom, bottom);
}

// Placing the cursor at the middle of its own caret finds the same index, however the text
// is turned and whatever the image scale.
TEST(Typeset, ACursorPlacedOnItsCaretComesBackToItsIndex) {
  FakeFonts fonts;
  for (const float scale : {1.0f, 2.0f}) {
    const auto conversions = TextConversions(scale, 1, -20, 10);
    for (const std::uint32_t placement : {0u, 1u, 4u}) {
      Typeset typeset(static_cast<TextPlacement>(placement), fonts.cache, conversions, 4);
      typeset.SetTextData(Utf32("abc\nde\nf"));
      const Point anchor{30, 40};
      for (const int degrees : {0, 90, 180, 270}) {
        for (int index = 0; index <= 8; ++index) {
          // Move the cursor to the index through the keys a user would press.
          while (typeset.GetTextData().GetCursor() > static_cast<std::size_t>(index)) {
            typeset.MoveCursorLeft();
          }
          while (typeset.GetTextData().GetCursor() < static_cast<std::size_t>(index)) {
            typeset.MoveCursorRight();
          }
          Point top, bottom;
          typeset.GetCursorSegment(anchor, Turned(degrees), top, bottom, conversions);
          const Point middle{(top.x + bottom.x) / 2, (top.y + bottom.y) / 2};
          typeset.MoveCursorLeft();
          typeset.MoveCursorLeft();
          ASSERT_TRUE(typeset.PlaceCursorAt(anchor, Turned(degrees), middle, conversions));
          EXPECT_EQ(typeset.GetTextData().GetCursor(), static_cast<std::size_t>(index))
              << "placement " << placement << ", " << degrees << " degrees, scale " << scale;
        }
      }
    }
  }
}

TEST(Typeset, APointMoreThanTenPixelsOutsideTheBoxLeavesTheCursor) {
  FakeFonts fonts;
  const auto conversions = TextConversions();
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, conversions, 4);
  typeset.SetTextData(Utf32("ab"));
  // Box (100, 44)-(120, 64) in image pixels; the cursor stays at 0.
  EXPECT_FALSE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{89, 54}, conversions));
  EXPECT_FALSE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{131, 54}, conversions));
  EXPECT_FALSE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{110, 75}, conversions));
  EXPECT_FALSE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{1e12f, 54}, conversions));
  EXPECT_EQ(typeset.GetTextData().GetCursor(), 0u);
  EXPECT_TRUE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{130, 54}, conversions));
  EXPECT_EQ(typeset.GetTextData().GetCursor(), 2u);
  EXPECT_TRUE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{90, 54}, conversions));
  EXPECT_EQ(typeset.GetTextData().GetCursor(), 0u);
}

TEST(Typeset, EditsWorkOnCharactersAndLayTheTextOutAgain) {
  FakeFonts fonts;
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, TextConversions(), 4);
  struct Step {
    void (Typeset::*edit)();
    const char* text;
    std::size_t cursor;
  };
  typeset.InsertCharacter('a');
  typeset.InsertCharacter('b');
  const Step steps[] = {
      {&Typeset::InsertNewLine, "ab\n", 3},  {&Typeset::MoveCursorRight, "ab\n", 3},
      {&Typeset::DeleteForward, "ab\n", 3},  {&Typeset::MoveCursorUp, "ab\n", 0},
      {&Typeset::MoveCursorUp, "ab\n", 0},   {&Typeset::DeleteBackward, "ab\n", 0},
      {&Typeset::MoveCursorLeft, "ab\n", 0}, {&Typeset::DeleteForward, "b\n", 0},
      {&Typeset::MoveCursorDown, "b\n", 2},  {&Typeset::DeleteBackward, "b", 1},
  };
  for (const Step& step : steps) {
    typeset.ResetChanged();
    (typeset.*step.edit)();
    EXPECT_EQ(Text(typeset), step.text);
    EXPECT_EQ(typeset.GetTextData().GetCursor(), step.cursor) << step.text;
    // Every character edit relays the text, even one that changed nothing.
    const bool moves_only = step.edit == &Typeset::MoveCursorRight ||
                            step.edit == &Typeset::MoveCursorLeft ||
                            step.edit == &Typeset::MoveCursorUp ||
                            step.edit == &Typeset::MoveCursorDown;
    EXPECT_EQ(typeset.IsChanged(), !moves_only) << step.text;
  }
  // A shorter text keeps the cursor within it.
  typeset.SetTextData(Utf32("xyz"));
  typeset.MoveCursorRight();
  typeset.MoveCursorRight();
  typeset.SetTextData(Utf32("q"));
  EXPECT_EQ(typeset.GetTextData().GetCursor(), 1u);
  EXPECT_EQ(typeset.GetTextData().GetBuffer(), (velmora::TextBuffer{{'q'}, 1}));
}

// A character without a glyph used to drop out of its line, so the caret counted glyphs and
// an edit at the caret hit the wrong character.
TEST(Typeset, AnEditAfterACharacterWithoutGlyphLandsAtTheCaret) {
  ScopedLogger logger;
  FakeFonts fonts;
  fonts.chain->failing = {'X'};
  const auto conversions = TextConversions();
  Typeset typeset(TextPlacement::kBaseline, fonts.cache, conversions, 4);
  typeset.SetTextData(Utf32("aXb"));
  // A click right of the text, then Backspace, removes the b.
  ASSERT_TRUE(typeset.PlaceCursorAt(Point{100, 50}, Rotation(), Point{125, 54}, conversions));
  EXPECT_EQ(typeset.GetTextData().GetCursor(), 3u);
  typeset.DeleteBackward();
  EXPECT_EQ(Text(typeset), "aX");
  // The caret after the X stands after the a: the X takes no room.
  Point top, bottom;
  typeset.GetCursorSegment(Point{100, 50}, Rotation(), top, bottom, conversions);
  EXPECT_EQ(top.x, 110);
}

TEST(Typeset, ItIsReadyOnlyWithAReadyFontCache) {
  ScopedLogger logger;
  Typeset without(TextPlacement::kBaseline, nullptr, TextConversions(), 4);
  EXPECT_FALSE(without.IsReady());
  EXPECT_TRUE(logger->HasCritical("[Typeset] font_cache_ is nullptr or not ready"));
  // Edits still keep the characters.
  without.InsertCharacter('a');
  EXPECT_EQ(Text(without), "a");

  FakeFonts fonts;
  EXPECT_TRUE(Typeset(TextPlacement::kBaseline, fonts.cache, TextConversions(), 4).IsReady());
}

// The rim is part of every glyph's box and the glyph cache keeps one glyph per character and
// pixel size; so the rim follows the pixel size alone, and a text's box does not depend on the
// scale it was laid out at first or on which text asked for a glyph first.
TEST(Typeset, TheRimAndTheBoxFollowThePixelSizeAlone) {
  velmora::FontCollection collection;
  ASSERT_TRUE(collection.AddFontFromFile(velmora_test::kDejaVuSans));
  // Text size 12 gives 42 pixels at both scales.
  const auto near = TextConversions(0.99f);
  const auto far = TextConversions(1.035f);
  std::int32_t widths[2][2] = {};
  for (int first = 0; first < 2; ++first) {
    auto cache = std::make_shared<velmora::FontCache>(collection.GetFontChain());
    for (int i = 0; i < 2; ++i) {
      const bool at_near = (first + i) % 2 == 0;
      Typeset typeset(TextPlacement::kBaseline, cache, at_near ? near : far, 12);
      ASSERT_EQ(typeset.GetFontSize(), 42u);
      EXPECT_EQ(typeset.GetOutlineWidth(), 42 / (3.5f * 2.6f));
      typeset.SetTextData(Utf32("WAVA"));
      widths[first][at_near ? 0 : 1] = typeset.GetWidth();
    }
  }
  EXPECT_EQ(widths[0][0], widths[1][0]);
  EXPECT_EQ(widths[0][1], widths[1][1]);
  EXPECT_EQ(widths[0][0], widths[0][1]);
  // A scale change that keeps the pixel size keeps the rim and the layout.
  auto cache = std::make_shared<velmora::FontCache>(collection.GetFontChain());
  Typeset typeset(TextPlacement::kBaseline, cache, near, 12);
  typeset.SetTextData(Utf32("WAVA"));
  typeset.ResetChanged();
  typeset.UpdateScale(far, 12);
  EXPECT_FALSE(typeset.IsChanged());
  EXPECT_EQ(typeset.GetWidth(), widths[0][0]);
}
