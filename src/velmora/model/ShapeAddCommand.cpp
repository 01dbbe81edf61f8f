/*
 * Undo asks SetShapePresence for absence, redo for presence; the shared pointer keeps the element
 * alive while it is out of the scene, so redo puts back the same object.
 */
#include "velmora/model/ShapeAddCommand.h"

#include "velmora/model/ShapePresence.h"

namespace velmora {

ShapeAddCommand::ShapeAddCommand(const std::shared_ptr<ISceneElement>& element)
    : element_(element) {}

ResultCode ShapeAddCommand::Undo(const CommandContext& context) {
  return SetShapePresence("ShapeAddCommand", element_, context, false);
}

ResultCode ShapeAddCommand::Redo(const CommandContext& context) {
  return SetShapePresence("ShapeAddCommand", element_, context, true);
}

}  // namespace velmora
