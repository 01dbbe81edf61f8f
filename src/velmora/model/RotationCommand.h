#pragma once

#include "velmora/Point.h"
#include "velmora/model/ICommand.h"

namespace velmora {

// A quarter turn of the document about a centre; undo turns the other way.
class RotationCommand : public ICommand {
 public:
  RotationCommand(bool counterclockwise, const Point& centre);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  ResultCode Turn(const CommandContext& context, bool counterclockwise);

  bool counterclockwise_;
  Point centre_;
};

}  // namespace velmora
