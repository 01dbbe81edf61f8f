#include "velmora/editing/states/SelectedState.h"

#include <algorithm>
#include <cmath>

#include "velmora/EditorProperties.h"
#include "velmora/KeyCode.h"
#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IEditorPropertiesHolder.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/ColorPropertyChangedCommand.h"
#include "velmora/model/HasShadowPropertyChangedCommand.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/LineWidthPropertyChangedCommand.h"
#include "velmora/model/MoveCommand.h"
#include "velmora/model/ShapeRemoveCommand.h"
#include "velmora/model/TextEditCommand.h"

namespace velmora {

namespace {

bool SelectedStateHolds(const EditorContext& context,
                        const std::shared_ptr<ISceneElement>& element) {
  return std::find(context.selected_elements.begin(), context.selected_elements.end(), element) !=
         context.selected_elements.end();
}

// The first (add to the selection) or the second (arrow keys by 5) selection trigger is held.
bool SelectedStateTriggers(const EditorContext& context, bool first) {
  const auto& keyboard = context.keyboard_input_block;
  if (!keyboard) return false;
  const SelectionModifiers& selection = keyboard->GetBindings().selection;
  return (first ? selection.first : selection.second).Matches(keyboard->GetModifiers());
}

bool SelectedStateMoves(const ISceneElement& element) {
  return element.IsMovable() || element.IsDraggable();
}

}  // namespace

void SelectedState::StartTextEditing(const std::shared_ptr<ISceneElement>& element,
                                     EditorContext& context, IStatesSwitcher* switcher) {
  BringToTop(element, context);
  if (context.scene) {
    for (const auto& decoration : element->CreateEditMarkers(context.visuals_factory)) {
      context.scene->AddToFrontStage(decoration);
    }
  }
  context.editing_shape = element;
  context.editing_properties_shape = element;
  context.text_before_edit = element->GetText().text;
  switcher->PushState(context.text_edit_state, &SelectedState::EndTextEditing, context);
}

void SelectedState::EndTextEditing(bool committed, EditorContext& context) {
  const auto element = context.editing_shape;
  auto& commands = context.commands_holder;
  if (commands) commands->OpenComposite();
  if (element) element->EndEdit();
  state_forwarding::ClearFrontStage(context);
  if (element && committed) {
    const CodePoints after = element->GetText().text;
    if (after != context.text_before_edit && commands) {
      commands->AddCommand(
          std::make_shared<TextEditCommand>(element, context.text_before_edit, after));
    }
    // A text edited down to nothing would stay as an invisible shape that nobody can select:
    // it leaves the document in the same undo step.
    if (element->IsEmpty() && commands && context.scene) {
      commands->AddCommand(std::make_shared<ShapeRemoveCommand>(element));
      context.scene->RemoveShape(element);
    }
  } else if (element) {
    element->SetText(context.text_before_edit);
  }
  context.editing_shape.reset();
  context.editing_properties_shape.reset();
  context.text_before_edit.clear();
  if (commands) commands->CloseComposite();
}

void SelectedState::MoveSelectionBy(const ScreenPoint& offset, EditorContext& context) {
  if (context.selected_elements.empty() || !context.commands_holder) return;
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions) return;
  const Point origin = conversions->ViewPointToStage(ScreenPoint{0, 0});
  const Point target = conversions->ViewPointToStage(offset);
  const Point delta(target.x - origin.x, target.y - origin.y);
  context.commands_holder->OpenComposite();
  for (const auto& element : context.selected_elements) {
    if (!SelectedStateMoves(*element)) continue;
    element->BeginMove(origin);
    element->Move(target);
    element->EndMove();
  }
  // Only what moved is recorded: undoing a move of an element that did not move would shift it.
  for (const auto& element : context.selected_elements) {
    if (SelectedStateMoves(*element)) {
      context.commands_holder->AddCommand(std::make_shared<MoveCommand>(element, delta));
    }
  }
  context.commands_holder->CloseComposite();
}

void SelectedState::DeleteSelection(EditorContext& context) {
  state_forwarding::ClearFrontStage(context);
  if (!context.commands_holder || !context.scene) return;
  context.commands_holder->OpenComposite();
  for (const auto& element : context.selected_elements) {
    context.commands_holder->AddCommand(std::make_shared<ShapeRemoveCommand>(element));
    context.scene->RemoveShape(element);
  }
  context.commands_holder->CloseComposite();
}

void SelectedState::ApplyToSelection(EditorContext& context, const Change& change) {
  if (!context.commands_holder) return;
  context.commands_holder->OpenComposite();
  for (const auto& element : context.selected_elements) {
    if (!element->HasProperties()) continue;
    if (auto command = change(element)) context.commands_holder->AddCommand(command);
  }
  context.commands_holder->CloseComposite();
}

ResultCode SelectedState::OnceClick(const ScreenPoint& point, EditorContext& context,
                                    IStatesSwitcher* switcher) {
  const auto hit = QueryVisualUnderCursor(point, context);
  if (!hit) {
    switcher->PopState(true, context);
    return result::kDone;
  }
  if (hit->GetHitKind() == hit_kind::kMarker) return result::kIgnored;
  if (SelectedStateHolds(context, hit)) {
    if (!hit->IsEditable()) return result::kIgnored;
    switcher->PopState(true, context);
    StartTextEditing(hit, context, switcher);
    // The click is delivered again, to the text edit state, which places the caret.
    return result::kStateSwitched;
  }
  if (!hit->IsSelectable()) return result::kIgnored;
  if (SelectedStateTriggers(context, true)) {
    SelectElement(hit, context);
    return result::kDone;
  }
  switcher->PopState(true, context);
  SelectElement(hit, context);
  switcher->PushState(context.selected_state, context);
  return result::kDone;
}

