#include "velmora/editing/states/TextEditState.h"

#include "velmora/ITimer.h"
#include "velmora/KeyCode.h"
#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ColorPropertyChangedCommand.h"
#include "velmora/model/Cursor.h"
#include "velmora/model/HasShadowPropertyChangedCommand.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/model/LineWidthPropertyChangedCommand.h"

namespace velmora {

namespace {

Cursor* TextEditCaret(EditorContext& context) {
  return dynamic_cast<Cursor*>(context.cursor.get());
}

}  // namespace

void TextEditState::OnCursorTimer(void* user_data) {
  auto* context = static_cast<EditorContext*>(user_data);
  if (context == nullptr) return;
  Cursor* caret = TextEditCaret(*context);
  if (caret == nullptr) return;
  caret->ToggleVisibility();
  if (context->events_collector) context->events_collector->Rerender();
}

void TextEditState::AddCursor(EditorContext& context) {
  const auto& text = context.editing_shape;
  if (!text || !text->IsEditable()) {
    LogCritical("[TextEditState::AddCursor] editing_shape is nullptr or not editable");
    return;
  }
  Point top;
  Point bottom;
  text->GetCaret(top, bottom);
  std::shared_ptr<ITimer> timer;
  if (context.events_collector) {
    timer = context.events_collector->CreateTimer(context.timer_intervals.caret_blink_interval,
                                                  &TextEditState::OnCursorTimer, &context);
  }
  std::shared_ptr<ISceneElement> caret;
  if (context.visuals_factory) caret = context.visuals_factory->CreateCursor(top, bottom, timer);
  const auto* checkable = dynamic_cast<const ICheckable*>(caret.get());
  if (!caret || checkable == nullptr || !checkable->IsReady()) {
    LogCritical("[TextEditState::AddCursor] cursor is nullptr or not ready");
    context.cursor.reset();
    return;
  }
  context.cursor = caret;
  if (timer) timer->Start();
  if (context.scene) context.scene->AddToFrontStage(caret);
  if (context.events_collector) context.events_collector->StartCapturingText();
  if (context.cursor_adviser) context.cursor_adviser->SetOwnCursorElement(text->GetId());
}

void TextEditState::RemoveCursor(EditorContext& context) {
  if (context.cursor) {
    if (context.events_collector) context.events_collector->StopCapturingText();
    context.cursor.reset();
  }
  if (context.cursor_adviser) context.cursor_adviser->ClearOwnCursorElement();
}

void TextEditState::UpdateCursor(EditorContext& context) {
  Point top;
  Point bottom;
  if (context.editing_shape) context.editing_shape->GetCaret(top, bottom);
  if (Cursor* caret = TextEditCaret(context)) caret->SetSegment(top, bottom);
}

void TextEditState::ApplyProperty(EditorContext& context, const Differs& differs,
                                  const Apply& apply) {
  const auto& owner = context.editing_properties_shape;
  if (owner && owner->HasProperties()) {
    // An existing text (or a bubble): each real change is an undo step of its own.
    if (differs(*owner) && context.commands_holder) {
      std::shared_ptr<IHasProperties> shared = owner;
      context.commands_holder->AddCommand(apply(*owner, shared));
    }
  } else if (context.editing_shape) {
    // A new text is one undo step anyway.
    apply(*context.editing_shape, nullptr);
  }
  UpdateCursor(context);
}

ResultCode TextEditState::OnceClick(const ScreenPoint& point, EditorContext& context,
                                    IStatesSwitcher* switcher) {
  Point stage;
  const auto& text = context.editing_shape;
  if (text && state_forwarding::ToStage(point, context, stage) && text->PlaceCaret(stage)) {
    UpdateCursor(context);
    return result::kCaretPlaced;
  }
  // A click outside ends the editing and is used for nothing else.
  switcher->PopState(true, context);
  return result::kDone;
}

ResultCode TextEditState::OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                                       IStatesSwitcher* switcher) {
  // Esc ends the typing and keeps what was typed: a new text becomes a shape, an edited one
  // records its change, each one undo step. Dropping it would lose the user's words for good.
  if (key_code == static_cast<std::uint32_t>(KeyCode::kEscape)) {
    switcher->PopState(true, context);
    return result::kDone;
  }
  const auto& keyboard = context.keyboard_input_block;
  if (key_code == static_cast<std::uint32_t>(KeyCode::kEnter) && keyboard &&
      keyboard->GetBindings().text.first.Matches(keyboard->GetModifiers())) {
    switcher->PopState(true, context);
    return result::kDone;
  }
  if (!context.editing_shape) return result::kIgnored;
  const ResultCode answer = context.editing_shape->KeyPressed(key_code);
  UpdateCursor(context);
  return answer;
}

