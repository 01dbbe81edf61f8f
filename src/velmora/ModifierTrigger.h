#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velmora {

// A named modifier decision ("square while this is held"): a list of modifier combinations,
// any one of which fires the trigger. A combination 0 is never kept, so an empty trigger
// never matches, not even when no modifier is held.
class ModifierTrigger {
 public:
  ModifierTrigger() = default;
  ModifierTrigger(std::uint32_t combination);  // NOLINT: a single combination reads naturally
  ModifierTrigger(std::initializer_list<std::uint32_t> combinations);
  explicit ModifierTrigger(const std::vector<std::uint32_t>& combinations);

  ModifierTrigger& operator=(std::uint32_t combination);

  // True when every bit of at least one combination is held; extra held bits do not matter.
  bool Matches(std::uint32_t held) const;
  const std::vector<std::uint32_t>& GetCombinations() const { return combinations_; }

  bool operator==(const ModifierTrigger&) const = default;

 private:
  void DropZeroCombinations();

  std::vector<std::uint32_t> combinations_;
};

}  // namespace velmora
