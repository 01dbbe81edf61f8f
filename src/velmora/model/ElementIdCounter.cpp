/*
 * Counts ids upwards and, after passing 65535, checks each candidate against weak references to
 * its last registered owner.
 */
#include "velmora/model/ElementIdCounter.h"

namespace velmora {

ElementIdCounter::ElementIdCounter(std::uint16_t first) : next_(first) {}

bool ElementIdCounter::Take(std::uint16_t& id) {
  // The 32-bit counter lets the loop end after 65,536 tries; a 16-bit one could never exceed
  // 0xffff.
  for (std::uint32_t tries = 0; tries <= 0xffffu; ++tries) {
    const std::uint16_t candidate = next_;
    next_ = static_cast<std::uint16_t>(next_ + 1);
    // Set before the test, so 65535 itself is already checked.
    if (candidate == 0xffff) wrapped_ = true;
    if (!wrapped_ || !IsHeld(candidate)) {
      id = candidate;
      return true;
    }
  }
  return false;
}

void ElementIdCounter::Hold(std::uint16_t id, const std::weak_ptr<void>& owner) {
  holders_[id] = owner;
}

void ElementIdCounter::Reset(std::uint16_t first) {
  next_ = first;
  wrapped_ = false;
}

std::uint16_t ElementIdCounter::Peek() const { return next_; }

bool ElementIdCounter::IsHeld(std::uint16_t id) const {
  // Expired entries stay in the map but count as free.
  auto found = holders_.find(id);
  return found != holders_.end() && !found->second.expired();
}

}  // namespace velmora
