#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/ModifierMask.h"
#include "velmora/doubles/EditorFixture.h"
#include "velmora/doubles/FakeRenderers.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/editing/IEditorInternal.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/ICommand.h"

using velmora::EditorContext;
using velmora::IStatesSwitcher;
using velmora::ResultCode;
using velmora::ScreenPoint;
using velmora_test::EditorFixture;
using velmora_test::ScopedLogger;
namespace result = velmora::result;
using Calls = std::vector<std::string>;

namespace editor_test {

// Answers the given results in turn, then 0.
velmora_test::RecordingState::InputAction Answers(std::vector<ResultCode> results) {
  auto next = std::make_shared<std::size_t>(0);
  return [results, next](const std::string&, EditorContext&, IStatesSwitcher*) {
    return *next < results.size() ? results[(*next)++] : result::kDone;
  };
}

class NoCommand : public velmora::ICommand {
 public:
  ResultCode Undo(const velmora::CommandContext&) override { return result::kDone; }
  ResultCode Redo(const velmora::CommandContext&) override { return result::kDone; }
};

}  // namespace editor_test

using editor_test::Answers;

TEST(Editor, AnInputIsDeliveredAgainWhileTheHandlerAnswersFiveButNoMoreThanTenTimes) {
  const struct {
    std::vector<ResultCode> answers;
    std::size_t calls;
    ResultCode result;
  } cases[] = {
      {std::vector<ResultCode>(10, result::kStateSwitched), 10, result::kTooManySwitches},
      // The tenth delivery counts as too many, whatever it answered.
      {[] {
         std::vector<ResultCode> nine(9, result::kStateSwitched);
         nine.push_back(result::kDone);
         return nine;
       }(),
       10, result::kTooManySwitches},
      {std::vector<ResultCode>(8, result::kStateSwitched), 9, result::kDone},
      {{result::kStateSwitched, result::kDone}, 2, result::kDone},
      {{result::kStateSwitched, result::kNotAvailable}, 2, result::kNotAvailable},
      {{result::kIgnored}, 1, result::kIgnored},
      {{result::kCaretPlaced}, 1, result::kCaretPlaced},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    f.primary->on_input = Answers(c.answers);
    EXPECT_EQ(f.editor->Click({3, 4}), c.result) << c.answers.size() << " answers";
    EXPECT_EQ(f.primary->handled.size(), c.calls) << c.answers.size() << " answers";
  }
}

TEST(Editor, TheRepeatedInputReachesTheStateThatWasSwitchedTo) {
  EditorFixture f;
  f.primary->on_input = [&](const std::string&, EditorContext& context, IStatesSwitcher* switcher) {
    switcher->PushState(f.selected, context);
    return result::kStateSwitched;
  };
  f.selected->answer = result::kIgnored;

  EXPECT_EQ(f.editor->BeginDrag({7, 8}), result::kIgnored);
  EXPECT_EQ(*f.journal, (Calls{"primary OnBeginDrag", "primary Suspend", "selected Enter",
                               "selected OnBeginDrag"}));
  EXPECT_EQ(f.selected->last_point, (ScreenPoint{7, 8}));
}

TEST(Editor, RefreshesCollectedDuringAnInputReachTheHostOnceEachInTheirOrderThenTheRedraw) {
  EditorFixture f;
  f.primary->on_input = [&](const std::string&, EditorContext&, IStatesSwitcher*) {
    // In the reverse of the order the host hears them.
    f.creation_switcher->SetTool(velmora::Tool::kOval);
    f.positioning->ResizeWindow(velmora::Size(900, 900));
    f.positioning->ResizeWindow(velmora::Size(800, 800));
    f.positioning->ResizeWindow(velmora::Size(700, 700));
    f.commands->AddCommand(std::make_shared<editor_test::NoCommand>());
    f.properties->SetProperties(
        velmora::EditorProperties{velmora::Color(1, 0, 0), velmora::LineWidth(2), false});
    f.renderer->changed = true;
    EXPECT_TRUE(f.host->calls.empty()) << "nothing reaches the host during the input";
    return result::kDone;
  };

  EXPECT_EQ(f.editor->Drag({1, 1}), result::kDone);

  EXPECT_EQ(f.host->calls, (Calls{"SyncEditorProperties", "UndoRedoStateChanged", "SyncMeasures",
                                  "HighlightCurrentTool", "Rerender"}));
  // The renderer hears every measures change itself.
  EXPECT_EQ(f.renderer->measures_changes, 3);
}

