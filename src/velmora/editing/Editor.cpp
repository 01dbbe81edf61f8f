#include "velmora/editing/Editor.h"

#include <new>
#include <string>

#include "velmora/Log.h"
#include "velmora/RedimLimits.h"
#include "velmora/editing/EditorEventsCollector.h"
#include "velmora/editing/EditorInternal.h"
#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/editing/IEditorPropertiesHolder.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/editing/IRedimControlBlock.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

namespace {

// One input reaches at most this many states.
constexpr int kMaxStateDeliveries = 10;

}  // namespace

Editor::Editor(const std::shared_ptr<IEventsCollector>& events_collector,
               const EditorContextBuilder& build_context)
    : editor_internal_(new (std::nothrow) EditorInternal()) {
  if (events_collector) {
    own_events_collector_.reset(new (std::nothrow) EditorEventsCollector(events_collector));
    context_.events_collector = own_events_collector_;
  }
  if (build_context) build_context(context_, editor_internal_);
  Subscribe();
  Init(context_.primary_state);
  if (editor_internal_) editor_internal_->SetEditor(this);
}

Editor::~Editor() {
  // Timer callbacks point into the context: none may fire while or after it goes.
  if (own_events_collector_) own_events_collector_->CancelTimers();
  if (editor_internal_) editor_internal_->SetEditor(nullptr);
  LogInformation("Editor destroyed");
}

void Editor::Subscribe() {
  const auto& collector = context_.events_collector;
  if (collector) {
    if (context_.properties_holder) {
      context_.properties_holder->GetObservers().Add(collector.get(), collector);
    }
    if (context_.commands_holder) {
      context_.commands_holder->GetUndoRedoStateObservers().Add(collector.get(), collector);
    }
    if (context_.visible_positioning) {
      context_.visible_positioning->GetMeasuresChangedObservers().Add(collector.get(), collector);
    }
    if (context_.creation_states_factory) {
      context_.creation_states_factory->GetToolChangedObservers().Add(collector.get(), collector);
    }
  }
  if (context_.renderer && context_.visible_positioning) {
    context_.visible_positioning->GetMeasuresChangedObservers().Add(context_.renderer.get(),
                                                                    context_.renderer);
  }
}

ResultCode Editor::Deliver(const Handler& handler, bool check_redraw) {
  // A local reference: the batch's notifications may reach the host, which may do anything.
  auto collector = context_.events_collector;
  if (collector) collector->BeginBatch();
  ResultCode result = result::kExpired;
  for (int delivery = 1; delivery <= kMaxStateDeliveries; ++delivery) {
    auto state = GetCurrentState();
    if (!state) {
      LogCritical("[Editor] There is no current state");
      break;
    }
    result = handler(*state);
    if (delivery == kMaxStateDeliveries) {
      result = result::kTooManySwitches;
    } else if (result != result::kStateSwitched) {
      break;
    }
  }
  if (collector) collector->EndBatch();
  if (check_redraw) RerenderIfChanged();
  return result;
}

void Editor::RerenderIfChanged() {
  if (context_.renderer && context_.events_collector && context_.renderer->IsChanged()) {
    context_.events_collector->Rerender();
  }
}

ResultCode Editor::Click(const ScreenPoint& point) {
  return Deliver([&](IEditorState& s) { return s.OnceClick(point, context_, this); });
}

ResultCode Editor::BeginDrag(const ScreenPoint& point) {
  return Deliver([&](IEditorState& s) { return s.OnBeginDrag(point, context_, this); });
}

ResultCode Editor::Drag(const ScreenPoint& point) {
  return Deliver([&](IEditorState& s) { return s.OnDrag(point, context_, this); });
}

ResultCode Editor::EndDrag(const ScreenPoint& point) {
  return Deliver([&](IEditorState& s) { return s.OnEndDrag(point, context_, this); });
}

