#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/IImage.h"
#include "velmora/render/gl/IAtlas.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"

namespace velmora {

// An image of any size as texture tiles of at most tile_limit x tile_limit pixels, cut row by
// row from the image's first row, left to right; the last tiles of a row or column are
// narrower. The image is read during construction only.
class Atlas : public IAtlas {
 public:
  Atlas(const IImage& image, std::uint32_t tile_limit,
        const std::shared_ptr<IOpenGLContextRetriever>& retriever,
        const std::shared_ptr<IOpenGL>& gl);

  void Delete() override;
  void Recreate() override;
  const std::vector<std::shared_ptr<ITexturePart>>& GetParts() const override;
  // False when the image was refused or a tile could not be made: the picture would show
  // nothing, or holes.
  bool IsComplete() const;

 private:
  std::vector<std::shared_ptr<ITexturePart>> parts_;
  bool complete_ = false;
};

}  // namespace velmora
