#include "velmora/model/ZOrderCommand.h"

#include <string>

#include "velmora/Log.h"
#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IZOrdered.h"

namespace velmora {

ZOrderCommand::ZOrderCommand(const std::shared_ptr<IZOrdered>& element, std::uint32_t old_z_order,
                             std::uint32_t new_z_order)
    : element_(element), old_z_order_(old_z_order), new_z_order_(new_z_order) {}

ResultCode ZOrderCommand::Undo(const CommandContext& context) {
  return Apply(context, old_z_order_, "[ZOrderCommand::Undo]");
}

ResultCode ZOrderCommand::Redo(const CommandContext& context) {
  return Apply(context, new_z_order_, "[ZOrderCommand::Redo]");
}

ResultCode ZOrderCommand::Apply(const CommandContext& context, std::uint32_t z_order,
                                const char* log_prefix) {
  // A command made without an element must fail cleanly rather than dereference it.
  if (!element_) {
    LogCritical(std::string(log_prefix) + " element is nullptr");
    return result::kExpired;
  }
  auto editor = context.GetEditorInternal();
  if (!editor) return result::kExpired;
  editor->ResetToPrimary();
  element_->SetZOrder(z_order);
  return result::kDone;
}

}  // namespace velmora
