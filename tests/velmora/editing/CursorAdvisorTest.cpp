#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/CursorKind.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/EditorFixture.h"
#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/HitKind.h"

using velmora::CursorAdvisor;
using velmora::CursorKind;
using velmora::ScreenPoint;
using velmora::Tool;
using velmora_test::EditorFixture;
using velmora_test::FakeFollower;
using velmora_test::FakeShape;
namespace hit_kind = velmora::hit_kind;
namespace result = velmora::result;

namespace cursor_advisor_test {

// Pixels (x, 10) of a 1000 x 1000 window show these elements.
constexpr std::int32_t kRectangle = 1;    // shape 1, kind 101
constexpr std::int32_t kText = 2;         // shape 2, kind 105
constexpr std::int32_t kBubbleArrow = 3;  // shape 3, kind 106, sub-id 1
constexpr std::int32_t kBubbleText = 4;   // shape 3, sub-id 2
constexpr std::int32_t kBlur = 5;         // shape 4, kind 107
constexpr std::int32_t kPicture = 6;      // shape 5, kind 108
constexpr std::int32_t kCropRect = 7;     // interaction element 1, kind 300
constexpr std::int32_t kOtherAid = 8;     // interaction element 2, kind 0
constexpr std::int32_t kLineEnd = 9;      // marker 9, kind 200
constexpr std::int32_t kMarker = 20;      // + 201..208: markers 1..8 of those kinds
constexpr std::int32_t kNothing = 500;
constexpr std::int32_t kUnknownShape = 600;  // a key that names no element

struct Canvas {
  Canvas() {
    f.creation_switcher->tool = Tool::kRectangle;
    f.creation_switcher->tool_cursor = CursorKind::kBrushCircle;
    f.properties->SetLineWidth(velmora::LineWidth(4));
    AddShape(1, 101, kRectangle, 0);
    AddShape(2, 105, kText, 0);
    AddShape(3, 106, kBubbleArrow, 1);
    f.renderer->SetHit(kBubbleText, 10, {hit_kind::kShape, 3, 2});
    AddShape(4, 107, kBlur, 0);
    AddShape(5, 108, kPicture, 0);
    AddAid(hit_kind::kSupplementary, 1, 300, kCropRect);
    AddAid(hit_kind::kSupplementary, 2, 0, kOtherAid);
    AddAid(hit_kind::kMarker, 9, 200, kLineEnd);
    for (int kind = 201; kind <= 208; ++kind) {
      AddAid(hit_kind::kMarker, static_cast<std::uint16_t>(kind - 200), kind, kMarker + kind);
    }
    f.renderer->SetHit(kUnknownShape, 10, {hit_kind::kShape, 77, 0});
  }

  void AddShape(std::uint16_t id, int visual_kind, std::int32_t x, std::uint8_t sub_id) {
    auto shape = FakeShape::Make(id, velmora::Rect(0, 0, 10, 10));
    shape->visual_kind = visual_kind;
    f.scene->AddShape(shape);
    f.renderer->SetHit(x, 10, {hit_kind::kShape, id, sub_id});
  }

  void AddAid(int kind, std::uint16_t id, int visual_kind, std::int32_t x) {
    f.scene->AddToFrontStage(
        std::make_shared<FakeFollower>(kind, id, visual_kind, nullptr, nullptr, nullptr));
    f.renderer->SetHit(x, 10, {kind, id, 0});
  }

  struct Answer {
    velmora::ResultCode code;
    std::uint32_t cursor;
    std::uint16_t width;
    float scale;
  };

  Answer At(ScreenPoint point) {
    Answer answer{99, 99, 99, 99.0f};
    answer.code = f.cursor_advisor->GetCursor(point, &answer.cursor, &answer.width, &answer.scale,
                                              f.Context());
    return answer;
  }
  Answer At(std::int32_t x) { return At(ScreenPoint{x, 10}); }

  EditorFixture f;
};

using velmora::ResultCode;

std::uint32_t Code(CursorKind kind) { return static_cast<std::uint32_t>(kind); }

}  // namespace cursor_advisor_test

using cursor_advisor_test::Canvas;
using cursor_advisor_test::Code;
namespace at = cursor_advisor_test;

