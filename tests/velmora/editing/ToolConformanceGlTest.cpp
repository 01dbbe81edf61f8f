#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmora/Velmora.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/editing/ToolTable.h"
#include "velmora/gl/EglContext.h"
#include "velmora/gl/GlTest.h"
#include "velmora/gl/HostFramebuffer.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IVisiblePositioning.h"

namespace {

using velmora::KeyCode;
using velmora::Point;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora::ToolDrawing;
using velmora::ToolEntry;
using velmora::ToolTable;
namespace result = velmora::result;
using ExportBytes = std::vector<std::uint8_t>;

// The engine's own states; the test reads the view's conversions to aim in image coordinates.
class ConformanceStatesMaker : public velmora::EditorStatesMaker {
 public:
  void MakeStates(velmora::EditorContext& made) override {
    context = &made;
    EditorStatesMaker::MakeStates(made);
  }
  velmora::EditorContext* context = nullptr;
};

// Where each tool's gesture goes, in image coordinates (y up), and what its shapes let the user
// do afterwards: a blur stays where it was drawn and has no colour. A tool added to the table
// without a row here fails the conformance test.
struct Gesture {
  Point from;
  Point to;
  bool moves = true;
  bool takes_colour = true;
};
const std::map<Tool, Gesture>& Gestures() {
  static const std::map<Tool, Gesture> gestures = {
      {Tool::kArrow, {{60, 60}, {200, 140}}},
      {Tool::kRectangle, {{60, 60}, {200, 140}}},
      {Tool::kLine, {{60, 60}, {200, 140}}},
      {Tool::kOval, {{60, 60}, {200, 140}}},
      {Tool::kPencil, {{60, 60}, {200, 140}}},
      {Tool::kText, {{80, 100}, {80, 100}}},
      {Tool::kBubble, {{200, 60}, {100, 120}}},
      {Tool::kBlur, {{60, 60}, {200, 140}, false, false}},
  };
  return gestures;
}

// Every drawing tool of the engine's table through what a user does with a shape: draw it, undo
// and redo it, move it, recolour it, delete it, and export the result each time, all through the
// host's interface over a real GL context.
class ToolConformanceGlTest : public velmora_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (HasFatalFailure()) return;
    font = velmora_test::ReadFontFile(velmora_test::kDejaVuSans);
    velmora::HostParameters parameters;
    parameters.gl_loader = velmora_test::EglContext::Loader();
    parameters.framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, kSize);
    parameters.events_handler = handler;
    parameters.window_size = kSize;
    parameters.properties.color = velmora::Color(1, 0, 0, 1);
    parameters.properties.line_width = velmora::LineWidth(6);
    parameters.fonts = {{font.data(), font.size()}};
    parameters.states_maker = maker;
    editor = velmora::CreateEditor(parameters, &image).editor;
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(maker->context, nullptr);
  }

  ScreenPoint View(const Point& stage) const {
    return maker->context->visible_positioning->CreateConversions()->StagePointToView(stage);
  }

  void Draw(const ToolEntry& entry, const Gesture& gesture) {
    if (entry.drawing != ToolDrawing::kClick) {
      ASSERT_FALSE(result::IsFailure(editor->BeginDrag(View(gesture.from))));
      for (int step = 1; step <= 8; ++step) {
        const float t = static_cast<float>(step) / 8.0f;
        editor->Drag(View(Point(gesture.from.x + (gesture.to.x - gesture.from.x) * t,
                                gesture.from.y + (gesture.to.y - gesture.from.y) * t)));
      }
      editor->EndDrag(View(gesture.to));
    } else {
      ASSERT_EQ(editor->Click(View(gesture.from)), result::kDone);
    }
    if (entry.drawing != ToolDrawing::kDrag) {
      for (const char c : std::string("Tool"))
        ASSERT_FALSE(result::IsFailure(editor->TextTyped(static_cast<std::uint32_t>(c))));
    }
    Settle();
  }

  // Ends what the last gesture left under way (typing, a selection) and draws a frame, as the
  // host does after each event.
  void Settle() {
    editor->KeyPressed(static_cast<std::uint32_t>(KeyCode::kEscape));
    editor->KeyPressed(static_cast<std::uint32_t>(KeyCode::kEscape));
    ASSERT_EQ(editor->Render(), result::kDone);
  }

  // The first window point around the gesture where the editor reports a shape of the kind.
  std::optional<Point> Find(velmora::VisualKind kind, const Gesture& gesture, float dx = 0,
                            float dy = 0) {
    const float x0 = std::min(gesture.from.x, gesture.to.x) + dx - 30;
    const float x1 = std::max(gesture.from.x, gesture.to.x) + dx + 60;
    const float y0 = std::min(gesture.from.y, gesture.to.y) + dy - 30;
    const float y1 = std::max(gesture.from.y, gesture.to.y) + dy + 30;
    for (float y = y0; y <= y1; y += 2) {
      for (float x = x0; x <= x1; x += 2) {
        std::uint32_t found = 0;
        if (editor->QueryVisualAt(View(Point(x, y)), &found) == result::kDone &&
            found == static_cast<std::uint32_t>(kind)) {
          return Point(x, y);
        }
      }
    }
    return std::nullopt;
  }

  ExportBytes Exported() {
    velmora::MemoryImageWriter writer;
    EXPECT_EQ(editor->WriteResultImage(&writer, false), result::kDone);
    EXPECT_TRUE(writer.IsReady());
    EXPECT_EQ(writer.GetWidth(), kSize.GetWidth());
    // The export used the layers: the host's next frame draws them again.
    EXPECT_EQ(editor->Render(), result::kDone);
    if (!writer.IsReady()) return {};
    return ExportBytes(writer.GetData(), writer.GetData() + writer.GetStride() * writer.GetHeight());
  }

  static int Changed(const ExportBytes& a, const ExportBytes& b) {
    if (a.size() != b.size()) return -1;
    int changed = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
      changed += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return changed;
  }

  static constexpr velmora::Size kSize{320, 240};
  const velmora::Color kDrawn{1, 0, 0, 1};
  const velmora::Color kRecoloured{0, 0, 1, 1};
  velmora_test::MemoryImage image{kSize.GetWidth(), kSize.GetHeight(), velmora_test::Coordinates};
  std::vector<char> font;
  std::shared_ptr<ConformanceStatesMaker> maker = std::make_shared<ConformanceStatesMaker>();
  std::shared_ptr<velmora::IEditor> editor;
};

