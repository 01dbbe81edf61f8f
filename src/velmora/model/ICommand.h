#pragma once

#include "velmora/ResultCode.h"

namespace velmora {

class CommandContext;

// One change of the document that can be taken back and applied again. Commands are created
// after the change was made (they never apply it on creation) and kept by the commands holder.
// Undo and Redo answer 0, 32 when a part they need has gone, 48 for an empty group, or any
// code of their callees.
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual ResultCode Undo(const CommandContext& context) = 0;
  virtual ResultCode Redo(const CommandContext& context) = 0;
};

}  // namespace velmora
