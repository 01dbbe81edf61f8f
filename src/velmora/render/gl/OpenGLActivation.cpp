/*
 * Builds the GL objects of one editor in dependency order and then only hands them out. The
 * environment and the events collector go into the manager, and the manager makes the front layer.
 * No allocation failure is reported here, so a getter may return an empty pointer.
 */
#include "velmora/render/gl/OpenGLActivation.h"

#include <new>

#include "velmora/editing/EventsCollector.h"
#include "velmora/render/gl/IFrontLayer.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/OpenGLManager.h"

namespace velmora {

OpenGLActivation::OpenGLActivation(GLuint renderbuffer,
                                   const std::shared_ptr<IHostFramebuffer>& framebuffer,
                                   const std::shared_ptr<IEventsHandler>& events_handler,
                                   const std::shared_ptr<IOpenGL>& gl)
    : events_collector_(new (std::nothrow) EventsCollector(events_handler)), gl_(gl) {
  // Everything below needs the GL interface, so the environment, manager and front layer stay
  // empty without it.
  if (!gl_) return;
  opengl_environment_.reset(new (std::nothrow) OpenGLEnvironment(gl_));
  opengl_manager_.reset(new (std::nothrow)
                            OpenGLManager(opengl_environment_, events_collector_, gl_));
  // Going through the manager also registers the layer, so DeleteAll and RecreateAll reach it.
  if (opengl_manager_) {
    front_layer_ = opengl_manager_->CreateExternalFrontLayer(renderbuffer, framebuffer);
  }
}

std::shared_ptr<IOpenGLEnvironment> OpenGLActivation::GetEnvironment() const {
  return opengl_environment_;
}

std::shared_ptr<IOpenGLManager> OpenGLActivation::GetOpenGLManager() const {
  return opengl_manager_;
}

std::shared_ptr<IFrontLayer> OpenGLActivation::GetFrontLayer() const { return front_layer_; }

std::shared_ptr<IEventsCollector> OpenGLActivation::GetEventsCollector() const {
  return events_collector_;
}

std::shared_ptr<IOpenGL> OpenGLActivation::GetOpenGL() const { return gl_; }

}  // namespace velmora