TEST_P(ToolConformanceGlTest, EveryToolDrawsUndoesRedoesMovesRecoloursDeletesAndExports) {
  const ExportBytes bare = Exported();
  ASSERT_FALSE(bare.empty());
  for (const ToolEntry& entry : ToolTable::Entries()) {
    SCOPED_TRACE("tool " + std::to_string(static_cast<int>(entry.tool)));
    const auto gesture = Gestures().find(entry.tool);
    ASSERT_NE(gesture, Gestures().end()) << "a tool without a gesture in this table";
    const Gesture& g = gesture->second;
    ASSERT_EQ(editor->SetTool(entry.tool), result::kDone);
    ASSERT_EQ(editor->GetTool(), entry.tool);
    // New shapes take the editor's colour, which the recolouring below changes.
    ASSERT_EQ(editor->SetColor(kDrawn), result::kDone);

    // Draw: one shape of the tool's kind, in the export.
    Draw(entry, g);
    const ExportBytes drawn = Exported();
    EXPECT_GT(Changed(bare, drawn), 40);
    const std::optional<Point> at = Find(entry.kind, g);
    ASSERT_TRUE(at) << "no shape of the tool's kind where it was drawn";

    // Undo and redo: the export before and after, to the pixel.
    ASSERT_EQ(editor->Undo(), result::kDone);
    ASSERT_EQ(editor->Render(), result::kDone);
    EXPECT_EQ(Changed(bare, Exported()), 0);
    EXPECT_FALSE(Find(entry.kind, g));
    ASSERT_EQ(editor->Redo(), result::kDone);
    ASSERT_EQ(editor->Render(), result::kDone);
    EXPECT_EQ(Changed(drawn, Exported()), 0);

    // Move: dragged by its own pixels, found where it went; undone and redone. A shape that
    // stays put is dragged without a tool (which would draw another) and stays.
    const Point by = g.moves ? Point(40, 50) : Point(0, 0);
    if (!g.moves) {
      ASSERT_EQ(editor->SetTool(Tool::kNone), result::kDone);
      // The engine notes that no tool draws.
      EXPECT_TRUE(logger->HasCritical("[CreationStatesSwitcher] Unknown tool"));
      logger->critical.clear();
    }
    ASSERT_FALSE(result::IsFailure(editor->BeginDrag(View(*at))));
    editor->Drag(View(Point(at->x + 20, at->y + 25)));
    editor->EndDrag(View(Point(at->x + 40, at->y + 50)));
    Settle();
    const ExportBytes moved = Exported();
    const std::optional<Point> moved_at = Find(entry.kind, g, by.x, by.y);
    ASSERT_TRUE(moved_at) << "the shape is not where it was dragged";
    if (g.moves) {
      EXPECT_GT(Changed(drawn, moved), 40);
      EXPECT_FALSE(Find(entry.kind, Gesture{g.from, g.from}, -25, -25)) << "a copy stayed behind";
      ASSERT_EQ(editor->Undo(), result::kDone);
      ASSERT_EQ(editor->Render(), result::kDone);
      EXPECT_EQ(Changed(drawn, Exported()), 0);
      ASSERT_EQ(editor->Redo(), result::kDone);
      ASSERT_EQ(editor->Render(), result::kDone);
      EXPECT_EQ(Changed(moved, Exported()), 0);
    } else {
      EXPECT_EQ(Changed(drawn, moved), 0);
      ASSERT_EQ(editor->SetTool(entry.tool), result::kDone);
    }

    // Recolour: the selected shape takes the colour, if it has one.
    ASSERT_EQ(editor->Click(View(*moved_at)), result::kDone);
    ASSERT_EQ(editor->SetColor(kRecoloured), result::kDone);
    Settle();
    const ExportBytes recoloured = Exported();
    if (!g.takes_colour) {
      EXPECT_EQ(Changed(moved, recoloured), 0);
    } else {
      EXPECT_GT(Changed(moved, recoloured), 40);
      ASSERT_EQ(editor->Undo(), result::kDone);
      ASSERT_EQ(editor->Render(), result::kDone);
      EXPECT_EQ(Changed(moved, Exported()), 0);
      ASSERT_EQ(editor->Redo(), result::kDone);
      ASSERT_EQ(editor->Render(), result::kDone);
      EXPECT_EQ(Changed(recoloured, Exported()), 0);
    }

    // Delete: the export is the bare image again; undo brings the shape back.
    ASSERT_EQ(editor->Click(View(*moved_at)), result::kDone);
    ASSERT_EQ(editor->KeyPressed(static_cast<std::uint32_t>(KeyCode::kDelete)), result::kDone);
    Settle();
    EXPECT_EQ(Changed(bare, Exported()), 0);
    EXPECT_FALSE(Find(entry.kind, g, by.x, by.y));
    ASSERT_EQ(editor->Undo(), result::kDone);
    ASSERT_EQ(editor->Render(), result::kDone);
    EXPECT_EQ(Changed(recoloured, Exported()), 0);
    ASSERT_EQ(editor->Redo(), result::kDone);
    ASSERT_EQ(editor->Render(), result::kDone);
    EXPECT_EQ(Changed(bare, Exported()), 0);
  }
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

VELMORA_ON_BOTH_CONTEXTS(ToolConformanceGlTest);

}  // namespace
