#pragma once

#include <memory>

#include "velmora/model/ICommand.h"

namespace velmora {

class ISceneElement;

// A shape was created or a picture inserted. Undo leaves the editing state first, so a shape
// that is selected is released before it leaves the scene.
class ShapeAddCommand : public ICommand {
 public:
  explicit ShapeAddCommand(const std::shared_ptr<ISceneElement>& element);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  std::shared_ptr<ISceneElement> element_;
};

}  // namespace velmora
