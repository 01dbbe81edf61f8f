#pragma once

#include <memory>

#include "velmora/Tool.h"

namespace velmora {

class ICreationStatesSwitcher;
class IVisualsFactory;
struct EditorContext;

// Makes the editing states of one editor while the editor factory builds its context. A state
// that could not be made is left empty: the context's readiness check reports it.
class IEditorStatesMaker {
 public:
  virtual ~IEditorStatesMaker() = default;
  // The eight states of the context: primary, selected, marker move, shape move, drag
  // creation, text edit, crop and resize. The other parts of the context are already made,
  // but the visuals factory.
  virtual void MakeStates(EditorContext& context) = 0;
  // The owner of the current tool, which makes the new shapes through the visuals factory.
  virtual std::shared_ptr<ICreationStatesSwitcher> MakeCreationStatesSwitcher(
      Tool initial_tool, const std::shared_ptr<IVisualsFactory>& visuals_factory) = 0;
};

}  // namespace velmora
