#pragma once

#include <memory>

#include "velmora/editing/IEventsCollector.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"

namespace velmora {

// Reaches the host through the editor's events collector.
class OpenGLContextRetriever : public IOpenGLContextRetriever {
 public:
  explicit OpenGLContextRetriever(const std::shared_ptr<IEventsCollector>& events_collector);

  bool IsReady() const override;
  // Callers test IsReady first.
  bool ActivateContext() override;

 private:
  std::shared_ptr<IEventsCollector> events_collector_;
};

}  // namespace velmora
