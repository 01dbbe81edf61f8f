#pragma once

#include <memory>

namespace velmora {

class IEventsCollector;
class IFrontLayer;
class IOpenGL;
class IOpenGLEnvironment;
class IOpenGLManager;

// The GL side of one editor as the host hands it over; the editor factory passes its parts on
// to the renderer and the states.
class IActivation {
 public:
  virtual ~IActivation() = default;
  virtual std::shared_ptr<IOpenGLEnvironment> GetEnvironment() const = 0;
  virtual std::shared_ptr<IOpenGLManager> GetOpenGLManager() const = 0;
  virtual std::shared_ptr<IFrontLayer> GetFrontLayer() const = 0;
  virtual std::shared_ptr<IEventsCollector> GetEventsCollector() const = 0;
  virtual std::shared_ptr<IOpenGL> GetOpenGL() const = 0;
};

}  // namespace velmora
