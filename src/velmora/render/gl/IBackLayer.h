#pragma once

#include "velmora/ICheckable.h"
#include "velmora/render/gl/IBuffer.h"
#include "velmora/render/gl/ITexture.h"

namespace velmora {

// The cached picture of the document. Valid while the cache is up to date.
class IBackLayer : public IBuffer, public ITexture, public ICheckable {
 public:
  virtual bool IsValid() const = 0;
  virtual void Invalidate() = 0;
  virtual void Validate() = 0;
};

}  // namespace velmora
