#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/gl/EditorGlTest.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/MemoryImageWriter.h"

namespace {

using velmora::Point;
using velmora::ScreenPoint;
using velmora::Size;
using velmora::Tool;
using velmora_test::MemoryImage;
namespace result = velmora::result;

constexpr std::uint32_t kGrey = 0x808080FFu;

class SessionStatesMaker : public velmora::EditorStatesMaker {
 public:
  void MakeStates(velmora::EditorContext& made) override {
    context = &made;
    EditorStatesMaker::MakeStates(made);
  }
  velmora::EditorContext* context = nullptr;
};

// An editor with the host's own states over a plain grey image, driven by drags, clicks and keys
// as the host passes them on.
class LongSessionGlTest : public velmora_test::EditorGlTest {
 protected:
  void SetUp() override {
    EditorGlTest::SetUp();
    if (HasFatalFailure()) return;
    window_framebuffer = std::make_shared<velmora_test::HostFramebuffer>(gl, kWindow);
    velmora::ActivationFactory activations(velmora_test::EglContext::Loader(), 0,
                                           window_framebuffer, events);
    activation = activations.CreateActivation();
    velmora::EditorFactory factory(activation, kWindow, velmora::EditorProperties(),
                                   Tool::kRectangle,
                                   velmora::ModifierBindings(), velmora::TimerIntervals(), fonts,
                                   nullptr, maker);
    editor = factory.CreateEditor(&image);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(maker->context, nullptr);
  }

  ScreenPoint View(const Point& stage) const {
    return maker->context->visible_positioning->CreateConversions()->StagePointToView(stage);
  }

  void Draw(const Point& from, const Point& to) {
    ASSERT_EQ(editor->BeginDrag(View(from)), result::kDone);
    for (int step = 1; step <= 8; ++step) {
      const float t = static_cast<float>(step) / 8.0f;
      editor->Drag(View(Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)));
    }
    editor->EndDrag(View(to));
  }

  // The exported pixel at image (x, y), y up, as 0xRRGGBBAA.
  std::uint32_t Exported(std::uint32_t x, std::uint32_t y) {
    velmora::MemoryImageWriter writer;
    EXPECT_EQ(editor->WriteResultImage(&writer, false), result::kDone);
    if (writer.GetWidth() != kImage.GetWidth()) return 0;
    const std::uint8_t* pixel =
        writer.GetData() + (kImage.GetHeight() - 1 - y) * writer.GetStride() + x * 4;
    return (std::uint32_t{pixel[0]} << 24) | (std::uint32_t{pixel[1]} << 16) |
           (std::uint32_t{pixel[2]} << 8) | pixel[3];
  }

  std::vector<std::uint8_t> ExportedBytes() {
    velmora::MemoryImageWriter writer;
    EXPECT_EQ(editor->WriteResultImage(&writer, false), result::kDone);
    const std::uint8_t* data = writer.GetData();
    if (data == nullptr) return {};
    return std::vector<std::uint8_t>(data, data + writer.GetStride() * writer.GetHeight());
  }

  std::uint16_t LastShapeId() {
    std::uint16_t id = 0;
    auto stage = maker->context->scene->CreateBackStageIterator();
    for (; stage && stage->HasCurrent(); stage->Next()) {
      if (auto* element = stage->GetCurrent()) id = element->GetId();
    }
    return id;
  }

  static constexpr Size kWindow{400, 300};
  static constexpr Size kImage{400, 300};
  MemoryImage image{kImage.GetWidth(), kImage.GetHeight(),
                    [](std::uint32_t, std::uint32_t) { return kGrey; }};
  std::shared_ptr<SessionStatesMaker> maker = std::make_shared<SessionStatesMaker>();
  std::shared_ptr<velmora::IEditor> editor;
};

TEST_P(LongSessionGlTest, AShapeMadeAfterSixThousandCreationsIsSelectedByAClickAndDeleted) {
  // Shapes drawn and undone: each creation takes an id, undone or not.
  for (int i = 0; i < 6000; ++i) {
    Draw(Point(20, 20), Point(60, 50));
    ASSERT_EQ(editor->Undo(), result::kDone);
  }
  Draw(Point(100, 100), Point(300, 200));
  ASSERT_GT(LastShapeId(), 6000);
  // Escape leaves the selection the creation ended in: the next click goes through the hit layer.
  editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
  ASSERT_NE(Exported(100, 150), kGrey);
  // The frame the host draws after the export (which used the layers).
  ASSERT_EQ(editor->Render(), result::kDone);

  std::uint32_t kind = 0;
  ASSERT_EQ(editor->QueryVisualAt(View(Point(100, 150)), &kind), result::kDone);
  EXPECT_NE(kind, 0u);
  ASSERT_EQ(editor->Click(View(Point(100, 150))), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  ASSERT_EQ(editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kDelete)),
            result::kDone);
  EXPECT_EQ(Exported(100, 150), kGrey);
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

TEST_P(LongSessionGlTest, AfterAResetEveryToolStillDraws) {
  ASSERT_EQ(editor->Render(), result::kDone);
  ASSERT_EQ(editor->ResetToPrimary(), result::kDone);
  ASSERT_EQ(editor->Render(), result::kDone);
  struct Case {
    Tool tool;
    Point from;
    Point to;
  };
  const Case cases[] = {
      {Tool::kRectangle, Point(40, 40), Point(90, 90)},
      {Tool::kLine, Point(110, 60), Point(180, 60)},
      {Tool::kOval, Point(200, 40), Point(280, 120)},
      {Tool::kPencil, Point(40, 200), Point(140, 200)},
      {Tool::kArrow, Point(200, 200), Point(340, 200)},
  };
  std::vector<std::uint8_t> before = ExportedBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    ASSERT_EQ(editor->SetTool(c.tool), result::kDone);
    Draw(c.from, c.to);
    editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEscape));
    ASSERT_EQ(editor->Render(), result::kDone);
    std::vector<std::uint8_t> after = ExportedBytes();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); i += 4) {
      changed += after[i] != before[i] || after[i + 1] != before[i + 1] || after[i + 2] != before[i + 2];
    }
    // Each shape is at least a few dozen pixels long.
    EXPECT_GT(changed, 60);
    before = std::move(after);
  }
  EXPECT_TRUE(logger->critical.empty()) << logger->critical.front();
}

VELMORA_ON_BOTH_CONTEXTS(LongSessionGlTest);

}  // namespace
