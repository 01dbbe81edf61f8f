#pragma once

#include <memory>

namespace velmora {

class IConversions;
class IStageIterator;

// How the renderer draws an element: for each element bottom to top, copy the picture drawn so
// far when NeedsBackground; draw the children of a composite the same way; otherwise a shadow
// pass when GetShadowKind is not 0, then Render, composed with GetOpacityOverride's opacity
// (1.0 when it answers false). Hit drawing calls RenderForHit.
class IRenderable {
 public:
  virtual ~IRenderable() = default;
  virtual void Render(const IConversions& conversions) = 0;
  // Draws the hit area with the element's hit kind, id and sub-id; unhittable elements do nothing.
  virtual void RenderForHit(const IConversions& conversions) = 0;
  // True when the element is computed from what is already drawn beneath it (the blur).
  virtual bool NeedsBackground() const = 0;
  // 0 no shadow, 1 shape shadow, 2 text shadow.
  virtual int GetShadowKind() const = 0;
  // True with an opacity of the element's own (0.4 for a highlighter stroke).
  virtual bool GetOpacityOverride(float& opacity) const = 0;
  // True for an element drawn as its children (the bubble).
  virtual bool IsComposite() const = 0;
  // The children of a composite; empty for every other element.
  virtual std::shared_ptr<IStageIterator> CreateChildIterator() = 0;
};

}  // namespace velmora
