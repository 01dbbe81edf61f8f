#include "velmora/doubles/RecordingActivation.h"

#include "velmora/doubles/NullEventsHandler.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/render/gl/OpenGLEnvironment.h"
#include "velmora/render/gl/OpenGLManager.h"

namespace velmora_test {

namespace {

class FixedHostFramebuffer : public velmora::IHostFramebuffer {
 public:
  explicit FixedHostFramebuffer(bool keeps) : keeps_(keeps) {}
  std::uint32_t GetFramebuffer() const override { return RecordingActivation::kHostFramebuffer; }
  bool KeepsContent() const override { return keeps_; }

 private:
  bool keeps_;
};

}  // namespace

RecordingActivation::RecordingActivation(bool host_keeps_content)
    : gl(std::make_shared<RecordingOpenGL>()),
      events_collector_(
          std::make_shared<velmora::EventsCollector>(std::make_shared<NullEventsHandler>())),
      environment_(std::make_shared<velmora::OpenGLEnvironment>(gl)),
      manager_(std::make_shared<velmora::OpenGLManager>(environment_, events_collector_, gl)),
      front_layer_(
          manager_->CreateExternalFrontLayer(
              0, std::make_shared<FixedHostFramebuffer>(host_keeps_content))) {}

std::shared_ptr<velmora::IOpenGLEnvironment> RecordingActivation::GetEnvironment() const {
  return environment_;
}

std::shared_ptr<velmora::IOpenGLManager> RecordingActivation::GetOpenGLManager() const {
  return manager_;
}

std::shared_ptr<velmora::IFrontLayer> RecordingActivation::GetFrontLayer() const {
  return front_layer_;
}

std::shared_ptr<velmora::IEventsCollector> RecordingActivation::GetEventsCollector() const {
  return events_collector_;
}

std::shared_ptr<velmora::IOpenGL> RecordingActivation::GetOpenGL() const { return gl; }

}  // namespace velmora_test
