#pragma once

#include "velmora/ICheckable.h"
#include "velmora/render/gl/IBuffer.h"

namespace velmora {

// The host's own framebuffer, which the user sees. Valid while its content is up to date.
class IFrontLayer : public IBuffer, public ICheckable {
 public:
  virtual bool IsValid() const = 0;
  virtual void Invalidate() = 0;
  virtual void Validate() = 0;
};

}  // namespace velmora
