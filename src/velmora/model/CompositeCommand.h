#pragma once

#include <memory>
#include <vector>

#include "velmora/model/ICommand.h"

namespace velmora {

// Several commands taken back and applied as one step. Undo runs them last to first, redo
// first to last, all of them even when some fail; the answer is 0 or the failure (a code
// above 15) of the command run last among the failing ones. An empty group answers 48.
class CompositeCommand : public ICommand {
 public:
  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

  // An empty pointer is ignored.
  void Add(const std::shared_ptr<ICommand>& command);
  bool IsEmpty() const;
  bool HasOne() const;
  std::shared_ptr<ICommand> first_command() const;

 private:
  std::vector<std::shared_ptr<ICommand>> commands_;
};

}  // namespace velmora
