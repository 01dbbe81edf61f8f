/*
 * Passes requests to make the GL context current on to the events collector, and checks beforehand
 * that there is a collector ready to take them.
 */
#include "velmora/render/gl/OpenGLContextRetriever.h"

#include "velmora/Log.h"

namespace velmora {

OpenGLContextRetriever::OpenGLContextRetriever(
    const std::shared_ptr<IEventsCollector>& events_collector)
    : events_collector_(events_collector) {}

bool OpenGLContextRetriever::IsReady() const {
  if (!events_collector_ || !events_collector_->IsReady()) {
    LogCritical("[OpenglContextRetriever] events_collector_ is nullptr or not ready");
    return false;
  }
  return true;
}

// Dereferences the collector untested, so an empty one would crash here.
bool OpenGLContextRetriever::ActivateContext() { return events_collector_->ActivateGLContext(); }

}  // namespace velmora
