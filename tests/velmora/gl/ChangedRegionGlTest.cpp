#include <gtest/gtest.h>
#include <glad/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/Color.h"
#include "velmora/KeyCode.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/gl/EditorGlTest.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/IRenderer.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/MemoryImageWriter.h"

// A frame after a change draws again only where the document changed; what the user sees must
// be exactly what a frame drawn whole shows, whatever the change uncovered, moved or blurred.
namespace changed_region_gl_test {

using velmora::Point;
using velmora::ScreenPoint;
using velmora::Size;
using velmora::Tool;
using velmora_test::MemoryImage;
namespace result = velmora::result;

class RegionStatesMaker : public velmora::EditorStatesMaker {
 public:
  void MakeStates(velmora::EditorContext& made) override {
    context = &made;
    EditorStatesMaker::MakeStates(made);
  }
  velmora::EditorContext* context = nullptr;
};

constexpr Size kWindow{400, 300};

// Stripes and a gradient, so that a blur over them is not flat.
std::uint32_t Pattern(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t red = (x * 255u) / kWindow.GetWidth();
  const std::uint32_t green = ((x / 6 + y / 6) % 2) != 0 ? 220u : 40u;
  const std::uint32_t blue = (y * 255u) / kWindow.GetHeight();
  return (red << 24) | (green << 16) | (blue << 8) | 0xFFu;
}

// The same, see-through in bands and half see-through elsewhere: the checkerboard shows through.
std::uint32_t SeeThroughPattern(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t alpha = ((x / 40 + y / 30) % 3) == 0 ? 0u : ((x / 40) % 2 != 0 ? 255u : 128u);
  return (Pattern(x, y) & 0xFFFFFF00u) | alpha;
}

class ChangedRegionGlTest : public velmora_test::EditorGlTest {
 public:
  // A new editor over the picture (the striped one unless given), its first frame drawn.
  void Start(velmora::IImage* picture = nullptr) {
    editor.reset();
    maker = std::make_shared<RegionStatesMaker>();
    host = std::make_shared<velmora_test::HostFramebuffer>(gl, kWindow);
    velmora::ActivationFactory activations(velmora_test::EglContext::Loader(), 0, host, events);
    activation = activations.CreateActivation();
    velmora::EditorFactory factory(activation, kWindow, velmora::EditorProperties(),
                                   Tool::kRectangle,
                                   velmora::ModifierBindings(), velmora::TimerIntervals(), fonts,
                                   nullptr, maker);
    editor = factory.CreateEditor(picture != nullptr ? picture : &image);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(maker->context, nullptr);
    ASSERT_EQ(editor->Render(), result::kDone);
  }

  void TearDown() override {
    editor.reset();
    EditorGlTest::TearDown();
  }

  ScreenPoint View(const Point& stage) const {
    return maker->context->visible_positioning->CreateConversions()->StagePointToView(stage);
  }

  void Draw(Tool tool, const velmora::Color& color, const Point& from, const Point& to) {
    ASSERT_EQ(editor->SetTool(tool), result::kDone);
    ASSERT_EQ(editor->SetColor(color), result::kDone);
    Drag(from, to);
    Escape();
  }

  void Drag(const Point& from, const Point& to) {
    ASSERT_EQ(editor->BeginDrag(View(from)), result::kDone);
    for (int step = 1; step <= 6; ++step) {
      const float t = static_cast<float>(step) / 6.0f;
      editor->Drag(View(Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)));
      // The host draws a frame at every step of a drag.
      ASSERT_EQ(editor->Render(), result::kDone);
    }
    editor->EndDrag(View(to));
  }

