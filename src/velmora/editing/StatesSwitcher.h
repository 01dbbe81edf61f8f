#pragma once

#include <deque>
#include <memory>

#include "velmora/editing/IStatesSwitcher.h"

namespace velmora {

// The state stack: the current state plus the suspended ones below it, the most recently
// suspended on top. Refused requests (an empty state, popping the primary state) are logged and
// change nothing.
class StatesSwitcher : public IStatesSwitcher {
 public:
  // The state that takes input first; it is not entered.
  void Init(const std::shared_ptr<IEditorState>& initial_state);

  void PushState(const std::shared_ptr<IEditorState>& state, EditorContext& context) override;
  void PushState(const std::shared_ptr<IEditorState>& state, ExitCallback exit_callback,
                 EditorContext& context) override;
  void PopState(bool committed, EditorContext& context) override;
  void CancelToPrimary(EditorContext& context) override;

  // False, logged, until Init was given a state.
  bool HasCurrentState() const;
  const std::shared_ptr<IEditorState>& GetCurrentState() const { return current_state_; }

 private:
  // Suspends the current state and makes state current, ready to be entered.
  void Suspend(const std::shared_ptr<IEditorState>& state, EditorContext& context);

  std::shared_ptr<IEditorState> current_state_;
  std::deque<std::shared_ptr<IEditorState>> stack_;
};

}  // namespace velmora
