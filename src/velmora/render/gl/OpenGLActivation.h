#pragma once

#include <memory>

#include "velmora/IEventsHandler.h"
#include "velmora/render/gl/GLTypes.h"
#include "velmora/render/gl/IActivation.h"

namespace velmora {

class IHostFramebuffer;

// Makes the parts of one editor's GL side: its events collector, environment, manager and the
// front layer over the host's framebuffer. Without a GL interface (the host's GL could not be
// loaded) only the events collector is made; readiness checks then report the missing parts.
class OpenGLActivation : public IActivation {
 public:
  OpenGLActivation(GLuint renderbuffer, const std::shared_ptr<IHostFramebuffer>& framebuffer,
                   const std::shared_ptr<IEventsHandler>& events_handler,
                   const std::shared_ptr<IOpenGL>& gl);

  std::shared_ptr<IOpenGLEnvironment> GetEnvironment() const override;
  std::shared_ptr<IOpenGLManager> GetOpenGLManager() const override;
  std::shared_ptr<IFrontLayer> GetFrontLayer() const override;
  std::shared_ptr<IEventsCollector> GetEventsCollector() const override;
  std::shared_ptr<IOpenGL> GetOpenGL() const override;

 private:
  std::shared_ptr<IEventsCollector> events_collector_;
  std::shared_ptr<IOpenGLEnvironment> opengl_environment_;
  std::shared_ptr<IOpenGLManager> opengl_manager_;
  std::shared_ptr<IFrontLayer> front_layer_;
  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
