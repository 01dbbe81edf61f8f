#pragma once

#include <cstdint>
#include <memory>

#include "velmora/IEventsHandler.h"
#include "velmora/GLProcAddressLoader.h"
#include "velmora/render/gl/IActivation.h"
#include "velmora/IHostFramebuffer.h"

namespace velmora {

// Built by the host for each editor, with its GL context current: loads the engine's GL through
// the host's loader and makes activations that draw into the host's framebuffer (asked at each
// bind) and reach the host through its events handler. Activations outlive the factory.
class ActivationFactory {
 public:
  ActivationFactory(const GLProcAddressLoader& loader, std::uint32_t renderbuffer,
                    const std::shared_ptr<IHostFramebuffer>& framebuffer,
                    const std::shared_ptr<IEventsHandler>& events_handler);
  ~ActivationFactory();
  ActivationFactory(const ActivationFactory&) = delete;
  ActivationFactory& operator=(const ActivationFactory&) = delete;

  // A new, independent activation; empty when the factory could not be made. When the host's
  // GL could not be loaded the activation has no GL parts, and an editor made from it is not
  // ready.
  std::shared_ptr<IActivation> CreateActivation();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
