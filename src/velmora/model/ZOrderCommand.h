#pragma once

#include <cstdint>
#include <memory>

#include "velmora/model/ICommand.h"

namespace velmora {

class IZOrdered;

// Raising a shape that raises on selection.
class ZOrderCommand : public ICommand {
 public:
  ZOrderCommand(const std::shared_ptr<IZOrdered>& element, std::uint32_t old_z_order,
                std::uint32_t new_z_order);

  // Leave the editing state, then restore the old position. 32 without an element.
  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  ResultCode Apply(const CommandContext& context, std::uint32_t z_order, const char* log_prefix);

  std::shared_ptr<IZOrdered> element_;
  std::uint32_t old_z_order_;
  std::uint32_t new_z_order_;
};

}  // namespace velmora
