#include "velmora/editing/EditorState.h"

#include <utility>

#include "velmora/editing/EditorContext.h"
#include "velmora/editing/HitElement.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/ZOrderCommand.h"

namespace velmora {

void EditorState::Enter(EditorContext& context) { OnEnter(context); }

void EditorState::Exit(bool committed, EditorContext& context) {
  OnExit(committed, context);
  if (!has_exit_callback_) return;
  // A copy: the callback may give this state a new callback while it runs.
  ExitCallback callback = exit_callback_;
  if (callback) callback(committed, context);
}

void EditorState::Suspend(EditorContext& context) { OnSuspend(context); }

void EditorState::Restore(bool committed, EditorContext& context) { OnRestore(committed, context); }

void EditorState::SetExitCallback(ExitCallback callback) {
  exit_callback_ = std::move(callback);
  has_exit_callback_ = true;
}

void EditorState::ClearExitCallback() { has_exit_callback_ = false; }

std::shared_ptr<ISceneElement> EditorState::QueryVisualUnderCursor(const ScreenPoint& point,
                                                                   EditorContext& context) {
  return FindHitElement(point, context, "EditorState::QueryVisualUnderCursor").element;
}

void EditorState::SelectElement(const std::shared_ptr<ISceneElement>& element,
                                EditorContext& context) {
  if (!element) return;
  BringToTop(element, context);
  if (context.scene) {
    for (const auto& decoration : element->CreateMarkers(context.visuals_factory)) {
      context.scene->AddToFrontStage(decoration);
    }
  }
  context.selected_elements.push_back(element);
  if (element->GetHitKind() == hit_kind::kShape && context.cursor_adviser) {
    context.cursor_adviser->AddCursorElement(element->GetId());
  }
}

void EditorState::BringToTop(const std::shared_ptr<ISceneElement>& element,
                             EditorContext& context) {
  if (!element || !element->RaisesOnSelect() || !context.scene) return;
  const std::uint32_t before = element->GetZOrder();
  context.scene->BringToTop(element);
  const std::uint32_t after = element->GetZOrder();
  if (before != after && context.commands_holder) {
    context.commands_holder->AddCommand(std::make_shared<ZOrderCommand>(element, before, after));
  }
}

Point EditorState::GetVisibleCentre(const IVisiblePositioning& visible_positioning) {
  const Size window = visible_positioning.GetWindowSize();
  const ScreenPoint centre{static_cast<std::int32_t>(window.GetWidth() / 2),
                           static_cast<std::int32_t>(window.GetHeight() / 2)};
  auto conversions = visible_positioning.CreateConversions();
  return conversions ? conversions->ViewPointToStage(centre) : Point();
}

}  // namespace velmora
