#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "velmora/Color.h"
#include "velmora/doubles/VertexCheckingOpenGL.h"
#include "velmora/gl/GlTest.h"
#include "velmora/gl/Pixels.h"
#include "velmora/model/Conversions.h"
#include "velmora/render/gl/IDuplicationLayer.h"
#include "velmora/render/gl/IHitLayer.h"
#include "velmora/render/gl/IRenderingLayer.h"
#include "velmora/render/gl/OpenGLData.h"

namespace velmora_test {

// Prints a pixel in failure messages.
std::string Describe(const Rgba& pixel);

// What a hit pixel decodes to.
struct DecodedHit {
  int kind = -1;
  std::uint16_t id = 0;
  std::uint8_t sub_id = 0;
  bool operator==(const DecodedHit&) const = default;
};

// The base of the renderers' tests: shared GL data over a GL that checks every vertex and
// uniform for values that are not finite (a test fails when one reached GL), a target of
// window pixels standing for the window, and the two passes as the scene draws them: an
// element drawn alone into a transparent layer and composed onto the target, and the hit pass
// into the hit layer.
class RendererGlTest : public GlTest {
 protected:
  static constexpr velmora::Size kWindow{240, 180};
  static constexpr Rgba kWhite{255, 255, 255, 255};

  void SetUp() override;
  void TearDown() override;

  // The snapshot the tests draw with: an image frame away from the origin at (40, 30), each
  // stage unit scale output pixels, the zoom and the scroll offsets (6, 4) to window pixels.
  static velmora::ConversionsValues Values(float zoom = 2.0f, float scale = 1.5f,
                                           float backing_scale = 1.0f,
                                           const velmora::Size& window = kWindow);
  static velmora::Conversions MakeConversions(float zoom = 2.0f, float scale = 1.5f,
                                              float backing_scale = 1.0f);
  // Where a stage point shows in window pixels, worked out from the values alone:
  // ((p - frame minimum) x scale) x zoom + offset.
  static velmora::Point ToWindow(const velmora::ConversionsValues& values,
                                 const velmora::Point& stage);
  // The same for a point already in output pixels: x zoom + offset.
  static velmora::Point OutputToWindow(const velmora::ConversionsValues& values,
                                       const velmora::Point& output);

  void ClearTarget(const velmora::Color& color);
  // Draws as the scene draws an element: alone into the cleared layer, then composed with the
  // element's opacity.
  void DrawElement(const std::function<void()>& draw, float opacity = 1.0f);
  // Draws directly into the target, blending as the caller leaves it.
  void DrawOnTarget(const std::function<void()>& draw);
  Pixels ReadTarget();
  // The copy pass: the target's picture so far into the duplication layer, whose size goes to
  // the GL data; the layer's texture is left bound for an element that reads it.
  void CopyTargetIntoDuplication();
  // The hit pass: the hit layer cleared to opaque black ("nothing"), then the drawing.
  Pixels DrawHit(const std::function<void()>& draw);
  DecodedHit Decode(const Pixels& hit_pixels, int x, int y) const;

  // The colour as 8-bit RGBA, and whether a pixel lies within tolerance of it on every channel.
  static Rgba ToRgba(const velmora::Color& color);
  static bool Near(const Rgba& pixel, const Rgba& expected, int tolerance = 3);

  // The window's size: kWindow unless a derived fixture's constructor sets another.
  velmora::Size window = kWindow;
  std::shared_ptr<VertexCheckingOpenGL> checked;
  std::shared_ptr<velmora::OpenGLManager> manager;
  std::shared_ptr<velmora::OpenGLData> data;
  std::shared_ptr<HostFramebuffer> target;
  std::shared_ptr<velmora::IRenderingLayer> layer;
  std::shared_ptr<velmora::IHitLayer> hit_layer;
  // The same object as the hit layer, as the scene shares them.
  std::shared_ptr<velmora::IDuplicationLayer> duplication;
};

}  // namespace velmora_test
