#include "velmora/model/ShapeAddCommand.h"

#include "velmora/Log.h"
#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IScene.h"

namespace velmora {

ShapeAddCommand::ShapeAddCommand(const std::shared_ptr<ISceneElement>& element)
    : element_(element) {}

ResultCode ShapeAddCommand::Undo(const CommandContext& context) {
  if (!element_) {
    LogCritical("[ShapeAddCommand] scene_element_ is nullptr");
    return result::kExpired;
  }
  auto scene = context.GetScene();
  if (!scene) {
    LogCritical("[ShapeAddCommand] scene is nullptr");
    return result::kExpired;
  }
  auto editor = context.GetEditorInternal();
  if (!editor) {
    LogCritical("[ShapeAddCommand] editor is nullptr");
    return result::kExpired;
  }
  editor->ResetToPrimary();
  scene->RemoveShape(element_);
  return result::kDone;
}

ResultCode ShapeAddCommand::Redo(const CommandContext& context) {
  if (!element_) {
    LogCritical("[ShapeAddCommand] scene_element_ is nullptr");
    return result::kExpired;
  }
  auto scene = context.GetScene();
  if (!scene) {
    LogCritical("[ShapeAddCommand] scene is nullptr");
    return result::kExpired;
  }
  auto editor = context.GetEditorInternal();
  if (!editor) {
    LogCritical("[ShapeAddCommand] editor is nullptr");
    return result::kExpired;
  }
  editor->ResetToPrimary();
  scene->AddShape(element_);
  return result::kDone;
}

}  // namespace velmora
