#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/Matrix4.h"
#include "velmora/doubles/FakeTextRenderer.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/ShapeWatcher.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/Text.h"
#include "velmora/text/FontCollection.h"
#include "velmora/text/IFontChain.h"
#include "velmora/text/TextData.h"

using velmora::KeyCode;
using velmora::Point;
using velmora::Rect;
using velmora::Text;
using velmora_test::FakeTextRenderer;
using velmora_test::ScopedLogger;
using velmora_test::ShapeWatcher;
using velmora_test::Utf32;
namespace result = velmora::result;

namespace text_test {

velmora::ShapeProperties Properties(float width, bool shadow = false) {
  return velmora::ShapeProperties{width, velmora::Color(1, 0, 0), shadow};
}

std::uint32_t Key(KeyCode code) { return static_cast<std::uint32_t>(code); }

// A text at (100, 100) of an editor whose image is 400 x 300 at scale 1, laid out with made-up
// glyphs (advance 10, line 20, ascender 14) unless other fonts are given.
struct TextShapeFixture {
  explicit TextShapeFixture(float width = 2, bool shadow = false, int side = 0,
                            std::shared_ptr<velmora::IFontCache> cache = {}) {
    if (!cache) cache = fonts.cache;
    renderer = std::make_shared<FakeTextRenderer>(cache);
    text = std::make_shared<Text>(7, Properties(width, shadow), Point{100, 100}, side, renderer,
                                  model.positioning);
  }
  void Type(const std::string& utf8) {
    for (const auto code : Utf32(utf8)) {
      if (code == 10) {
        text->KeyPressed(Key(KeyCode::kEnter));
      } else {
        text->InsertCharacter(code);
      }
    }
  }
  void CaretTo(std::size_t index) {
    for (int i = 0; i < 20; ++i) text->KeyPressed(Key(KeyCode::kLeft));
    for (std::size_t i = 0; i < index; ++i) text->KeyPressed(Key(KeyCode::kRight));
  }
  std::shared_ptr<velmora::IConversions> Conversions() {
    return model.positioning->CreateConversions();
  }

  velmora_test::ModelFixture model;
  velmora_test::FakeFonts fonts;
  std::shared_ptr<FakeTextRenderer> renderer;
  std::shared_ptr<Text> text;
};

}  // namespace text_test

using text_test::Key;
using text_test::TextShapeFixture;

