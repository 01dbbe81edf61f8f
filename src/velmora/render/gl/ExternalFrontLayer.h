#pragma once

#include <cstdint>
#include <memory>

#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/IHostFramebuffer.h"
#include "velmora/render/gl/IOpenGL.h"

namespace velmora {

// The host's framebuffer. It owns no GL object; it asks the host for the framebuffer at every
// bind, since the host's may change (a widget's changes on resize). The host resizes it. Its
// content counts as the last frame's only while the host keeps it and the framebuffer is the one
// that frame was drawn into.
class ExternalFrontLayer : public IFrontLayer {
 public:
  ExternalFrontLayer(GLuint renderbuffer, const std::shared_ptr<IHostFramebuffer>& framebuffer,
                     const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;
  bool Bind() override;
  void Resize(const Size& size) override;
  bool IsValid() const override;
  void Invalidate() override;
  void Validate() override;
  bool IsReady() const override;

 private:
  GLuint renderbuffer_;
  std::shared_ptr<IHostFramebuffer> framebuffer_;
  bool valid_ = false;
  // The host's framebuffer the last frame was drawn into.
  std::uint32_t validated_framebuffer_ = 0;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
