/*
 * Turns the scene by a quarter about the stored centre, redo in the stored direction and undo in
 * the opposite one. Scene and editor are both checked before anything changes. The editor is then
 * reset to primary ahead of the turn, and the scene's own result code is returned.
 */
#include "velmora/model/RotationCommand.h"

#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IScene.h"

namespace velmora {

RotationCommand::RotationCommand(bool counterclockwise, const Point& centre)
    : counterclockwise_(counterclockwise), centre_(centre) {}

ResultCode RotationCommand::Undo(const CommandContext& context) {
  return Turn(context, !counterclockwise_);
}

ResultCode RotationCommand::Redo(const CommandContext& context) {
  return Turn(context, counterclockwise_);
}

ResultCode RotationCommand::Turn(const CommandContext& context, bool counterclockwise) {
  auto scene = context.GetScene();
  auto editor = context.GetEditorInternal();
  if (!scene || !editor) return result::kExpired;
  editor->ResetToPrimary();
  return counterclockwise ? scene->RotateCounterclockwise(centre_)
                          : scene->RotateClockwise(centre_);
}

}  // namespace velmora
