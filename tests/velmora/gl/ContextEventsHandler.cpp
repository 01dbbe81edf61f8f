#include "velmora/gl/ContextEventsHandler.h"

namespace velmora_test {

bool ContextEventsHandler::ActivateGLContext() {
  ++activations;
  return context_ != nullptr && context_->MakeCurrent();
}

}  // namespace velmora_test
