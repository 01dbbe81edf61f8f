/*
 * Declares the command that takes one element out of the scene and can put it back.
 */
#pragma once

#include <memory>

#include "velmora/model/ICommand.h"

namespace velmora {

class ISceneElement;

// The selected shape was deleted.
class ShapeRemoveCommand : public ICommand {
 public:
  explicit ShapeRemoveCommand(const std::shared_ptr<ISceneElement>& element);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  // Shared ownership keeps the removed element alive for as long as the command exists.
  std::shared_ptr<ISceneElement> element_;
};

}  // namespace velmora
