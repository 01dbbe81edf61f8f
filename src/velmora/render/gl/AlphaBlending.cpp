#include "velmora/render/gl/AlphaBlending.h"

#include <glad/gl.h>

namespace velmora {

AlphaBlending::AlphaBlending(const std::shared_ptr<IOpenGL>& gl) : gl_(gl) {}

void AlphaBlending::EnableReplace() {
  TurnOn();
  gl_->BlendFunc(GL_ONE, GL_ZERO);
}

void AlphaBlending::EnableTextureBlend() {
  Separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void AlphaBlending::EnableDarkening() {
  Separate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_CONSTANT_ALPHA, GL_CONSTANT_ALPHA);
}

void AlphaBlending::EnableVisualBlend() {
  Separate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void AlphaBlending::EnableAlphaBlend() {
  Separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void AlphaBlending::EnableCompositionBlend() {
  Separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void AlphaBlending::EnableTextShadowBlend() {
  Separate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void AlphaBlending::EnableTextOverShadowBlend() {
  Separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void AlphaBlending::EnableHitTextBlend() {
  Separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

void AlphaBlending::Disable() {
  if (!enabled_) return;
  gl_->Disable(GL_BLEND);
  enabled_ = false;
}

void AlphaBlending::TurnOn() {
  if (enabled_) return;
  gl_->Enable(GL_BLEND);
  enabled_ = true;
}

void AlphaBlending::Separate(GLenum source_rgb, GLenum destination_rgb, GLenum source_alpha,
                             GLenum destination_alpha) {
  TurnOn();
  gl_->BlendColor(1.0f, 1.0f, 1.0f, 1.0f);
  gl_->BlendFuncSeparate(source_rgb, destination_rgb, source_alpha, destination_alpha);
}

}  // namespace velmora
