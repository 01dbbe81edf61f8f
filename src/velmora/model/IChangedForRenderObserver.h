#pragma once

namespace velmora {

// Told when an element needs a redraw (a drag is under way).
class IChangedForRenderObserver {
 public:
  virtual ~IChangedForRenderObserver() = default;
  virtual void OnChangedForRender() = 0;
};

}  // namespace velmora