TEST(CursorAdvisor, ChoosesTheCursorFromWhatLiesUnderThePointer) {
  const struct {
    std::string what;
    std::function<void(Canvas&)> setup;
    std::int32_t x;
    CursorKind cursor;
  } cases[] = {
      {"empty canvas: the tool's cursor", nullptr, at::kNothing, CursorKind::kBrushCircle},
      {"empty canvas, text tool",
       [](Canvas& c) { c.f.creation_switcher->tool_cursor = CursorKind::kTextBeam; }, at::kNothing,
       CursorKind::kTextBeam},
      {"empty canvas, text tool, with a selection",
       [](Canvas& c) {
         c.f.creation_switcher->tool_cursor = CursorKind::kTextBeam;
         c.f.cursor_advisor->AddCursorElement(1);
       },
       at::kNothing, CursorKind::kArrow},
      {"empty canvas while cropping", [](Canvas& c) { c.f.cursor_advisor->EnterRedimMode(); },
       at::kNothing, CursorKind::kArrow},
      {"empty canvas while a text is edited",
       [](Canvas& c) { c.f.cursor_advisor->SetOwnCursorElement(2); }, at::kNothing,
       CursorKind::kArrow},
      {"crop rectangle while cropping", [](Canvas& c) { c.f.cursor_advisor->EnterRedimMode(); },
       at::kCropRect, CursorKind::kMove},
      {"unselected rectangle", nullptr, at::kRectangle, CursorKind::kCrosshair},
      {"unselected text", nullptr, at::kText, CursorKind::kCrosshair},
      {"selected rectangle", [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(1); },
       at::kRectangle, CursorKind::kMove},
      {"selected text", [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(2); }, at::kText,
       CursorKind::kTextBeam},
      {"selected bubble's text", [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(3); },
       at::kBubbleText, CursorKind::kTextBeam},
      {"selected bubble's arrow", [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(3); },
       at::kBubbleArrow, CursorKind::kMove},
      {"selected blur", [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(4); }, at::kBlur,
       CursorKind::kCrosshair},
      {"selected picture", [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(5); }, at::kPicture,
       CursorKind::kMove},
      {"unselected shape beside a selection",
       [](Canvas& c) { c.f.cursor_advisor->AddCursorElement(2); }, at::kRectangle,
       CursorKind::kCrosshair},
      {"blur with the text tool", [](Canvas& c) { c.f.creation_switcher->tool = Tool::kText; },
       at::kBlur, CursorKind::kTextBeam},
      {"picture with the text tool", [](Canvas& c) { c.f.creation_switcher->tool = Tool::kText; },
       at::kPicture, CursorKind::kTextBeam},
      {"rectangle with the text tool", [](Canvas& c) { c.f.creation_switcher->tool = Tool::kText; },
       at::kRectangle, CursorKind::kCrosshair},
      {"the edited text", [](Canvas& c) { c.f.cursor_advisor->SetOwnCursorElement(2); }, at::kText,
       CursorKind::kTextBeam},
      {"the edited bubble's text", [](Canvas& c) { c.f.cursor_advisor->SetOwnCursorElement(3); },
       at::kBubbleText, CursorKind::kTextBeam},
      {"the edited bubble's arrow", [](Canvas& c) { c.f.cursor_advisor->SetOwnCursorElement(3); },
       at::kBubbleArrow, CursorKind::kArrow},
      {"another shape while a text is edited",
       [](Canvas& c) { c.f.cursor_advisor->SetOwnCursorElement(2); }, at::kRectangle,
       CursorKind::kArrow},
      {"north marker", nullptr, at::kMarker + 201, CursorKind::kResizeNorthSouth},
      {"south marker", nullptr, at::kMarker + 202, CursorKind::kResizeNorthSouth},
      {"west marker", nullptr, at::kMarker + 203, CursorKind::kResizeEastWest},
      {"east marker", nullptr, at::kMarker + 204, CursorKind::kResizeEastWest},
      {"north-west marker", nullptr, at::kMarker + 205, CursorKind::kResizeNorthWestSouthEast},
      {"south-east marker", nullptr, at::kMarker + 206, CursorKind::kResizeNorthWestSouthEast},
      {"south-west marker", nullptr, at::kMarker + 207, CursorKind::kResizeNorthEastSouthWest},
      {"north-east marker", nullptr, at::kMarker + 208, CursorKind::kResizeNorthEastSouthWest},
      {"line end marker", nullptr, at::kLineEnd, CursorKind::kMoveSelection},
      {"crop rectangle", nullptr, at::kCropRect, CursorKind::kMove},
      {"another interaction element", nullptr, at::kOtherAid, CursorKind::kArrow},
      {"a key that names no element", nullptr, at::kUnknownShape, CursorKind::kBrushCircle},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    if (c.setup) c.setup(canvas);
    const auto answer = canvas.At(c.x);
    EXPECT_EQ(answer.code, result::kDone) << c.what;
    EXPECT_EQ(answer.cursor, Code(c.cursor)) << c.what;
    if (c.cursor != CursorKind::kBrushCircle) {
      EXPECT_EQ(answer.width, 0) << c.what;
      EXPECT_EQ(answer.scale, 0.0f) << c.what;
    }
  }
}

