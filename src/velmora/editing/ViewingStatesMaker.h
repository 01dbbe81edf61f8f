#pragma once

#include "velmora/editing/IEditorStatesMaker.h"

namespace velmora {

// Fills every state slot of an editor with a viewing state and its tool with a tool holder:
// the editor shows, moves and exports its image and edits nothing.
class ViewingStatesMaker : public IEditorStatesMaker {
 public:
  void MakeStates(EditorContext& context) override;
  std::shared_ptr<ICreationStatesSwitcher> MakeCreationStatesSwitcher(
      Tool initial_tool, const std::shared_ptr<IVisualsFactory>& visuals_factory) override;
};

}  // namespace velmora
