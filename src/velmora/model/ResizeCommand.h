#pragma once

#include "velmora/Size.h"
#include "velmora/model/ICommand.h"

namespace velmora {

// A new size of the result image; each direction sets the size and fits the view.
class ResizeCommand : public ICommand {
 public:
  ResizeCommand(const Size& before, const Size& after);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  ResultCode Apply(const CommandContext& context, const Size& size);

  Size before_;
  Size after_;
};

}  // namespace velmora