TEST(CursorAdvisor, TheBrushCircleHasTheLineWidthAtTheZoomDoubledForThePencilTrigger) {
  const struct {
    Tool tool;
    std::uint32_t modifiers;
    std::uint16_t width;
  } cases[] = {
      {Tool::kRectangle, 0, 4},
      {Tool::kRectangle, velmora::modifier::kCommand, 4},
      {Tool::kPencil, 0, 4},
      {Tool::kPencil, velmora::modifier::kCommand, 8},
      {Tool::kPencil, velmora::modifier::kCommand | velmora::modifier::kShift, 8},
      {Tool::kPencil, velmora::modifier::kShift, 4},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    canvas.f.positioning->SetScale({500, 500}, 2.0f);
    canvas.f.creation_switcher->tool = c.tool;
    canvas.f.keyboard->SetModifiers(c.modifiers);
    const auto answer = canvas.At(at::kNothing);
    EXPECT_EQ(answer.cursor, Code(CursorKind::kBrushCircle));
    EXPECT_EQ(answer.width, c.width) << static_cast<int>(c.tool) << " " << c.modifiers;
    EXPECT_FLOAT_EQ(answer.scale, 2.0f);
  }
}

TEST(CursorAdvisor, APointOutsideTheWindowGivesTheArrowAndTwo) {
  for (const ScreenPoint point :
       {ScreenPoint{1000, 10}, ScreenPoint{10, 1000}, ScreenPoint{-1, 10}, ScreenPoint{10, -1}}) {
    Canvas canvas;
    const auto answer = canvas.At(point);
    EXPECT_EQ(answer.code, result::kLimited) << point.x << ", " << point.y;
    EXPECT_EQ(answer.cursor, 0u);
    EXPECT_EQ(answer.width, 0);
    EXPECT_EQ(answer.scale, 0.0f);
  }
  Canvas canvas;
  EXPECT_EQ(canvas.At(ScreenPoint{999, 999}).code, result::kDone);
}

TEST(CursorAdvisor, AFixedCursorHoldsEverywhereUntilReleased) {
  Canvas canvas;
  auto& advisor = *canvas.f.cursor_advisor;
  advisor.FixMoveCursor();
  for (const ScreenPoint point :
       {ScreenPoint{at::kRectangle, 10}, ScreenPoint{at::kNothing, 10}, ScreenPoint{-5, 2000}}) {
    const auto answer = canvas.At(point);
    EXPECT_EQ(answer.code, result::kDone);
    EXPECT_EQ(answer.cursor, Code(CursorKind::kMove));
    EXPECT_EQ(answer.width, 0);
  }
  advisor.ReleaseCursor();
  EXPECT_EQ(canvas.At(at::kRectangle).cursor, Code(CursorKind::kCrosshair));

  // The tool's cursor, fixed at a drag's start, keeps its brush width.
  advisor.FixCurrentCursor(canvas.f.Context());
  canvas.f.creation_switcher->tool_cursor = CursorKind::kArrow;
  const auto answer = canvas.At(at::kRectangle);
  EXPECT_EQ(answer.cursor, Code(CursorKind::kBrushCircle));
  EXPECT_EQ(answer.width, 4);
}

