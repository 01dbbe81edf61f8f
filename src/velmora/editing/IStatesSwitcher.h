#pragma once

#include <memory>

#include "velmora/editing/IEditorState.h"

namespace velmora {

// The editor's stack of editing states, as the states' handlers see it. The primary state is
// always at the bottom; a state pushes a more specific one over itself and that one later pops
// itself.
class IStatesSwitcher {
 public:
  virtual ~IStatesSwitcher() = default;
  // Suspends the current state and enters the new one, which gets no exit callback.
  virtual void PushState(const std::shared_ptr<IEditorState>& state, EditorContext& context) = 0;
  // The same; the callback runs when the new state exits.
  virtual void PushState(const std::shared_ptr<IEditorState>& state, ExitCallback exit_callback,
                         EditorContext& context) = 0;
  // Exits the current state and restores the one below it, both with committed.
  virtual void PopState(bool committed, EditorContext& context) = 0;
  // Exits the current state as cancelled and restores every state below it in turn, down to
  // the primary state; only the current state exits.
  virtual void CancelToPrimary(EditorContext& context) = 0;
};

}  // namespace velmora
