#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/ResultCode.h"
#include "velmora/Size.h"
#include "velmora/model/IMeasuresChangedObserverHelper.h"

namespace velmora {

class IConversions;
class IImageWriter;
class IRenderConsiderable;
class IStageMeasures;
class IVisualRenderersFactory;

// The one object through which an editor draws: it owns the layers, the shared GL data and the
// rendering scenarios. The editor's GL context must be current for every operation that draws,
// reads or changes GL objects. A measures change invalidates every layer's content.
class IRenderer : public ICheckable, public IMeasuresChangedObserverHelper {
 public:
  // The window now has this size in pixels: every layer follows.
  virtual void Resize(const Size& size) = 0;
  // Parts registered here make IsChanged answer true when they changed; Render resets them.
  virtual void AddRenderConsiderable(const std::shared_ptr<IRenderConsiderable>& part) = 0;
  virtual bool IsChanged() const = 0;
  virtual std::shared_ptr<IVisualRenderersFactory> CreateVisualRenderersFactory() = 0;
  // Draws a frame into the host's framebuffer; 48 without conversions.
  virtual ResultCode Render(const std::shared_ptr<IConversions>& conversions) = 0;
  // What the last Render changed in the host's framebuffer (window pixels from the bottom left;
  // an empty box when nothing); false when that is not known: the whole framebuffer counts.
  virtual bool GetLastFrameChange(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                  std::int32_t* height) const {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    return false;
  }
  // The hit key at a pixel of the window (from the bottom left); false, out-values untouched,
  // while hit rendering is off, the hit content is stale, or the point is outside the window.
  virtual bool ReadHit(std::uint32_t x, std::uint32_t y, int& kind, std::uint16_t& id,
                       std::uint8_t& sub_id) = 0;
  virtual void DisableHitRendering() = 0;
  virtual void EnableHitRendering() = 0;
  virtual bool IsHitRenderingEnabled() const = 0;
  virtual void ToggleFrameOutline() = 0;
  virtual void ToggleCombinedLayerView() = 0;
  // Replaces the anti-aliasing ramp with one of these two intensities.
  virtual void SetAntialiasingIntensities(float first, float second) = 0;
  // Gives up every GL object (the context is about to go); RecreateGLObjects makes them again
  // in the next context.
  virtual void DeleteGLObjects() = 0;
  virtual void RecreateGLObjects() = 0;
  // Renders the document at output size, with an optional drop shadow, tile by tile into the
  // writer: 0 saved, 2 saved without the shadow (image too small), 17 no writer, 32 the writer
  // refused to begin, 48 no stage measures or an empty image.
  virtual ResultCode SaveImage(IImageWriter* writer, bool with_shadow,
                               const std::shared_ptr<IStageMeasures>& stage_measures) = 0;
  virtual void UseNormalScenario() = 0;
  virtual void UseResizeScenario() = 0;
};

}  // namespace velmora