TEST(Editor, OutsideAnInputChangesReachTheHostAtOnce) {
  EditorFixture f;
  f.positioning->ResizeWindow(velmora::Size(640, 480));
  EXPECT_EQ(f.host->calls, (Calls{"SyncMeasures"}));
}

TEST(Editor, TheHostIsAskedToRedrawOnlyWhenTheRendererSawAChange) {
  EditorFixture f;
  f.editor->KeyPressed(1);
  EXPECT_EQ(f.host->rerenders, 0);
  f.renderer->changed = true;
  f.editor->KeyPressed(1);
  EXPECT_EQ(f.host->rerenders, 1);
}

TEST(Editor, QueriesAndTheResetNeverAskForARedraw) {
  EditorFixture f;
  f.renderer->changed = true;
  std::uint32_t kind = 0;
  std::uint32_t cursor = 0;
  std::uint16_t width = 0;
  float scale = 0;
  f.editor->QueryVisualAt({1, 1}, &kind);
  f.editor->CursorForLocation({1, 1}, &cursor, &width, &scale);
  EXPECT_EQ(f.editor->ResetToPrimary(), result::kDone);
  EXPECT_EQ(f.host->rerenders, 0);
  EXPECT_EQ(f.primary->handled,
            (Calls{"OnQueryVisualAt", "OnCursorForLocation", "OnResetToPrimary"}));
  EXPECT_EQ(f.renderer->gl_objects_deleted, 1);
  EXPECT_EQ(f.renderer->gl_objects_recreated, 1);
}

TEST(Editor, TheInvalidModifierMaskIsRefusedBeforeAnyBatchOrDelivery) {
  EditorFixture f;
  ASSERT_EQ(f.editor->SetModifiers(velmora::modifier::kShift), result::kDone);
  f.host->calls.clear();
  f.renderer->changed = true;

  EXPECT_EQ(f.editor->SetModifiers(velmora::modifier::kInvalid), result::kBadArgument);

  EXPECT_EQ(f.primary->handled, (Calls{"OnSetModifiers"}));
  EXPECT_TRUE(f.host->calls.empty());
  EXPECT_EQ(f.keyboard->GetModifiers(), velmora::modifier::kShift);
}

TEST(Editor, StoredValuesAreInPlaceWhenTheStateHearsOfThem) {
  EditorFixture f;
  std::vector<std::string> seen;
  f.primary->on_input = [&](const std::string& handler, EditorContext& context, IStatesSwitcher*) {
    if (handler == "OnSetModifiers") {
      seen.push_back("modifiers " + std::to_string(f.keyboard->GetModifiers()));
    } else if (handler == "OnSetColor") {
      seen.push_back("red " + std::to_string(f.properties->GetProperties().color.GetRed()));
    } else if (handler == "OnSetShadow") {
      seen.push_back("shadow " + std::to_string(f.properties->GetProperties().shadow));
    } else if (handler == "OnSetLineWidth") {
      seen.push_back("width " + std::to_string(f.properties->GetLineWidth()));
    } else if (handler == "OnSetTool") {
      seen.push_back("tool " + std::to_string(static_cast<int>(f.creation_switcher->GetTool())));
    } else if (handler == "OnResizeWindow") {
      seen.push_back("window " + std::to_string(f.positioning->GetWindowSize().GetWidth()) +
                     " renderer " + std::to_string(f.renderer->resized.back().GetWidth()));
    }
    EXPECT_EQ(&context, &f.Context());
    return result::kDone;
  };

  f.editor->SetModifiers(velmora::modifier::kShift);
  f.editor->SetColor(velmora::Color(0.5f, 0, 0));
  f.editor->SetShadow(true);
  f.editor->SetLineWidth(velmora::LineWidth(6));
  f.editor->SetTool(velmora::Tool::kText);
  f.editor->ResizeWindow(velmora::Size(320, 200));

  EXPECT_EQ(seen, (std::vector<std::string>{"modifiers 2", "red 0.500000", "shadow 1", "width 6",
                                            "tool 6", "window 320 renderer 320"}));
  // The quiet setters tell the host nothing; the window size does (measures).
  EXPECT_EQ(f.host->calls, (Calls{"SyncMeasures"}));
}