ResultCode Editor::KeyPressed(std::uint32_t key_code) {
  return Deliver([&](IEditorState& s) { return s.OnKeyPressed(key_code, context_, this); });
}

ResultCode Editor::TextTyped(std::uint32_t code_point) {
  return Deliver([&](IEditorState& s) { return s.OnTextTyped(code_point, context_, this); });
}

ResultCode Editor::SetModifiers(std::uint32_t modifiers) {
  if (!context_.keyboard_input_block) return result::kExpired;
  const ResultCode stored = context_.keyboard_input_block->SetModifiers(modifiers);
  if (result::IsFailure(stored)) return stored;
  return Deliver([&](IEditorState& s) { return s.OnSetModifiers(modifiers, context_, this); });
}

ResultCode Editor::Undo() {
  return Deliver([&](IEditorState& s) { return s.OnUndo(context_, this); });
}

ResultCode Editor::Redo() {
  return Deliver([&](IEditorState& s) { return s.OnRedo(context_, this); });
}

ResultCode Editor::SetColor(const Color& color) {
  if (context_.properties_holder) context_.properties_holder->SetColor(color);
  return Deliver([&](IEditorState& s) { return s.OnSetColor(color, context_, this); });
}

ResultCode Editor::SetShadow(bool shadow) {
  if (context_.properties_holder) context_.properties_holder->SetShadow(shadow);
  return Deliver([&](IEditorState& s) { return s.OnSetShadow(shadow, context_, this); });
}

ResultCode Editor::SetLineWidth(LineWidth width) {
  if (context_.properties_holder) context_.properties_holder->SetLineWidth(width);
  return Deliver([&](IEditorState& s) { return s.OnSetLineWidth(width, context_, this); });
}

ResultCode Editor::SetTool(Tool tool) {
  if (!IsTool(tool)) {
    LogCritical("[Editor::SetTool] Unknown tool " + std::to_string(static_cast<std::uint32_t>(tool)));
    return result::kBadArgument;
  }
  if (context_.creation_states_factory) context_.creation_states_factory->SetToolQuiet(tool);
  return Deliver([&](IEditorState& s) { return s.OnSetTool(tool, context_, this); });
}

ResultCode Editor::InsertImage(IImage* image) {
  return Deliver([&](IEditorState& s) { return s.OnInsertImage(image, context_, this); });
}

ResultCode Editor::InsertImageAt(IImage* image, const ScreenPoint& point) {
  return Deliver([&](IEditorState& s) { return s.OnInsertImageAt(image, point, context_, this); });
}

ResultCode Editor::InsertScreenshot(IImage* image, ScreenshotPlacement placement) {
  return Deliver(
      [&](IEditorState& s) { return s.OnInsertScreenshot(image, placement, context_, this); });
}

ResultCode Editor::ResizeWindow(const Size& window_size) {
  if (context_.visible_positioning) context_.visible_positioning->ResizeWindow(window_size);
  if (context_.renderer) context_.renderer->Resize(window_size);
  return Deliver([&](IEditorState& s) { return s.OnResizeWindow(window_size, context_, this); });
}

ResultCode Editor::Fit() {
  return Deliver([&](IEditorState& s) { return s.OnFit(context_, this); });
}

ResultCode Editor::ZoomOriginal() {
  const Size window =
      context_.visible_positioning ? context_.visible_positioning->GetWindowSize() : Size();
  const ScreenPoint centre{static_cast<std::int32_t>(window.GetWidth() / 2),
                           static_cast<std::int32_t>(window.GetHeight() / 2)};
  return Deliver([&](IEditorState& s) { return s.OnZoomOriginal(centre, context_, this); });
}

ResultCode Editor::SetZoom(float factor, const ScreenPoint& centre) {
  return Deliver([&](IEditorState& s) { return s.OnSetZoom(factor, centre, context_, this); });
}

ResultCode Editor::ScrollX(std::int32_t x) {
  return Deliver([&](IEditorState& s) { return s.OnScrollX(x, context_, this); });
}

