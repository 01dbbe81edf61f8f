#include "velmora/editing/StatesSwitcher.h"

#include <utility>

#include "velmora/Log.h"

namespace velmora {

void StatesSwitcher::Init(const std::shared_ptr<IEditorState>& initial_state) {
  if (!initial_state) {
    LogCritical("[StatesSwitcher::Init] initial_state is nullptr");
    return;
  }
  current_state_ = initial_state;
  current_state_->ClearExitCallback();
}

void StatesSwitcher::PushState(const std::shared_ptr<IEditorState>& state, EditorContext& context) {
  if (!state) {
    LogCritical("[StatesSwitcher::PushState] state is nullptr");
    return;
  }
  Suspend(state, context);
  state->ClearExitCallback();
  state->Enter(context);
}

void StatesSwitcher::PushState(const std::shared_ptr<IEditorState>& state,
                               ExitCallback exit_callback, EditorContext& context) {
  if (!state) {
    LogCritical("[StatesSwitcher::PushState] state is nullptr");
    return;
  }
  Suspend(state, context);
  state->SetExitCallback(std::move(exit_callback));
  state->Enter(context);
}

void StatesSwitcher::PopState(bool committed, EditorContext& context) {
  if (stack_.empty()) {
    LogCritical("[StatesSwitcher] Popping from empty stack");
    return;
  }
  // Local references: the states' own calls may switch again.
  if (auto leaving = current_state_) leaving->Exit(committed, context);
  current_state_ = stack_.back();
  stack_.pop_back();
  auto restored = current_state_;
  restored->Restore(committed, context);
}

void StatesSwitcher::CancelToPrimary(EditorContext& context) {
  if (stack_.empty()) {
    LogCritical("[StatesSwitcher] Cancelling from primary");
    return;
  }
  if (auto leaving = current_state_) leaving->Exit(false, context);
  while (!stack_.empty()) {
    current_state_ = stack_.back();
    stack_.pop_back();
    auto restored = current_state_;
    restored->Restore(false, context);
  }
}

bool StatesSwitcher::HasCurrentState() const {
  if (!current_state_) {
    LogCritical("[StatesSwitcher] current_state_ is nullptr");
    return false;
  }
  return true;
}

void StatesSwitcher::Suspend(const std::shared_ptr<IEditorState>& state, EditorContext& context) {
  if (auto suspended = current_state_) {
    suspended->Suspend(context);
    stack_.push_back(suspended);
  }
  current_state_ = state;
}

}  // namespace velmora
