#include "velmora/render/gl/ActivationFactory.h"

#include <new>

#include "velmora/render/gl/OpenGLActivation.h"
#include "velmora/render/gl/StandardOpenGL.h"

namespace velmora {

struct ActivationFactory::Impl {
  std::uint32_t renderbuffer_;
  std::shared_ptr<IHostFramebuffer> framebuffer_;
  std::shared_ptr<IEventsHandler> events_handler_;
  std::shared_ptr<IOpenGL> opengl_;
};

ActivationFactory::ActivationFactory(const GLProcAddressLoader& loader, std::uint32_t renderbuffer,
                                     const std::shared_ptr<IHostFramebuffer>& framebuffer,
                                     const std::shared_ptr<IEventsHandler>& events_handler)
    : impl_(new (std::nothrow) Impl{renderbuffer, framebuffer, events_handler, nullptr}) {
  if (impl_) impl_->opengl_ = StandardOpenGL::Create(loader);
}

ActivationFactory::~ActivationFactory() = default;

std::shared_ptr<IActivation> ActivationFactory::CreateActivation() {
  if (!impl_) return {};
  std::shared_ptr<IActivation> activation(new (std::nothrow) OpenGLActivation(
      impl_->renderbuffer_, impl_->framebuffer_, impl_->events_handler_, impl_->opengl_));
  if (!activation.get()) return {};
  return activation;
}

}  // namespace velmora
