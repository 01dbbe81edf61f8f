#include "velmora/render/gl/ExternalFrontLayer.h"

#include <glad/gl.h>

namespace velmora {

ExternalFrontLayer::ExternalFrontLayer(GLuint renderbuffer,
                                       const std::shared_ptr<IHostFramebuffer>& framebuffer,
                                       const std::shared_ptr<IOpenGL>& gl)
    : renderbuffer_(renderbuffer), framebuffer_(framebuffer), gl_(gl) {}

void ExternalFrontLayer::Delete() {}

void ExternalFrontLayer::Recreate() {}

bool ExternalFrontLayer::Bind() {
  gl_->BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_ ? framebuffer_->GetFramebuffer() : 0);
  return true;
}

void ExternalFrontLayer::Resize(const Size&) { Invalidate(); }

bool ExternalFrontLayer::IsValid() const {
  return valid_ && framebuffer_ && framebuffer_->KeepsContent() &&
         framebuffer_->GetFramebuffer() == validated_framebuffer_;
}

void ExternalFrontLayer::Invalidate() { valid_ = false; }

void ExternalFrontLayer::Validate() {
  valid_ = true;
  validated_framebuffer_ = framebuffer_ ? framebuffer_->GetFramebuffer() : 0;
}

bool ExternalFrontLayer::IsReady() const { return true; }

}  // namespace velmora