ResultCode Editor::ScrollY(std::int32_t y) {
  return Deliver([&](IEditorState& s) { return s.OnScrollY(y, context_, this); });
}

ResultCode Editor::SetImageScaleFactor(float factor) {
  return Deliver([&](IEditorState& s) { return s.OnSetImageScaleFactor(factor, context_, this); });
}

ResultCode Editor::SetBackingScaleFactor(float factor) {
  if (!context_.visible_positioning) return result::kExpired;
  const ResultCode code = context_.visible_positioning->SetBackingScaleFactor(factor);
  RerenderIfChanged();
  return code;
}

ResultCode Editor::SetDisplayScaleFactor(float factor) {
  if (!context_.visible_positioning) return result::kExpired;
  return context_.visible_positioning->SetDisplayScaleFactor(factor);
}

ResultCode Editor::RotateCounterclockwise() {
  return Deliver([&](IEditorState& s) { return s.OnRotateCounterclockwise(context_, this); });
}

ResultCode Editor::RotateClockwise() {
  return Deliver([&](IEditorState& s) { return s.OnRotateClockwise(context_, this); });
}

ResultCode Editor::Render() {
  if (!context_.renderer || !context_.visible_positioning) return result::kExpired;
  return context_.renderer->Render(context_.visible_positioning->CreateConversions());
}

bool Editor::GetLastFrameChange(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                std::int32_t* height) {
  return context_.renderer && context_.renderer->GetLastFrameChange(x, y, width, height);
}

ResultCode Editor::QueryVisualAt(const ScreenPoint& point, std::uint32_t* kind) {
  if (kind == nullptr) return result::kBadArgument;
  return Deliver([&](IEditorState& s) { return s.OnQueryVisualAt(point, kind, context_, this); },
                 false);
}

ResultCode Editor::CursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                     std::uint16_t* width, float* scale) {
  if (cursor == nullptr || width == nullptr || scale == nullptr) return result::kBadArgument;
  return Deliver(
      [&](IEditorState& s) {
        return s.OnCursorForLocation(point, cursor, width, scale, context_, this);
      },
      false);
}

EditorProperties Editor::GetProperties() {
  return context_.properties_holder ? context_.properties_holder->GetProperties()
                                    : EditorProperties();
}

Measures Editor::GetMeasures() {
  return context_.visible_positioning ? context_.visible_positioning->GetMeasures() : Measures();
}

Tool Editor::GetTool() {
  return context_.creation_states_factory ? context_.creation_states_factory->GetTool() : Tool::kNone;
}

UndoRedoState Editor::GetUndoRedoState() {
  return context_.commands_holder ? context_.commands_holder->GetUndoRedoState() : UndoRedoState();
}

Version Editor::GetVersion() { return Version::Current(); }

ResultCode Editor::WriteResultImage(IImageWriter* writer, bool with_shadow) {
  if (writer == nullptr) return result::kBadArgument;
  return Deliver(
      [&](IEditorState& s) { return s.OnWriteResultImage(writer, with_shadow, context_, this); });
}

ResultCode Editor::StartCrop() {
  return Deliver([&](IEditorState& s) { return s.OnStartCrop(context_, this); });
}

ResultCode Editor::StartResize() {
  return Deliver([&](IEditorState& s) { return s.OnStartResize(context_, this); });
}

ResultCode Editor::SetRedimWidth(std::uint32_t width) {
  auto block = context_.redim_control_block;
  if (!block) return result::kNothingToDo;
  // The result image cannot hold a side of 0 or above the limit; refuse before anything moves.
  if (width == 0 || width > kMaxResultSide) return result::kBadArgument;
  LogInformation("[Editor] Redim, setting width: " + std::to_string(width));
  block->SetRedimWidth(width);
  RerenderIfChanged();
  return result::kDone;
}

