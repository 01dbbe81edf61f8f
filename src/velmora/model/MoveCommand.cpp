/*
 * Replays a move as a relative offset, negated for undo, and stores no absolute position; undo and
 * redo therefore have to alternate, or the offset is applied twice. Constructing the command moves
 * nothing.
 */
#include "velmora/model/MoveCommand.h"

#include "velmora/Log.h"
#include "velmora/model/IMovable.h"

namespace velmora {

MoveCommand::MoveCommand(const std::shared_ptr<IMovable>& element, const Point& offset)
    : element_(element), offset_(offset) {}

ResultCode MoveCommand::Undo(const CommandContext&) {
  if (!element_) {
    LogCritical("[MoveCommand::Undo] movable is nullptr");
    return result::kExpired;
  }
  element_->MoveBy(Point{-offset_.x, -offset_.y});
  return result::kDone;
}

ResultCode MoveCommand::Redo(const CommandContext&) {
  if (!element_) {
    LogCritical("[MoveCommand::Redo] movable is nullptr");
    return result::kExpired;
  }
  element_->MoveBy(offset_);
  return result::kDone;
}

}  // namespace velmora
