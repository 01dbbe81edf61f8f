/*
 * Undoes or redoes a text edit by writing the whole earlier or later text into the element through
 * SetText, sharing ownership of the element and answering kExpired when it was given none.
 */
#include "velmora/model/TextEditCommand.h"

#include "velmora/model/IEditable.h"

namespace velmora {

TextEditCommand::TextEditCommand(const std::shared_ptr<IEditable>& element,
                                 const CodePoints& before, const CodePoints& after)
    : element_(element), before_(before), after_(after) {}

ResultCode TextEditCommand::Undo(const CommandContext&) {
  if (!element_) return result::kExpired;
  element_->SetText(before_);
  return result::kDone;
}

ResultCode TextEditCommand::Redo(const CommandContext&) {
  if (!element_) return result::kExpired;
  element_->SetText(after_);
  return result::kDone;
}

}  // namespace velmora
