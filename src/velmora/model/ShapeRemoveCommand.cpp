#include "velmora/model/ShapeRemoveCommand.h"

#include "velmora/Log.h"
#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IScene.h"

namespace velmora {

ShapeRemoveCommand::ShapeRemoveCommand(const std::shared_ptr<ISceneElement>& element)
    : element_(element) {}

ResultCode ShapeRemoveCommand::Undo(const CommandContext& context) {
  if (!element_) {
    LogCritical("[ShapeRemoveCommand] scene_element_ is nullptr");
    return result::kExpired;
  }
  auto scene = context.GetScene();
  if (!scene) {
    LogCritical("[ShapeRemoveCommand] scene is nullptr");
    return result::kExpired;
  }
  auto editor = context.GetEditorInternal();
  if (!editor) {
    LogCritical("[ShapeRemoveCommand] editor is nullptr");
    return result::kExpired;
  }
  editor->ResetToPrimary();
  scene->AddShape(element_);
  return result::kDone;
}

ResultCode ShapeRemoveCommand::Redo(const CommandContext& context) {
  if (!element_) {
    LogCritical("[ShapeRemoveCommand] scene_element_ is nullptr");
    return result::kExpired;
  }
  auto scene = context.GetScene();
  if (!scene) {
    LogCritical("[ShapeRemoveCommand] scene is nullptr");
    return result::kExpired;
  }
  auto editor = context.GetEditorInternal();
  if (!editor) {
    LogCritical("[ShapeRemoveCommand] editor is nullptr");
    return result::kExpired;
  }
  editor->ResetToPrimary();
  scene->RemoveShape(element_);
  return result::kDone;
}

}  // namespace velmora