ResultCode SelectedState::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  const auto hit = QueryVisualUnderCursor(point, context);
  if (!hit) {
    switcher->PopState(true, context);
    return result::kStateSwitched;
  }
  if (hit->GetHitKind() == hit_kind::kMarker) {
    const auto target = hit->GetTarget();
    switcher->PopState(true, context);
    if (!target) return result::kStateSwitched;
    // The selection becomes the marker's element alone.
    SelectElement(target, context);
    switcher->PushState(context.selected_state, context);
    context.dragged_marker = hit;
    switcher->PushState(context.selected_state_marker_move, context);
    if (context.commands_holder) context.commands_holder->OpenComposite();
    return result::kStateSwitched;
  }
  if (SelectedStateHolds(context, hit)) {
    switcher->PushState(context.selected_state_shape_move, context);
    return result::kStateSwitched;
  }
  if (!hit->IsSelectable() || !(hit->IsMovable() || hit->IsDraggable())) {
    switcher->PopState(true, context);
    return result::kStateSwitched;
  }
  if (SelectedStateTriggers(context, true)) {
    SelectElement(hit, context);
  } else {
    switcher->PopState(true, context);
    SelectElement(hit, context);
    switcher->PushState(context.selected_state, context);
  }
  switcher->PushState(context.selected_state_shape_move, context);
  return result::kStateSwitched;
}

ResultCode SelectedState::OnDrag(const ScreenPoint& point, EditorContext& context,
                                 IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode SelectedState::OnEndDrag(const ScreenPoint& point, EditorContext& context,
                                    IStatesSwitcher* switcher) {
  return result::kNotAvailable;
}

ResultCode SelectedState::OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                                       IStatesSwitcher* switcher) {
  switch (static_cast<KeyCode>(key_code)) {
    case KeyCode::kEscape:
      switcher->PopState(false, context);
      return result::kDone;
    case KeyCode::kLeft:
    case KeyCode::kRight:
    case KeyCode::kUp:
    case KeyCode::kDown: {
      const std::int32_t step = SelectedStateTriggers(context, false) ? 5 : 1;
      const KeyCode key = static_cast<KeyCode>(key_code);
      const ScreenPoint offset{key == KeyCode::kLeft    ? -step
                               : key == KeyCode::kRight ? step
                                                        : 0,
                               key == KeyCode::kUp     ? step
                               : key == KeyCode::kDown ? -step
                                                       : 0};
      MoveSelectionBy(offset, context);
      return result::kDone;
    }
    case KeyCode::kBackspace:
    case KeyCode::kDelete:
      DeleteSelection(context);
      switcher->PopState(true, context);
      return result::kDone;
    default:
      return result::kIgnored;
  }
}

ResultCode SelectedState::OnSetColor(const Color& color, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  ApplyToSelection(
      context, [&](const std::shared_ptr<ISceneElement>& element) -> std::shared_ptr<ICommand> {
        const Color old_value = element->GetColor();
        if (old_value == color) return nullptr;
        element->SetColor(color);
        return std::make_shared<ColorPropertyChangedCommand>(element, old_value, color);
      });
  return result::kDone;
}

ResultCode SelectedState::OnSetShadow(bool shadow, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  ApplyToSelection(
      context, [&](const std::shared_ptr<ISceneElement>& element) -> std::shared_ptr<ICommand> {
        const bool old_value = element->GetShadow();
        if (old_value == shadow) return nullptr;
        element->SetShadow(shadow);
        return std::make_shared<HasShadowPropertyChangedCommand>(element, old_value, shadow);
      });
  return result::kDone;
}

ResultCode SelectedState::OnSetLineWidth(LineWidth width, EditorContext& context,
                                         IStatesSwitcher* switcher) {
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions) return result::kDone;
  const float value = conversions->PointLengthToStage(static_cast<float>(width.GetValue()));
  ApplyToSelection(
      context, [&](const std::shared_ptr<ISceneElement>& element) -> std::shared_ptr<ICommand> {
        const float old_value = element->GetLineWidth();
        if (old_value == value) return nullptr;
        element->SetLineWidth(value);
        return std::make_shared<LineWidthPropertyChangedCommand>(element, old_value, value);
      });
  return result::kDone;
}

ResultCode SelectedState::OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->CancelToPrimary(context);
  state_forwarding::ClearFrontStage(context);
  return result::kDone;
}

void SelectedState::OnEnter(EditorContext& context) {
  LogInformation("[Selected] Enter");
  if (context.selected_elements.empty()) return;
  const auto& first = context.selected_elements.front();
  if (!first->HasProperties() || !context.properties_holder) return;
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions) return;
  // The host's controls show the properties of the selection.
  EditorProperties properties;
  properties.color = first->GetColor();
  properties.shadow = first->GetShadow();
  const long width = std::lround(conversions->StageLengthToPoint(first->GetLineWidth()));
  properties.line_width = LineWidth(static_cast<std::uint16_t>(width));
  context.properties_holder->SetProperties(properties);
}

void SelectedState::OnExit(bool committed, EditorContext& context) {
  LogInformation("[Selected] Exit");
  while (!context.selected_elements.empty()) context.selected_elements.pop_back();
  if (context.cursor_adviser) context.cursor_adviser->ClearCursorElements();
  state_forwarding::ClearFrontStage(context);
}

void SelectedState::OnSuspend(EditorContext& context) { LogInformation("[Selected] Suspend"); }

void SelectedState::OnRestore(bool committed, EditorContext& context) {
  LogInformation("[Selected] Restore");
}

}  // namespace velmora