ResultCode TextEditState::OnTextTyped(std::uint32_t code_point, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  if (!context.editing_shape) return result::kIgnored;
  const ResultCode answer = context.editing_shape->InsertCharacter(code_point);
  UpdateCursor(context);
  return answer;
}

ResultCode TextEditState::OnUndo(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(true, context);
  return result::kStateSwitched;
}

ResultCode TextEditState::OnRedo(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(false, context);
  return result::kStateSwitched;
}

ResultCode TextEditState::OnSetColor(const Color& color, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  ApplyProperty(
      context, [&](IHasProperties& element) { return element.GetColor() != color; },
      [&](IHasProperties& element, const std::shared_ptr<IHasProperties>& shared) {
        const Color old_value = element.GetColor();
        element.SetColor(color);
        return shared ? std::make_shared<ColorPropertyChangedCommand>(shared, old_value, color)
                      : nullptr;
      });
  return result::kDone;
}

ResultCode TextEditState::OnSetShadow(bool shadow, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  ApplyProperty(
      context, [&](IHasProperties& element) { return element.GetShadow() != shadow; },
      [&](IHasProperties& element, const std::shared_ptr<IHasProperties>& shared) {
        const bool old_value = element.GetShadow();
        element.SetShadow(shadow);
        return shared ? std::make_shared<HasShadowPropertyChangedCommand>(shared, old_value, shadow)
                      : nullptr;
      });
  return result::kDone;
}

ResultCode TextEditState::OnSetLineWidth(LineWidth width, EditorContext& context,
                                         IStatesSwitcher* switcher) {
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions) return result::kDone;
  const float value = conversions->PointLengthToStage(static_cast<float>(width.GetValue()));
  ApplyProperty(
      context, [&](IHasProperties& element) { return element.GetLineWidth() != value; },
      [&](IHasProperties& element, const std::shared_ptr<IHasProperties>& shared) {
        const float old_value = element.GetLineWidth();
        element.SetLineWidth(value);
        return shared ? std::make_shared<LineWidthPropertyChangedCommand>(shared, old_value, value)
                      : nullptr;
      });
  return result::kDone;
}

ResultCode TextEditState::OnSetTool(Tool tool, EditorContext& context,
                                    IStatesSwitcher* switcher) {
  // The editing ends with the tool change, which is not delivered again.
  switcher->PopState(true, context);
  return result::kDone;
}

ResultCode TextEditState::OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(false, context);
  return result::kStateSwitched;
}

void TextEditState::OnEnter(EditorContext& context) {
  LogInformation("[TextEdit] Enter");
  if (!context.editing_shape) return;
  AddCursor(context);
  context.editing_shape->BeginEdit();
}

void TextEditState::OnExit(bool committed, EditorContext& context) {
  LogInformation("[TextEdit] Exit");
  state_forwarding::ClearFrontStage(context);
  RemoveCursor(context);
}

void TextEditState::OnSuspend(EditorContext& context) { LogInformation("[TextEdit] Suspend"); }

void TextEditState::OnRestore(bool committed, EditorContext& context) {
  LogInformation("[TextEdit] Restore");
  if (!context.editing_shape) return;
  AddCursor(context);
  context.editing_shape->BeginEdit();
}

}  // namespace velmora
