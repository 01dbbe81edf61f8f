#pragma once

#include <memory>

#include "velmora/render/gl/IAlphaBlending.h"
#include "velmora/render/gl/IOpenGL.h"

namespace velmora {

// Remembers whether GL_BLEND is on, so that it is switched only when that changes. The
// separate-factor modes set the blend colour to opaque white, making GL_CONSTANT_ALPHA 1.
class AlphaBlending : public IAlphaBlending {
 public:
  explicit AlphaBlending(const std::shared_ptr<IOpenGL>& gl);

  void EnableReplace() override;
  void EnableTextureBlend() override;
  void EnableDarkening() override;
  void EnableVisualBlend() override;
  void EnableAlphaBlend() override;
  void EnableCompositionBlend() override;
  void EnableTextShadowBlend() override;
  void EnableTextOverShadowBlend() override;
  void EnableHitTextBlend() override;
  void Disable() override;

 private:
  void TurnOn();
  void Separate(GLenum source_rgb, GLenum destination_rgb, GLenum source_alpha,
                GLenum destination_alpha);

  bool enabled_ = false;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
