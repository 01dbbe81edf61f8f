#pragma once

#include "velmora/model/ICommand.h"

namespace velmora {

// The crop switches the scene's auto-recount mode off; undo switches it on again.
class SceneAutoRecountModeCommand : public ICommand {
 public:
  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;
};

}  // namespace velmora
