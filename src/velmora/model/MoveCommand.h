#pragma once

#include <memory>

#include "velmora/Point.h"
#include "velmora/model/ICommand.h"

namespace velmora {

class IMovable;

// The end of a move or a nudge of the selected shape, by an offset in stage units.
class MoveCommand : public ICommand {
 public:
  MoveCommand(const std::shared_ptr<IMovable>& element, const Point& offset);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  std::shared_ptr<IMovable> element_;
  Point offset_;
};

}  // namespace velmora
