#pragma once

#include <cstdint>

#include "velmora/ModifierBindings.h"
#include "velmora/ResultCode.h"

namespace velmora {

// The modifiers the host last reported, next to the editor's modifier bindings. Shapes and
// states never test a key directly: they ask a binding's trigger with GetModifiers().
class IKeyboardInputBlock {
 public:
  virtual ~IKeyboardInputBlock() = default;
  // 17 for the invalid mask 0xffff (nothing changes); otherwise stores it and answers 0.
  virtual ResultCode SetModifiers(std::uint32_t modifiers) = 0;
  virtual std::uint32_t GetModifiers() const = 0;
  virtual const ModifierBindings& GetBindings() const = 0;
};

}  // namespace velmora
