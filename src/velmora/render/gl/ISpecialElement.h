#pragma once

#include "velmora/Size.h"
#include "velmora/render/gl/ITexture.h"

namespace velmora {

// A texture of fixed size made from data of the engine (anti-aliasing ramp, marker discs,
// shadow strips) or from a text layout.
class ISpecialElement : public ITexture {
 public:
  virtual Size GetSize() const = 0;
};

}  // namespace velmora