  void Escape() { editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape)); }

  // What the user sees: the host's framebuffer, bottom row first.
  std::vector<std::uint8_t> Shown() {
    std::vector<std::uint8_t> pixels(kWindow.GetWidth() * kWindow.GetHeight() * 4);
    gl->BindFramebuffer(GL_FRAMEBUFFER, host->GetFramebuffer());
    gl->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->ReadPixels(0, 0, static_cast<GLsizei>(kWindow.GetWidth()),
                   static_cast<GLsizei>(kWindow.GetHeight()), GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
    return pixels;
  }

  // The same document drawn whole: the cached layers are given up first.
  std::vector<std::uint8_t> ShownWhenDrawnWhole() {
    maker->context->renderer->UseResizeScenario();
    maker->context->renderer->UseNormalScenario();
    EXPECT_EQ(editor->Render(), result::kDone);
    return Shown();
  }

  // Frames drawn after each step must show what one frame drawn whole shows.
  void ExpectShownAsWhole(const std::string& what) {
    ASSERT_EQ(editor->Render(), result::kDone);
    const std::vector<std::uint8_t> incremental = Shown();
    const std::vector<std::uint8_t> whole = ShownWhenDrawnWhole();
    ASSERT_EQ(incremental.size(), whole.size());
    int differing = 0;
    int first = -1;
    for (std::size_t i = 0; i < whole.size(); i += 4) {
      if (incremental[i] != whole[i] || incremental[i + 1] != whole[i + 1] ||
          incremental[i + 2] != whole[i + 2] || incremental[i + 3] != whole[i + 3]) {
        if (first < 0) first = static_cast<int>(i / 4);
        ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << what << ": first at x " << first % kWindow.GetWidth() << ", y "
                            << first / kWindow.GetWidth();
  }

  // The pixel the user sees at window (x, y) from the bottom left, as 0xRRGGBBAA.
  std::uint32_t ShownAt(int x, int y) {
    const velmora_test::Rgba rgba = host->ReadPixel(x, y);
    return (std::uint32_t{rgba[0]} << 24) | (std::uint32_t{rgba[1]} << 16) |
           (std::uint32_t{rgba[2]} << 8) | rgba[3];
  }

  MemoryImage image{kWindow.GetWidth(), kWindow.GetHeight(), Pattern};
  std::shared_ptr<velmora_test::HostFramebuffer> host;
  std::shared_ptr<RegionStatesMaker> maker = std::make_shared<RegionStatesMaker>();
  std::shared_ptr<velmora::IEditor> editor;
};

const velmora::Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const velmora::Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);
const velmora::Color kYellow(1.0f, 1.0f, 0.0f, 1.0f);

TEST_P(ChangedRegionGlTest, EveryChangeShowsAsAFrameDrawnWholeWould) {
  struct Case {
    const char* name;
    std::function<void(ChangedRegionGlTest&)> before;
    std::function<void(ChangedRegionGlTest&)> change;
  };
  const Case cases[] = {
      {"an undone shape uncovers the one beneath it",
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kRectangle, kRed, Point(60, 60), Point(200, 180));
         t.Draw(Tool::kRectangle, kBlue, Point(120, 100), Point(300, 240));
       },
       [](ChangedRegionGlTest& t) { ASSERT_EQ(t.editor->Undo(), result::kDone); }},
      {"a redone shape covers again",
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kOval, kRed, Point(60, 60), Point(200, 180));
         t.Draw(Tool::kArrow, kBlue, Point(40, 200), Point(300, 80));
         ASSERT_EQ(t.editor->Undo(), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
       },
       [](ChangedRegionGlTest& t) { ASSERT_EQ(t.editor->Redo(), result::kDone); }},
      {"a shape dragged off the one beneath it",
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kRectangle, kRed, Point(60, 60), Point(200, 180));
         t.Draw(Tool::kRectangle, kBlue, Point(120, 100), Point(240, 200));
       },
       [](ChangedRegionGlTest& t) {
         const ScreenPoint crossing = t.View(Point(200, 100));
         ASSERT_EQ(t.ShownAt(crossing.x, crossing.y), 0x0000FFFFu);
         // Selected by a click on its outline, then dragged by it to the right.
         ASSERT_EQ(t.editor->Click(t.View(Point(240, 150))), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
         t.Drag(Point(240, 150), Point(380, 120));
         ASSERT_EQ(t.editor->Render(), result::kDone);
         t.Escape();
         ASSERT_EQ(t.editor->Render(), result::kDone);
         // Where its lower edge crossed the red shape's right edge, the red shows again.
         const ScreenPoint was = t.View(Point(200, 100));
         EXPECT_EQ(t.ShownAt(was.x, was.y), 0xFF0000FFu);
       }},
      {"a shape drawn over the edge of a blur",
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kRectangle, kRed, Point(80, 80), Point(220, 200));
         t.Draw(Tool::kBlur, kRed, Point(100, 100), Point(260, 220));
       },
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kLine, kYellow, Point(240, 40), Point(240, 280));
       }},
      {"a shape drawn just outside a blur it is sampled by",
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kBlur, kRed, Point(100, 100), Point(260, 220));
       },
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kLine, kYellow, Point(268, 60), Point(268, 260));
       }},
      {"a shape beneath a blur undone",
       [](ChangedRegionGlTest& t) {
         t.Draw(Tool::kOval, kBlue, Point(120, 120), Point(180, 180));
         t.Draw(Tool::kBlur, kRed, Point(100, 100), Point(260, 220));
         t.Draw(Tool::kRectangle, kYellow, Point(20, 20), Point(60, 60));
         ASSERT_EQ(t.editor->Undo(), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
         ASSERT_EQ(t.editor->Undo(), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
         ASSERT_EQ(t.editor->Redo(), result::kDone);
       },
       [](ChangedRegionGlTest& t) {
         // Removing the blur, then the oval beneath it, then putting both back.
         ASSERT_EQ(t.editor->Undo(), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
         ASSERT_EQ(t.editor->Undo(), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
         ASSERT_EQ(t.editor->Redo(), result::kDone);
         ASSERT_EQ(t.editor->Render(), result::kDone);
         ASSERT_EQ(t.editor->Redo(), result::kDone);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ASSERT_NE(editor, nullptr);
    c.before(*this);
    ASSERT_EQ(editor->Render(), result::kDone);
    c.change(*this);
    ExpectShownAsWhole(c.name);
  }
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

TEST_P(ChangedRegionGlTest, HitsFollowTheChangedRegionBesideABlur) {
  Start();
  ASSERT_NE(editor, nullptr);
  // A blur beside the shapes: redrawing it copies the picture into the texture the hits share.
  Draw(Tool::kBlur, kRed, Point(230, 60), Point(330, 200));
  Draw(Tool::kRectangle, kRed, Point(60, 60), Point(200, 180));
  Draw(Tool::kRectangle, kBlue, Point(120, 100), Point(250, 240));
  ASSERT_EQ(editor->Render(), result::kDone);
  const auto kind_at = [this](const Point& stage) {
    std::uint32_t kind = 0;
    EXPECT_EQ(editor->QueryVisualAt(View(stage), &kind), result::kDone);
    return kind;
  };
  // Where the two outlines cross, the blue one is on top; on the blue one's own edge, only it.
  const Point crossing(200, 100);
  const Point blue_only(120, 220);
  const std::uint32_t red_kind = kind_at(Point(60, 120));
  ASSERT_NE(red_kind, 0u);
  ASSERT_NE(kind_at(blue_only), 0u);
  ASSERT_EQ(editor->Undo(), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  EXPECT_EQ(kind_at(blue_only), 0u) << "the undone rectangle is still hit";
  EXPECT_EQ(kind_at(crossing), red_kind) << "the rectangle beneath is not hit where it shows again";
  // Back again: the blue rectangle is hit where it lies above the red one.
  ASSERT_EQ(editor->Redo(), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  EXPECT_NE(kind_at(blue_only), 0u);
  ExpectShownAsWhole("the redone rectangle beside a blur");
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

TEST_P(ChangedRegionGlTest, ShapesDrawnOverASeeThroughPictureShowAsAFrameDrawnWholeWould) {
  // Frames drawn in part start from the picture over the checkerboard kept from earlier frames:
  // each shape that joins or leaves the picture, and each change of the view, must show in it.
  MemoryImage see_through{kWindow.GetWidth(), kWindow.GetHeight(), SeeThroughPattern};
  Start(&see_through);
  ASSERT_NE(editor, nullptr);
  Draw(Tool::kArrow, kRed, Point(40, 60), Point(300, 220));
  ASSERT_EQ(editor->Render(), result::kDone);
  // Across the first one: its frames start from a picture that holds the first arrow now.
  Draw(Tool::kArrow, kBlue, Point(60, 240), Point(320, 40));
  ExpectShownAsWhole("an arrow drawn across another");
  Draw(Tool::kRectangle, kYellow, Point(100, 80), Point(260, 200));
  ASSERT_EQ(editor->Render(), result::kDone);
  ASSERT_EQ(editor->Undo(), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  Draw(Tool::kLine, kRed, Point(90, 150), Point(270, 150));
  ExpectShownAsWhole("a line drawn where an undone rectangle was");
  // Zoomed in: every cached layer is of the old view.
  ASSERT_EQ(editor->SetZoom(2.0f, View(Point(200, 150))), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  Draw(Tool::kArrow, kYellow, Point(150, 110), Point(250, 190));
  ExpectShownAsWhole("an arrow drawn after a zoom");
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

TEST_P(ChangedRegionGlTest, TheFramesOfADragShowWhatAFrameDrawnWholeWould) {
  MemoryImage see_through{kWindow.GetWidth(), kWindow.GetHeight(), SeeThroughPattern};
  const struct {
    Tool tool;
    Point from;
    Point to;
  } drags[] = {{Tool::kArrow, Point(60, 240), Point(320, 40)},
               {Tool::kRectangle, Point(80, 60), Point(300, 230)},
               {Tool::kBlur, Point(90, 70), Point(250, 200)}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(static_cast<int>(drag.tool));
    Start(&see_through);
    ASSERT_NE(editor, nullptr);
    // Beneath the drags: a shape of the document and a blur.
    Draw(Tool::kArrow, kRed, Point(40, 60), Point(300, 220));
    Draw(Tool::kBlur, kRed, Point(200, 150), Point(330, 260));
    ASSERT_EQ(editor->Render(), result::kDone);
    ASSERT_EQ(editor->SetTool(drag.tool), result::kDone);
    ASSERT_EQ(editor->SetColor(kBlue), result::kDone);
    ASSERT_EQ(editor->BeginDrag(View(drag.from)), result::kDone);
    // A frame at every step; the frames after a few steps drawn in part are compared.
    for (int step = 1; step <= 6; ++step) {
      const float t = static_cast<float>(step) / 6.0f;
      editor->Drag(View(Point(drag.from.x + (drag.to.x - drag.from.x) * t,
                              drag.from.y + (drag.to.y - drag.from.y) * t)));
      if (step % 3 == 0) {
        ExpectShownAsWhole("step " + std::to_string(step) + " of a drag");
      } else {
        ASSERT_EQ(editor->Render(), result::kDone);
      }
    }
    editor->EndDrag(View(drag.to));
    ExpectShownAsWhole("the end of a drag");
  }
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

VELMORA_ON_BOTH_CONTEXTS(ChangedRegionGlTest);

}  // namespace changed_region_gl_test
