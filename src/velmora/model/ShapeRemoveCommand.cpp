/*
 * Mirrors ShapeAddCommand with the flags exchanged: undo asks SetShapePresence to put the element
 * back, redo to take it out again.
 */
#include "velmora/model/ShapeRemoveCommand.h"

#include "velmora/model/ShapePresence.h"

namespace velmora {

ShapeRemoveCommand::ShapeRemoveCommand(const std::shared_ptr<ISceneElement>& element)
    : element_(element) {}

ResultCode ShapeRemoveCommand::Undo(const CommandContext& context) {
  return SetShapePresence("ShapeRemoveCommand", element_, context, true);
}

ResultCode ShapeRemoveCommand::Redo(const CommandContext& context) {
  return SetShapePresence("ShapeRemoveCommand", element_, context, false);
}

}  // namespace velmora
