#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace velmora {

// Hands out 16-bit element ids: the current value, then one more, wrapping from 65535 to 0.
// Ids must stay unique among live elements of one hit kind, so once the counter has wrapped it
// skips every id still held by a live element (see Hold). Until it wraps, or after Reset, it
// simply counts: marker ids deliberately start again at 1 for every new selection.
//
// Usage in a factory: allocate the element's memory first (a failed allocation must not use an
// id), then Take an id, construct the element with it, and Hold the id for the element.
class ElementIdCounter {
 public:
  explicit ElementIdCounter(std::uint16_t first = 1);

  // The next id; false only when every one of the 65,536 ids is held by a live element.
  bool Take(std::uint16_t& id);
  // The id counts as in use for as long as owner lives.
  void Hold(std::uint16_t id, const std::weak_ptr<void>& owner);
  // Starts counting again at first; the held ids are remembered.
  void Reset(std::uint16_t first = 1);
  // The id the next Take would consider first.
  std::uint16_t Peek() const;
  bool IsHeld(std::uint16_t id) const;

 private:
  std::uint16_t next_;
  bool wrapped_ = false;
  std::unordered_map<std::uint16_t, std::weak_ptr<void>> holders_;
};

}  // namespace velmora