TEST(Editor, ZoomOriginalIsAboutTheWindowCentreRoundedDown) {
  EditorFixture::Options options;
  options.window_size = velmora::Size(801, 601);
  EditorFixture f(options);
  f.editor->ZoomOriginal();
  EXPECT_EQ(f.primary->last_point, (ScreenPoint{400, 300}));
}

TEST(Editor, ArgumentsAreHandedOnUnchanged) {
  EditorFixture f;
  velmora_test::MemoryImage image(2, 2, velmora_test::Coordinates);
  f.editor->InsertScreenshot(&image, velmora::ScreenshotPlacement::kBelowCentred);
  EXPECT_EQ(f.primary->last_value, 15u);
  f.editor->SetZoom(1.2f, {11, 12});
  EXPECT_EQ(f.primary->last_point, (ScreenPoint{11, 12}));
  f.editor->ScrollY(-40);
  EXPECT_EQ(static_cast<std::int32_t>(f.primary->last_value), -40);
  f.editor->TextTyped(0x1F600);
  EXPECT_EQ(f.primary->last_value, 0x1F600u);
}

TEST(Editor, NullOutputArgumentsAreRefusedWithoutDelivery) {
  EditorFixture f;
  std::uint32_t value = 0;
  std::uint16_t width = 0;
  float scale = 0;
  EXPECT_EQ(f.editor->WriteResultImage(nullptr, false), result::kBadArgument);
  EXPECT_EQ(f.editor->QueryVisualAt({1, 1}, nullptr), result::kBadArgument);
  EXPECT_EQ(f.editor->CursorForLocation({1, 1}, nullptr, &width, &scale), result::kBadArgument);
  EXPECT_EQ(f.editor->CursorForLocation({1, 1}, &value, nullptr, &scale), result::kBadArgument);
  EXPECT_EQ(f.editor->CursorForLocation({1, 1}, &value, &width, nullptr), result::kBadArgument);
  EXPECT_TRUE(f.primary->handled.empty());
  EXPECT_TRUE(f.host->calls.empty());
}

TEST(Editor, RedimOperationsAnswerNothingToDoWithoutACropOrResize) {
  EditorFixture f;
  std::uint32_t value = 0;
  bool regular = false;
  ScreenPoint min_corner;
  ScreenPoint max_corner;
  const std::function<ResultCode()> operations[] = {
      [&] { return f.editor->SetRedimWidth(100); },
      [&] { return f.editor->SetRedimWidth(0); },
      [&] { return f.editor->SetRedimHeight(100); },
      [&] { return f.editor->SetRedimRegular(true); },
      [&] { return f.editor->GetRedimWidth(&value); },
      [&] { return f.editor->GetRedimHeight(&value); },
      [&] { return f.editor->GetRedimRegular(&regular); },
      [&] { return f.editor->GetRedimPosition(&min_corner, &max_corner); },
      [&] { return f.editor->FinishRedim(); },
      [&] { return f.editor->CancelRedim(); },
  };
  for (const auto& operation : operations) EXPECT_EQ(operation(), result::kNothingToDo);
  EXPECT_TRUE(f.journal->empty());
}

