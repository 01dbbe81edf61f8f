/*
 * Checks element, scene and editor in that order, and a missing one is logged under the owner's
 * name, as in "[ShapeAddCommand] scene is nullptr".
 */
#include "velmora/model/ShapePresence.h"

#include "velmora/Log.h"
#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IScene.h"

namespace velmora {

ResultCode SetShapePresence(const std::string& owner, const std::shared_ptr<ISceneElement>& element,
                            const CommandContext& context, bool present) {
  if (!element) {
    LogCritical("[" + owner + "] scene_element_ is nullptr");
    return result::kExpired;
  }
  auto scene = context.GetScene();
  if (!scene) {
    LogCritical("[" + owner + "] scene is nullptr");
    return result::kExpired;
  }
  auto editor = context.GetEditorInternal();
  if (!editor) {
    LogCritical("[" + owner + "] editor is nullptr");
    return result::kExpired;
  }
  // Runs after the checks, so a missing part leaves the editing state alone; when the scene then
  // refuses, the reset has already happened.
  editor->ResetToPrimary();
  const bool done = present ? scene->AddShape(element) : scene->RemoveShape(element);
  // The scene has logged why it refused.
  return done ? result::kDone : result::kExpired;
}

}  // namespace velmora
