#pragma once

#include <string>
#include <vector>

namespace velmora_test {

// While it lives, every cached union of bounds a stage answers is compared with a full walk
// over the same elements: it counts the answers and keeps a text of each one that differed.
class ScopedBoundsCheck {
 public:
  ScopedBoundsCheck();
  ~ScopedBoundsCheck();
  ScopedBoundsCheck(const ScopedBoundsCheck&) = delete;
  ScopedBoundsCheck& operator=(const ScopedBoundsCheck&) = delete;

  int answers = 0;
  std::vector<std::string> differences;
};

}  // namespace velmora_test
