#pragma once

#include <memory>

namespace velmora {

class IRenderConsiderable;

// The scene renderer's side that the model meets: parts registered here make the renderer
// report a change (and a redraw) when they answer IsChanged; it resets them after drawing.
class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void AddRenderConsiderable(const std::shared_ptr<IRenderConsiderable>& part) = 0;
};

}  // namespace velmora
