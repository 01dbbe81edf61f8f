#pragma once

#include <memory>

#include "velmora/model/ICommand.h"
#include "velmora/model/InternalState.h"

namespace velmora {

class IManipulable;

// The end of a marker drag: the element's geometry record before and after.
class InternalStateChangeCommand : public ICommand {
 public:
  InternalStateChangeCommand(const std::shared_ptr<IManipulable>& element,
                             const InternalState& before, const InternalState& after);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  std::shared_ptr<IManipulable> element_;
  InternalState before_;
  InternalState after_;
};

}  // namespace velmora
