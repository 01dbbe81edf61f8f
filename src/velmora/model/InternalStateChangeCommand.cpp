/*
 * Switches an element between two stored geometry records, the earlier on Undo and the later on
 * Redo. Each call hands over a whole record, not a difference, so neither depends on the element's
 * current geometry.
 */
#include "velmora/model/InternalStateChangeCommand.h"

#include "velmora/Log.h"
#include "velmora/model/IManipulable.h"

namespace velmora {

InternalStateChangeCommand::InternalStateChangeCommand(const std::shared_ptr<IManipulable>& element,
                                                       const InternalState& before,
                                                       const InternalState& after)
    : element_(element), before_(before), after_(after) {}

ResultCode InternalStateChangeCommand::Undo(const CommandContext&) {
  // The command shares ownership of the element, so this only catches one built with an empty
  // pointer.
  if (!element_) {
    LogCritical("[InternalStateChangeCommand] manipulable_ is nullptr");
    return result::kExpired;
  }
  element_->SetInternalState(before_);
  return result::kDone;
}

ResultCode InternalStateChangeCommand::Redo(const CommandContext&) {
  if (!element_) {
    LogCritical("[InternalStateChangeCommand] manipulable_ is nullptr");
    return result::kExpired;
  }
  element_->SetInternalState(after_);
  return result::kDone;
}

}  // namespace velmora
