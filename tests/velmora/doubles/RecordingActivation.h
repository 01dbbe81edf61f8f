#pragma once

#include <memory>

#include "velmora/doubles/RecordingOpenGL.h"
#include "velmora/render/gl/IActivation.h"
#include "velmora/IHostFramebuffer.h"

namespace velmora_test {

// An editor's GL side over the recording GL, as an activation hands it over: environment,
// manager, an events collector over a host that does nothing, and a front layer over a host
// framebuffer of a fixed name (one that keeps its content between frames when asked).
class RecordingActivation : public velmora::IActivation {
 public:
  static constexpr std::uint32_t kHostFramebuffer = 9000;

  explicit RecordingActivation(bool host_keeps_content = false);

  std::shared_ptr<velmora::IOpenGLEnvironment> GetEnvironment() const override;
  std::shared_ptr<velmora::IOpenGLManager> GetOpenGLManager() const override;
  std::shared_ptr<velmora::IFrontLayer> GetFrontLayer() const override;
  std::shared_ptr<velmora::IEventsCollector> GetEventsCollector() const override;
  std::shared_ptr<velmora::IOpenGL> GetOpenGL() const override;

  std::shared_ptr<RecordingOpenGL> gl;

 private:
  std::shared_ptr<velmora::IEventsCollector> events_collector_;
  std::shared_ptr<velmora::IOpenGLEnvironment> environment_;
  std::shared_ptr<velmora::IOpenGLManager> manager_;
  std::shared_ptr<velmora::IFrontLayer> front_layer_;
};

}  // namespace velmora_test
