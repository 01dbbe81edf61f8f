#pragma once

#include <memory>

#include "velmora/model/ICommand.h"

namespace velmora {

class IHasProperties;

// A change of one drawing property of a shape; subclasses say which property.
class PropertiesChangedCommandBase : public ICommand {
 public:
  explicit PropertiesChangedCommandBase(const std::shared_ptr<IHasProperties>& element);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 protected:
  virtual void ApplyOld(IHasProperties& element) = 0;
  virtual void ApplyNew(IHasProperties& element) = 0;

 private:
  std::shared_ptr<IHasProperties> element_;
};

}  // namespace velmora
