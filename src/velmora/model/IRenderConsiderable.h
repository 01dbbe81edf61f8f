#pragma once

namespace velmora {

// A part whose change requires a redraw; the renderer asks every such part before it draws a
// frame and resets them all after.
class IRenderConsiderable {
 public:
  virtual ~IRenderConsiderable() = default;
  virtual bool IsChanged() const = 0;
  virtual void ResetChanged() = 0;
};

}  // namespace velmora