TEST(Text, EditingKeysEditAtTheCaretAndEveryOtherKeyIsIgnored) {
  struct Case {
    const char* what;
    std::size_t caret;
    KeyCode key;
    const char* text_after;
    std::size_t caret_after;
    velmora::ResultCode answer;
  };
  const Case cases[] = {
      {"backspace at the start", 0, KeyCode::kBackspace, "ab\ncd", 0, result::kDone},
      {"delete at the end", 5, KeyCode::kDelete, "ab\ncd", 5, result::kDone},
      {"left at the start", 0, KeyCode::kLeft, "ab\ncd", 0, result::kDone},
      {"right at the end", 5, KeyCode::kRight, "ab\ncd", 5, result::kDone},
      {"up on the first line", 1, KeyCode::kUp, "ab\ncd", 1, result::kDone},
      {"down on the last line", 4, KeyCode::kDown, "ab\ncd", 4, result::kDone},
      {"up", 4, KeyCode::kUp, "ab\ncd", 1, result::kDone},
      {"down", 1, KeyCode::kDown, "ab\ncd", 4, result::kDone},
      {"enter", 1, KeyCode::kEnter, "a\nb\ncd", 2, result::kDone},
      {"backspace joins lines", 3, KeyCode::kBackspace, "abcd", 2, result::kDone},
      {"delete", 0, KeyCode::kDelete, "b\ncd", 0, result::kDone},
      {"escape", 2, KeyCode::kEscape, "ab\ncd", 2, result::kIgnored},
      {"code 3", 2, static_cast<KeyCode>(3), "ab\ncd", 2, result::kIgnored},
      {"code 99", 2, static_cast<KeyCode>(99), "ab\ncd", 2, result::kIgnored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextShapeFixture fixture;
    fixture.Type("ab\ncd");
    fixture.CaretTo(c.caret);
    auto watcher = ShapeWatcher::On(*fixture.text);
    EXPECT_EQ(fixture.text->KeyPressed(Key(c.key)), c.answer);
    EXPECT_EQ(fixture.text->GetText().text, Utf32(c.text_after));
    EXPECT_EQ(fixture.text->GetText().caret, c.caret_after);
    // Handled or not, the caret and the frame are redrawn.
    EXPECT_EQ(watcher->events, "rm");
  }
}

TEST(Text, TypingTakesUnicodeScalarValuesAndIgnoresTheRest) {
  TextShapeFixture fixture;
  auto watcher = ShapeWatcher::On(*fixture.text);
  EXPECT_EQ(fixture.text->InsertCharacter('A'), result::kDone);
  EXPECT_EQ(fixture.text->InsertCharacter(0x1F600), result::kDone);
  EXPECT_EQ(fixture.text->InsertCharacter(0xD800), result::kIgnored);
  EXPECT_EQ(fixture.text->InsertCharacter(0xDFFF), result::kIgnored);
  EXPECT_EQ(fixture.text->InsertCharacter(0x110000), result::kIgnored);
  EXPECT_EQ(fixture.text->GetText().text, (velmora::CodePoints{'A', 0x1F600}));
  EXPECT_EQ(fixture.text->GetText().caret, 2u);
  EXPECT_EQ(watcher->events, "rmrm");
}

TEST(Text, AClickPlacesTheCaretOnlyWithinTenPixelsOfTheText) {
  TextShapeFixture fixture;
  fixture.Type("abc");
  fixture.CaretTo(2);
  const Rect frame = fixture.text->GetFrameRect();
  const float middle = (frame.min.y + frame.max.y) / 2;
  EXPECT_FALSE(fixture.text->PlaceCaret(Point{frame.min.x - 11, middle}));
  EXPECT_EQ(fixture.text->GetText().caret, 2u);
  EXPECT_FALSE(fixture.text->PlaceCaret(Point{frame.min.x + 5, frame.max.y + 11}));
  EXPECT_EQ(fixture.text->GetText().caret, 2u);
  EXPECT_TRUE(fixture.text->PlaceCaret(Point{frame.min.x - 9, middle}));
  EXPECT_EQ(fixture.text->GetText().caret, 0u);
  EXPECT_TRUE(fixture.text->PlaceCaret(Point{frame.max.x + 9, middle}));
  EXPECT_EQ(fixture.text->GetText().caret, 3u);
}

TEST(Text, ATurnedTextMovesAndTurnsButIsEditableOnlyWhenTurnedBack) {
  TextShapeFixture fixture;
  const auto turn = velmora::Matrix4::MakeQuarterTurnCounterclockwise(0, 0);
  auto watcher = ShapeWatcher::On(*fixture.text);
  fixture.text->RotateCounterclockwise(turn);
  EXPECT_FALSE(fixture.text->IsEditable());
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{-100, 100}));
  EXPECT_EQ(fixture.text->GetRotation().GetDegrees(), 90);
  for (int i = 0; i < 3; ++i) fixture.text->RotateCounterclockwise(turn);
  EXPECT_TRUE(fixture.text->IsEditable());
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{100, 100}));
  fixture.text->RotateClockwise(velmora::Matrix4::MakeQuarterTurnClockwise(0, 0));
  EXPECT_EQ(fixture.text->GetRotation().GetDegrees(), 270);
  // The scene reports turns; the text itself does not.
  EXPECT_EQ(watcher->events, "");
}

TEST(Text, MovesShiftTheAnchorAndACancelPutsItBack) {
  TextShapeFixture fixture;
  auto watcher = ShapeWatcher::On(*fixture.text);
  fixture.text->BeginMove(Point{10, 10});
  fixture.text->Move(Point{15, 7});
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{105, 97}));
  fixture.text->CancelMove();
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{100, 100}));
  fixture.text->BeginMove(Point{0, 0});
  fixture.text->Move(Point{-4, 2});
  fixture.text->EndMove();
  fixture.text->MoveBy(Point{1, 1});
  EXPECT_EQ(fixture.text->GetAnchor(), (Point{97, 103}));
  EXPECT_EQ(watcher->events, "rmPmrmPmPm");
}

TEST(Text, SetTextKeepsTheCaretWithinTheNewText) {
  TextShapeFixture fixture;
  fixture.Type("hello");
  auto watcher = ShapeWatcher::On(*fixture.text);
  fixture.text->SetText(Utf32("hi"));
  EXPECT_EQ(fixture.text->GetText().text, Utf32("hi"));
  EXPECT_EQ(fixture.text->GetText().caret, 2u);
  EXPECT_EQ(watcher->events, "Pm");
}