TEST(Editor, RedimOperationsReachTheCropUnderWay) {
  EditorFixture f;
  f.editor->PushState(f.crop, f.Context());
  f.Context().redim_control_block = f.crop;
  f.crop->min_corner = {10, 20};
  f.crop->max_corner = {110, 220};
  ScopedLogger log;

  EXPECT_EQ(f.editor->SetRedimWidth(0), result::kBadArgument);
  EXPECT_EQ(f.editor->SetRedimHeight(0), result::kBadArgument);
  EXPECT_EQ(f.editor->SetRedimWidth(100), result::kDone);
  EXPECT_EQ(f.editor->SetRedimHeight(50), result::kDone);
  EXPECT_EQ(f.editor->SetRedimRegular(true), result::kDone);

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool regular = false;
  ScreenPoint min_corner;
  ScreenPoint max_corner;
  EXPECT_EQ(f.editor->GetRedimWidth(&width), result::kDone);
  EXPECT_EQ(f.editor->GetRedimHeight(&height), result::kDone);
  EXPECT_EQ(f.editor->GetRedimRegular(&regular), result::kDone);
  EXPECT_EQ(f.editor->GetRedimPosition(&min_corner, &max_corner), result::kDone);
  EXPECT_EQ(width, 100u);
  EXPECT_EQ(height, 50u);
  EXPECT_TRUE(regular);
  EXPECT_EQ(min_corner, (ScreenPoint{10, 20}));
  EXPECT_EQ(max_corner, (ScreenPoint{110, 220}));
  EXPECT_EQ(f.editor->GetRedimWidth(nullptr), result::kBadArgument);
  EXPECT_EQ(f.editor->GetRedimPosition(&min_corner, nullptr), result::kBadArgument);
  EXPECT_EQ(log->information,
            (Calls{"[Editor] Redim, setting width: 100", "[Editor] Redim, setting height: 50",
                   "[Editor] Redim, setting regular: 1"}));

  f.renderer->changed = true;
  EXPECT_EQ(f.editor->FinishRedim(), result::kDone);
  EXPECT_EQ(f.editor->GetCurrentState(), f.primary);
  EXPECT_EQ(f.host->rerenders, 1);
  EXPECT_EQ(f.editor->SetRedimWidth(100), result::kNothingToDo);
}

TEST(Editor, ARedimStateThatLetsItselfGoOnFinishingLivesUntilTheFinishReturns) {
  EditorFixture f;
  auto lone = std::make_shared<velmora_test::RecordingRedimState>("lone", f.journal);
  f.editor->PushState(lone, f.Context());
  f.Context().redim_control_block = lone;
  lone.reset();  // held by the stack and the control block only
  f.journal->clear();

  EXPECT_EQ(f.editor->FinishRedim(), result::kDone);

  EXPECT_EQ(*f.journal, (Calls{"lone Exit 1", "primary Restore 1", "lone FinishRedim returned",
                               "lone destroyed"}));
}

TEST(Editor, ScaleFactorsAreServedByTheEditorItself) {
  EditorFixture f;
  EXPECT_EQ(f.editor->SetBackingScaleFactor(0.1f), result::kBadArgument);
  EXPECT_EQ(f.editor->SetBackingScaleFactor(0.11f), result::kDone);
  EXPECT_EQ(f.editor->SetDisplayScaleFactor(0.1f), result::kBadArgument);
  EXPECT_EQ(f.positioning->GetBackingScaleFactor(), 0.11f);
  EXPECT_TRUE(f.journal->empty());

  f.renderer->changed = true;
  f.editor->SetDisplayScaleFactor(2.0f);
  EXPECT_EQ(f.host->rerenders, 0);
  f.editor->SetBackingScaleFactor(2.0f);
  EXPECT_EQ(f.host->rerenders, 1);
}

