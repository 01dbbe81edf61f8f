#pragma once

namespace velmora {

// The blending state; the only code of the engine that turns GL_BLEND on or off. Every
// operation but Disable turns blending on and sets the factors its drawing step needs.
class IAlphaBlending {
 public:
  virtual ~IAlphaBlending() = default;
  virtual void EnableReplace() = 0;
  virtual void EnableTextureBlend() = 0;
  virtual void EnableDarkening() = 0;
  virtual void EnableVisualBlend() = 0;
  virtual void EnableAlphaBlend() = 0;
  virtual void EnableCompositionBlend() = 0;
  virtual void EnableTextShadowBlend() = 0;
  virtual void EnableTextOverShadowBlend() = 0;
  virtual void EnableHitTextBlend() = 0;
  virtual void Disable() = 0;
};

}  // namespace velmora