ResultCode Editor::SetRedimHeight(std::uint32_t height) {
  auto block = context_.redim_control_block;
  if (!block) return result::kNothingToDo;
  if (height == 0 || height > kMaxResultSide) return result::kBadArgument;
  LogInformation("[Editor] Redim, setting height: " + std::to_string(height));
  block->SetRedimHeight(height);
  RerenderIfChanged();
  return result::kDone;
}

ResultCode Editor::SetRedimRegular(bool regular) {
  auto block = context_.redim_control_block;
  if (!block) return result::kNothingToDo;
  LogInformation(std::string("[Editor] Redim, setting regular: ") + (regular ? "1" : "0"));
  block->SetRedimRegular(regular);
  RerenderIfChanged();
  return result::kDone;
}

ResultCode Editor::GetRedimWidth(std::uint32_t* width) {
  if (!context_.redim_control_block) return result::kNothingToDo;
  if (width == nullptr) return result::kBadArgument;
  *width = context_.redim_control_block->GetRedimWidth();
  return result::kDone;
}

ResultCode Editor::GetRedimHeight(std::uint32_t* height) {
  if (!context_.redim_control_block) return result::kNothingToDo;
  if (height == nullptr) return result::kBadArgument;
  *height = context_.redim_control_block->GetRedimHeight();
  return result::kDone;
}

ResultCode Editor::GetRedimPosition(ScreenPoint* min_corner, ScreenPoint* max_corner) {
  if (!context_.redim_control_block) return result::kNothingToDo;
  if (min_corner == nullptr || max_corner == nullptr) return result::kBadArgument;
  *min_corner = context_.redim_control_block->GetRedimMinCorner();
  *max_corner = context_.redim_control_block->GetRedimMaxCorner();
  return result::kDone;
}

ResultCode Editor::GetRedimRegular(bool* regular) {
  if (!context_.redim_control_block) return result::kNothingToDo;
  if (regular == nullptr) return result::kBadArgument;
  *regular = context_.redim_control_block->GetRedimRegular();
  return result::kDone;
}

ResultCode Editor::FinishRedim() {
  // The state's exit empties the context's pointer while the block still runs.
  auto block = context_.redim_control_block;
  if (!block) return result::kNothingToDo;
  block->FinishRedim(context_, this);
  RerenderIfChanged();
  return result::kDone;
}

ResultCode Editor::CancelRedim() {
  auto block = context_.redim_control_block;
  if (!block) return result::kNothingToDo;
  block->CancelRedim(context_, this);
  RerenderIfChanged();
  return result::kDone;
}

ResultCode Editor::Reserved() { return result::kNotSupported; }

ResultCode Editor::ResetToPrimary() {
  ResetStates();
  // The GL objects are given up and made again at once: a host that resets the editor keeps
  // drawing with it, and an object left deleted would make every later shape of its kind fail.
  if (context_.renderer) {
    context_.renderer->DeleteGLObjects();
    context_.renderer->RecreateGLObjects();
  }
  return result::kDone;
}

void Editor::ResetStates() {
  Deliver([&](IEditorState& s) { return s.OnResetToPrimary(context_, this); }, false);
}

bool Editor::IsReady() const {
  if (!context_.IsReady()) {
    LogCritical("[Editor] context_ is not ready");
    return false;
  }
  if (!HasCurrentState()) {
    LogCritical("[Editor] switcher is not ready");
    return false;
  }
  if (!editor_internal_) {
    LogCritical("[Editor] editor_internal_ is nullptr");
    return false;
  }
  return true;
}

bool Editor::SetBackgroundImage(IImage* image) {
  auto back_image =
      context_.visuals_factory ? context_.visuals_factory->CreateBackImage(image) : nullptr;
  if (!back_image) {
    LogCritical("[Editor::SetBackgroundImage] back_image is nullptr");
    return false;
  }
  if (!context_.scene || !context_.scene->SetBackgroundImage(back_image)) {
    LogCritical("[Editor::SetBackgroundImage] image is not set");
    return false;
  }
  return true;
}

}  // namespace velmora
