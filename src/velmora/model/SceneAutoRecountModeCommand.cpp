/*
 * Looks the scene up in the context on every call and passes it a fixed value, keeping no earlier
 * mode; without a scene, nothing changes and the answer is kExpired.
 */
#include "velmora/model/SceneAutoRecountModeCommand.h"

#include "velmora/model/CommandContext.h"
#include "velmora/model/IScene.h"

namespace velmora {

ResultCode SceneAutoRecountModeCommand::Undo(const CommandContext& context) {
  auto scene = context.GetScene();
  if (!scene) return result::kExpired;
  scene->SetAutoRecountMode(true);
  return result::kDone;
}

ResultCode SceneAutoRecountModeCommand::Redo(const CommandContext& context) {
  auto scene = context.GetScene();
  if (!scene) return result::kExpired;
  scene->SetAutoRecountMode(false);
  return result::kDone;
}

}  // namespace velmora
