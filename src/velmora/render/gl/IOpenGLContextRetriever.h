#pragma once

#include "velmora/ICheckable.h"

namespace velmora {

// Asks the host to make the editor's GL context current; GL objects use it before they delete
// their names outside a drawing call.
class IOpenGLContextRetriever : public ICheckable {
 public:
  // True when the context is current afterwards.
  virtual bool ActivateContext() = 0;
};

}  // namespace velmora
