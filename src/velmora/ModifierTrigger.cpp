#include "velmora/ModifierTrigger.h"

#include <algorithm>

namespace velmora {

ModifierTrigger::ModifierTrigger(std::uint32_t combination) {
  if (combination != 0) combinations_.push_back(combination);
}

ModifierTrigger::ModifierTrigger(std::initializer_list<std::uint32_t> combinations)
    : combinations_(combinations) {
  DropZeroCombinations();
}

ModifierTrigger::ModifierTrigger(const std::vector<std::uint32_t>& combinations)
    : combinations_(combinations) {
  DropZeroCombinations();
}

ModifierTrigger& ModifierTrigger::operator=(std::uint32_t combination) {
  combinations_.clear();
  if (combination != 0) combinations_.push_back(combination);
  return *this;
}

bool ModifierTrigger::Matches(std::uint32_t held) const {
  return std::any_of(combinations_.begin(), combinations_.end(),
                     [held](std::uint32_t c) { return (held & c) == c; });
}

void ModifierTrigger::DropZeroCombinations() {
  combinations_.erase(std::remove(combinations_.begin(), combinations_.end(), 0u),
                      combinations_.end());
}

}  // namespace velmora
