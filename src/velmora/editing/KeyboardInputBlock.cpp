#include "velmora/editing/KeyboardInputBlock.h"

#include "velmora/ModifierMask.h"

namespace velmora {

KeyboardInputBlock::KeyboardInputBlock(const ModifierBindings& bindings) : bindings_(bindings) {}

ResultCode KeyboardInputBlock::SetModifiers(std::uint32_t modifiers) {
  if (modifiers == modifier::kInvalid) return result::kBadArgument;
  modifiers_ = modifiers;
  return result::kDone;
}

std::uint32_t KeyboardInputBlock::GetModifiers() const { return modifiers_; }

const ModifierBindings& KeyboardInputBlock::GetBindings() const { return bindings_; }

}  // namespace velmora
