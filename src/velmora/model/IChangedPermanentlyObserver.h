#pragma once

namespace velmora {

// Told when an element's geometry or properties have settled (end of a drag, property change,
// undo).
class IChangedPermanentlyObserver {
 public:
  virtual ~IChangedPermanentlyObserver() = default;
  virtual void OnChangedPermanently() = 0;
};

}  // namespace velmora