TEST(Editor, GettersReadTheParts) {
  EditorFixture f;
  f.properties->SetLineWidth(velmora::LineWidth(4));
  f.creation_switcher->tool = velmora::Tool::kBlur;
  f.commands->AddCommand(std::make_shared<editor_test::NoCommand>());

  EXPECT_EQ(f.editor->GetProperties().line_width.GetValue(), 4);
  EXPECT_EQ(f.editor->GetTool(), velmora::Tool::kBlur);
  EXPECT_EQ(f.editor->GetUndoRedoState().ToUint16(), 1);
  EXPECT_EQ(f.editor->GetMeasures(), f.positioning->GetMeasures());
  const velmora::Version version = f.editor->GetVersion();
  EXPECT_EQ(version.major, 1);
  EXPECT_EQ(version.minor, 3);
  EXPECT_EQ(version.patch, 10);
  EXPECT_EQ(version.code_name, "Orvane");
  EXPECT_EQ(f.editor->Reserved(), result::kNotSupported);
}

TEST(Editor, RenderDrawsWithAFreshConversionsSnapshot) {
  EditorFixture f;
  EXPECT_EQ(f.editor->Render(), result::kDone);
  EXPECT_EQ(f.renderer->renders, 1);
  EXPECT_TRUE(f.journal->empty());
}

TEST(Editor, TheBackgroundImageComesFromTheVisualsFactory) {
  EditorFixture f;
  velmora_test::MemoryImage image(4, 3, velmora_test::Coordinates);
  {
    ScopedLogger log;
    EXPECT_FALSE(f.editor->SetBackgroundImage(&image));
    EXPECT_EQ(log->critical, (Calls{"[Editor::SetBackgroundImage] back_image is nullptr"}));
  }
  f.visuals_factory->back_image = std::make_shared<velmora::BackImage>(
      velmora::Size(4, 3), std::make_shared<velmora_test::FakeBackImageRenderer>());
  EXPECT_TRUE(f.editor->SetBackgroundImage(&image));
}

TEST(Editor, UndoCommandsResetTheStatesThroughTheInternalInterfaceWithoutARedraw) {
  EditorFixture f;
  f.renderer->changed = true;
  f.editor_internal->ResetToPrimary();
  EXPECT_EQ(f.primary->handled, (Calls{"OnResetToPrimary"}));
  EXPECT_EQ(f.host->rerenders, 0);
  EXPECT_EQ(f.renderer->gl_objects_deleted, 0);
}

TEST(Editor, TheInternalInterfaceOutlivingItsEditorDoesNothing) {
  EditorFixture f;
  {
    ScopedLogger log;
    f.editor.reset();
    EXPECT_EQ(log->information, (Calls{"Editor destroyed"}));
  }
  f.editor_internal->ResetToPrimary();
  EXPECT_TRUE(f.primary->handled.empty());
}

TEST(Editor, IsReadyWithEveryPart) {
  ScopedLogger log;
  EditorFixture f;
  EXPECT_TRUE(f.editor->IsReady());
  EXPECT_TRUE(log->critical.empty());
}

TEST(Editor, WithoutAnEventsCollectorTheEditorIsNotReadyAndStillHandlesInput) {
  ScopedLogger log;
  EditorFixture::Options options;
  options.with_events_collector = false;
  EditorFixture f(options);

  EXPECT_FALSE(f.editor->IsReady());
  EXPECT_EQ(log->critical, (Calls{"[EditorContext] events_collector is nullptr or not ready",
                                  "[Editor] context_ is not ready"}));
  f.renderer->changed = true;
  EXPECT_EQ(f.editor->Click({1, 1}), result::kDone);
  EXPECT_TRUE(f.host->calls.empty());
}

TEST(Editor, WithoutAPrimaryStateThereIsNothingToDeliverTo) {
  ScopedLogger log;
  EditorFixture::Options options;
  options.adjust = [](EditorContext& context) { context.primary_state.reset(); };
  EditorFixture f(options);

  EXPECT_FALSE(f.editor->IsReady());
  EXPECT_EQ(f.editor->Click({1, 1}), result::kExpired);
  EXPECT_EQ(log->critical,
            (Calls{"[StatesSwitcher::Init] initial_state is nullptr",
                   "[EditorContext] primary_state is nullptr", "[Editor] context_ is not ready",
                   "[Editor] There is no current state"}));
}
