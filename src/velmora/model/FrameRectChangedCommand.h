#pragma once

#include "velmora/Rect.h"
#include "velmora/model/ICommand.h"

namespace velmora {

// A change of the image frame (growth in modify mode, crop). Applies its rectangles without
// recording a new step.
class FrameRectChangedCommand : public ICommand {
 public:
  FrameRectChangedCommand(const Rect& previous, const Rect& current);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  Rect previous_;
  Rect current_;
};

}  // namespace velmora
