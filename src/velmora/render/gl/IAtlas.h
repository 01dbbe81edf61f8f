#pragma once

#include <memory>
#include <vector>

#include "velmora/render/gl/IOpenGLObject.h"
#include "velmora/render/gl/ITexturePart.h"

namespace velmora {

// An image cut into texture tiles, row by row from its first row, left to right.
class IAtlas : public IOpenGLObject {
 public:
  virtual const std::vector<std::shared_ptr<ITexturePart>>& GetParts() const = 0;
};

}  // namespace velmora
