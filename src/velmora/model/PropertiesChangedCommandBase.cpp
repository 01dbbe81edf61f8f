/*
 * Undo and redo of a property change share one guard: a null element is logged and gives kExpired
 * before any hook runs. Otherwise the element goes to the subclass's ApplyOld or ApplyNew, and
 * kDone is returned whatever the hook did.
 */
#include "velmora/model/PropertiesChangedCommandBase.h"

#include "velmora/Log.h"
#include "velmora/model/IHasProperties.h"

namespace velmora {

PropertiesChangedCommandBase::PropertiesChangedCommandBase(
    const std::shared_ptr<IHasProperties>& element)
    : element_(element) {}

ResultCode PropertiesChangedCommandBase::Undo(const CommandContext&) {
  if (!element_) {
    LogCritical("[PropertiesChangedCommandBase] element_ is nullptr");
    return result::kExpired;
  }
  ApplyOld(*element_);
  return result::kDone;
}

ResultCode PropertiesChangedCommandBase::Redo(const CommandContext&) {
  if (!element_) {
    LogCritical("[PropertiesChangedCommandBase] element_ is nullptr");
    return result::kExpired;
  }
  ApplyNew(*element_);
  return result::kDone;
}

}  // namespace velmora