TEST(CursorAdvisor, MarkersAndRedimElementsFixTheirOwnCursors) {
  Canvas canvas;
  auto& advisor = *canvas.f.cursor_advisor;
  auto marker = [](int kind) {
    return std::make_shared<FakeFollower>(hit_kind::kMarker, 1, kind, nullptr, nullptr, nullptr);
  };
  auto crop_rect =
      std::make_shared<FakeFollower>(hit_kind::kSupplementary, 1, 300, nullptr, nullptr, nullptr);
  auto shape = FakeShape::Make(9, velmora::Rect(0, 0, 1, 1));
  const struct {
    std::function<void()> fix;
    CursorKind cursor;
  } cases[] = {
      {[&] { advisor.FixCursorForMarker(marker(208)); }, CursorKind::kResizeNorthEastSouthWest},
      {[&] { advisor.FixCursorForMarker(marker(200)); }, CursorKind::kMoveSelection},
      {[&] { advisor.FixCursorForRedimElement(crop_rect); }, CursorKind::kMove},
      {[&] { advisor.FixCursorForRedimElement(marker(204)); }, CursorKind::kResizeEastWest},
      {[&] { advisor.FixCursorForRedimElement(shape); }, CursorKind::kArrow},
  };
  for (const auto& c : cases) {
    c.fix();
    EXPECT_EQ(canvas.At(at::kNothing).cursor, Code(c.cursor));
    advisor.ReleaseCursor();
  }
}

TEST(CursorAdvisor, RefusedFixesAreLoggedAndFixNothing) {
  Canvas canvas;
  auto& advisor = *canvas.f.cursor_advisor;
  velmora_test::ScopedLogger log;
  advisor.FixCursorForMarker(nullptr);
  advisor.FixCursorForMarker(FakeShape::Make(9, velmora::Rect(0, 0, 1, 1)));
  advisor.FixCursorForRedimElement(nullptr);
  EXPECT_EQ(log->critical, (std::vector<std::string>{
                               "[CursorAdvisor::FixCursorForMarker] Element is nullptr",
                               "[CursorAdvisor::FixCursorForMarker] Pass only markers there",
                               "[CursorAdvisor::FixCursorForRedimElement] Element is nullptr"}));
  EXPECT_EQ(canvas.At(at::kRectangle).cursor, Code(CursorKind::kCrosshair));
}

TEST(CursorAdvisor, TheTemporaryModesEnd) {
  Canvas canvas;
  auto& advisor = *canvas.f.cursor_advisor;
  advisor.AddCursorElement(1);
  advisor.AddCursorElement(1);
  advisor.ClearCursorElements();
  advisor.SetOwnCursorElement(2);
  advisor.ClearOwnCursorElement();
  advisor.EnterRedimMode();
  advisor.LeaveRedimMode();
  EXPECT_EQ(canvas.At(at::kRectangle).cursor, Code(CursorKind::kCrosshair));
  EXPECT_EQ(canvas.At(at::kText).cursor, Code(CursorKind::kCrosshair));
  EXPECT_EQ(canvas.At(at::kNothing).cursor, Code(CursorKind::kBrushCircle));
}

TEST(CursorAdvisor, AHitKeyNamingNoElementIsLogged) {
  Canvas canvas;
  canvas.f.renderer->hit_rendering = false;
  velmora_test::ScopedLogger log;
  const auto hit = canvas.f.cursor_advisor->GetHit({at::kUnknownShape, 10}, canvas.f.Context());
  EXPECT_FALSE(hit.element);
  EXPECT_EQ(log->critical,
            (std::vector<std::string>{
                "[CursorAdvisor::GetHit] Hit element is nullptr! This means you have an invalid "
                "color in hit buffer! BeCareful! Honestly. Position. x: 600, y: 10. Element type: "
                "1, id: 77, sub_id: 0... Allow hit_render 0"}));
}

TEST(CursorAdvisor, TheHostsQuestionReachesTheAdvisorThroughTheCurrentState) {
  Canvas canvas;
  std::uint32_t cursor = 0;
  std::uint16_t width = 0;
  float scale = 0;
  // As every state does: all its arguments go to the advisor, its answer back to the host.
  canvas.f.primary->on_input = [&](const std::string&, velmora::EditorContext& context,
                                   velmora::IStatesSwitcher*) {
    return context.cursor_adviser->GetCursor(canvas.f.primary->last_point, &cursor, &width, &scale,
                                             context);
  };
  EXPECT_EQ(canvas.f.editor->CursorForLocation({at::kRectangle, 10}, &cursor, &width, &scale),
            result::kDone);
  EXPECT_EQ(cursor, Code(CursorKind::kCrosshair));
  EXPECT_EQ(canvas.f.editor->CursorForLocation({1000, 10}, &cursor, &width, &scale),
            result::kLimited);
}
