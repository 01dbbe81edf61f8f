#pragma once

#include "velmora/editing/IKeyboardInputBlock.h"

namespace velmora {

class KeyboardInputBlock : public IKeyboardInputBlock {
 public:
  explicit KeyboardInputBlock(const ModifierBindings& bindings);

  ResultCode SetModifiers(std::uint32_t modifiers) override;
  std::uint32_t GetModifiers() const override;
  const ModifierBindings& GetBindings() const override;

 private:
  std::uint32_t modifiers_ = 0;
  ModifierBindings bindings_;
};

}  // namespace velmora
