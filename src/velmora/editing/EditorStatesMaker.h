#pragma once

#include <memory>

#include "velmora/editing/IEditorStatesMaker.h"

namespace velmora {

// The editing states a host's editor works with.
class EditorStatesMaker : public IEditorStatesMaker {
 public:
  void MakeStates(EditorContext& context) override;
  std::shared_ptr<ICreationStatesSwitcher> MakeCreationStatesSwitcher(
      Tool initial_tool, const std::shared_ptr<IVisualsFactory>& visuals_factory) override;
};

}  // namespace velmora