TEST(Text, TheLineWidthSetsTheFontSize) {
  struct Case {
    float width;
    std::uint32_t font_size;
  };
  const Case cases[] = {{1, 4}, {2, 6}, {4, 14}, {12, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TextShapeFixture fixture(3);
    auto watcher = ShapeWatcher::On(*fixture.text);
    fixture.text->SetLineWidth(c.width);
    EXPECT_EQ(fixture.renderer->typeset->GetFontSize(), c.font_size);
    EXPECT_EQ(fixture.text->GetLineWidth(), c.width);
    EXPECT_EQ(watcher->events, "Pm");
  }
  TextShapeFixture fixture;
  EXPECT_EQ(fixture.renderer->typeset->GetOutlineWidth(), 1.0f);
}

TEST(Text, TheBoundsAreTheFrameGrownByAPixelWithItsShadowAndThePaintMargins) {
  TextShapeFixture plain(2, false);
  TextShapeFixture shadowed(2, true);
  plain.Type("ab\nc");
  shadowed.Type("ab\nc");
  const auto conversions = plain.Conversions();
  const Rect frame = plain.text->GetFrameRect();
  // Two lines of 20 pixels hanging from the baseline at the anchor (ascender 14).
  EXPECT_EQ(frame, (Rect{100, 100 + 14 - 40, 100 + 20, 100 + 14}));
  const Rect grown{frame.min.x - 1, frame.min.y - 1, frame.max.x + 1, frame.max.y + 1};
  EXPECT_EQ(plain.text->GetBounds(*conversions), velmora::AddPaintMargins(grown));
  EXPECT_EQ(shadowed.text->GetShadowKind(), 2);
  EXPECT_EQ(plain.text->GetShadowKind(), 0);
  EXPECT_EQ(shadowed.text->GetFrameRect(), velmora::AddShadowOffset(frame));
  EXPECT_EQ(shadowed.text->GetBounds(*conversions),
            velmora::AddPaintMargins(velmora::AddShadowOffset(grown)));
}

// The drawn box snaps to whole pixels of the image, whose grid moves with the frame. The bounds
// do not: the frame, made from the bounds, would otherwise depend on where it stood before.
TEST(Text, TheBoundsStayWhereverTheFrameLiesAndHoldTheDrawnBox) {
  TextShapeFixture fixture(3);
  fixture.Type("Wg\nx");
  const auto turn = velmora::Matrix4::MakeQuarterTurnCounterclockwise(100, 100);
  for (int turns = 0; turns < 4; ++turns) {
    SCOPED_TRACE(turns);
    const auto first = velmora_test::TextConversions(1.37f, 1, 0, 0);
    const Rect bounds = fixture.text->GetBounds(first);
    for (const float frame_x : {0.0f, 1.0f, 2.0f, 3.0f, -7.0f}) {
      for (const float frame_y : {0.0f, 1.0f, 5.0f}) {
        const auto conversions = velmora_test::TextConversions(1.37f, 1, frame_x, frame_y);
        EXPECT_EQ(fixture.text->GetBounds(conversions), bounds);
        const Rect drawn = fixture.renderer->typeset->GetStageBounds(
            fixture.text->GetAnchor(), fixture.text->GetRotation(), conversions);
        EXPECT_LE(bounds.min.x, drawn.min.x);
        EXPECT_LE(bounds.min.y, drawn.min.y);
        EXPECT_GE(bounds.max.x, drawn.max.x);
        EXPECT_GE(bounds.max.y, drawn.max.y);
      }
    }
    fixture.text->RotateCounterclockwise(turn);
  }
}

// The pixel size follows the image scale. The bounds a stage caches must be those of the text
// as it will be drawn, even before a render lays it out at the new scale.
TEST(Text, TheBoundsFollowTheImageScaleBeforeTheTextIsDrawnAgain) {
  velmora::FontCollection collection;
  ASSERT_TRUE(collection.AddFontFromFile(velmora_test::kDejaVuSans));
  auto cache = std::make_shared<velmora::FontCache>(collection.GetFontChain());
  TextShapeFixture real(4, false, 0, cache);
  real.Type("Wide");
  const auto at_scale_one = real.Conversions();
  const Rect before = real.text->GetBounds(*at_scale_one);
  ASSERT_EQ(real.model.measures->SetScaledSize(velmora::Size(800, 600)), result::kDone);
  const auto at_scale_two = real.Conversions();
  ASSERT_EQ(at_scale_two->StageLengthToImage(1), 2.0f);
  const Rect after = real.text->GetBounds(*at_scale_two);
  // A text made at the new scale measures the same.
  TextShapeFixture fresh(4, false, 0, cache);
  fresh.model.measures->SetScaledSize(velmora::Size(800, 600));
  fresh.Type("Wide");
  EXPECT_EQ(after, fresh.text->GetBounds(*fresh.Conversions()));
  EXPECT_NE(after, before);
  EXPECT_EQ(real.renderer->typeset->GetFontSize(), 28u);
  real.text->Render(*at_scale_two);
  EXPECT_EQ(real.text->GetBounds(*at_scale_two), after);
}

TEST(Text, ItIsReadyOnlyWithARendererItsTypesetAndTheVisiblePositioning) {
  struct Case {
    const char* what;
    bool renderer;
    bool renderer_ready;
    bool typeset;
    const char* message;
  };
  const Case cases[] = {
      {"no renderer", false, true, true, "[Text] text_renderer_ is nullptr or not ready"},
      {"renderer not ready", true, false, true, "[Text] text_renderer_ is nullptr or not ready"},
      {"no typeset", true, true, false, "[Text] typeset_ is nullptr or not ready"},
      {"all there", true, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedLogger logger;
    velmora_test::ModelFixture model;
    velmora_test::FakeFonts fonts;
    std::shared_ptr<FakeTextRenderer> renderer;
    if (c.renderer) {
      renderer = std::make_shared<FakeTextRenderer>(fonts.cache);
      renderer->ready = c.renderer_ready;
      renderer->refuse_typeset = !c.typeset;
    }
    Text text(3, text_test::Properties(2), Point{}, 0, renderer, model.positioning);
    EXPECT_EQ(text.IsReady(), c.message == nullptr);
    if (c.message != nullptr) {
      EXPECT_TRUE(logger->HasCritical(c.message));
    }
    // Without a typeset nothing breaks: the text is simply empty.
    EXPECT_EQ(text.InsertCharacter('x'), result::kDone);
    EXPECT_EQ(text.IsEmpty(), !c.typeset || !c.renderer);
  }
}

TEST(Text, WithTheVisiblePositioningGoneItIsNotReadyAndLeavesItsWidth) {
  ScopedLogger logger;
  velmora_test::ModelFixture model;
  velmora_test::FakeFonts fonts;
  auto positioning =
      std::make_shared<velmora::VisiblePositioning>(velmora::Size(500, 500), model.measures);
  auto renderer = std::make_shared<FakeTextRenderer>(fonts.cache);
  auto text =
      std::make_shared<Text>(3, text_test::Properties(2), Point{50, 50}, 0, renderer, positioning);
  text->InsertCharacter('x');
  ASSERT_TRUE(text->IsReady());
  positioning.reset();
  auto watcher = ShapeWatcher::On(*text);
  EXPECT_FALSE(text->IsReady());
  EXPECT_TRUE(logger->HasCritical("[Text] visible_positioning is expired"));
  text->SetLineWidth(9);
  EXPECT_EQ(text->GetLineWidth(), 2.0f);
  EXPECT_EQ(renderer->typeset->GetFontSize(), 6u);
  Point top{1, 1};
  Point bottom{1, 1};
  text->GetCaret(top, bottom);
  EXPECT_EQ(top, (Point{}));
  EXPECT_EQ(bottom, (Point{}));
  EXPECT_EQ(text->GetFrameRect(), Rect{});
  EXPECT_FALSE(text->PlaceCaret(Point{50, 50}));
  EXPECT_EQ(watcher->events, "");
}

TEST(Text, ItsMarkersAreOneSelectionFrameAroundTheText) {
  TextShapeFixture fixture;
  auto factory = std::make_shared<velmora_test::FakeVisualsFactory>();
  EXPECT_EQ(fixture.text->CreateMarkers(factory).size(), 1u);
  EXPECT_EQ(factory->last_style, 3);
  EXPECT_EQ(fixture.text->CreateEditMarkers(factory).size(), 1u);
  factory->fail = true;
  EXPECT_TRUE(fixture.text->CreateMarkers(factory).empty());
}

TEST(Text, ItDrawsAndHitsWithItsIdentityAnchorAndTurn) {
  TextShapeFixture fixture(2, true);
  const auto conversions = fixture.Conversions();
  fixture.text->SetSubId(2);
  fixture.text->RotateCounterclockwise(velmora::Matrix4::MakeQuarterTurnCounterclockwise(100, 100));
  fixture.text->Render(*conversions);
  fixture.text->RenderForHit(*conversions);
  EXPECT_EQ(fixture.renderer->anchor, (Point{100, 100}));
  EXPECT_EQ(fixture.renderer->rotation.GetDegrees(), 90);
  EXPECT_EQ(fixture.renderer->properties, text_test::Properties(2, true));
  EXPECT_EQ(fixture.renderer->hit, (velmora_test::HitKey{1, 7, 2}));
  EXPECT_EQ(fixture.text->GetVisualKind(), 105);
}

// The text as the reviewers type it, with the editor's default fonts: the Latin and Cyrillic
// from DejaVu Sans, the Chinese from Droid Sans Fallback, in stage coordinates of an image
// shown at twice its size.
TEST(Text, LatinCyrillicAndChineseLayOutInOneTextWithTheDefaultFonts) {
  velmora::FontCollection collection;
  ASSERT_TRUE(collection.AddFontFromFile(velmora_test::kDejaVuSans));
  ASSERT_TRUE(collection.AddFontFromFile(velmora_test::kDroidSansFallback));
  const auto chain = collection.GetFontChain();
  auto cache = std::make_shared<velmora::FontCache>(chain);
  // Width 4 at image scale 2 gives 28 pixels.
  const auto make = [&](const std::string& utf8) {
    auto fixture = std::make_unique<TextShapeFixture>(4, false, 0, cache);
    fixture->model.measures->SetScaledSize(velmora::Size(800, 600));
    fixture->Type(utf8);
    return fixture;
  };
  auto whole = make("Ag\nТекст 文字");
  auto first = make("Ag");
  auto second = make("Текст 文字");
  auto chinese = make("文字");
  ASSERT_TRUE(whole->text->IsReady());
  EXPECT_EQ(whole->text->GetText().text, Utf32("Ag\nТекст 文字"));
  EXPECT_EQ(whole->text->GetText().caret, 11u);
  EXPECT_FALSE(whole->text->IsEmpty());

  // Two lines, one pitch of the taller font apart, as wide as the longer line; stage units are
  // half pixels.
  const Rect frame = whole->text->GetFrameRect();
  ASSERT_EQ(whole->renderer->typeset->GetFontSize(), 28u);
  const float pitch = static_cast<float>(chain->GetLineHeight(28)) / 2;
  EXPECT_EQ(frame.Height(), second->text->GetFrameRect().Height() + pitch);
  EXPECT_EQ(frame.Width(),
            std::max(first->text->GetFrameRect().Width(), second->text->GetFrameRect().Width()));
  EXPECT_GT(second->text->GetFrameRect().Width(), first->text->GetFrameRect().Width());
  // Two fallback glyphs of about a square em each (DejaVu's missing-glyph box is far narrower).
  EXPECT_NEAR(chinese->text->GetFrameRect().Width(), 28, 4);
  EXPECT_EQ(frame.min.x, 100.0f);

  // The caret at the end stands where the second line alone ends, one pitch lower.
  Point top, bottom;
  Point top_alone, bottom_alone;
  whole->text->GetCaret(top, bottom);
  second->text->GetCaret(top_alone, bottom_alone);
  EXPECT_EQ(top.x, top_alone.x);
  EXPECT_EQ(top.y, top_alone.y - pitch);
  EXPECT_GT(top.y, bottom.y);

  // A click on the right half of 文 puts the caret after it; up goes to the end of "Ag".
  Point before_wen, after_wen, unused;
  whole->CaretTo(9);
  whole->text->GetCaret(before_wen, unused);
  whole->CaretTo(10);
  whole->text->GetCaret(after_wen, unused);
  whole->CaretTo(0);
  const float y = (top.y + bottom.y) / 2;
  ASSERT_TRUE(whole->text->PlaceCaret(Point{(before_wen.x + 3 * after_wen.x) / 4, y}));
  EXPECT_EQ(whole->text->GetText().caret, 10u);
  EXPECT_EQ(whole->text->KeyPressed(Key(KeyCode::kUp)), result::kDone);
  EXPECT_EQ(whole->text->GetText().caret, 2u);
  // Backspace there takes the g out.
  whole->text->KeyPressed(Key(KeyCode::kBackspace));
  EXPECT_EQ(whole->text->GetText().text, Utf32("A\nТекст 文字"));
}
