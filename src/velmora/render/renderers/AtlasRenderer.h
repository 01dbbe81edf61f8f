#pragma once

#include <array>
#include <memory>

#include "velmora/Rect.h"
#include "velmora/Rotation.h"

namespace velmora {

class IAtlas;
class IConversions;
class ProgramAttribute;
class SingleColorProgram;
struct OpenGLData;

// Draws an image cut into texture tiles into a rectangle of view pixels, turned by a quarter
// turn: each tile is one quad placed by its share of the image.
class AtlasRenderer {
 protected:
  // With the texture program: the image's own pixels.
  static void RenderAtlas(const Rect& target, OpenGLData* data, IAtlas* atlas,
                          const Rotation& rotation, const IConversions& conversions);
  // With a program of the single-colour texture family: the tiles' area in one colour.
  static void RenderAtlasWithProgram(const Rect& target, OpenGLData* data, IAtlas* atlas,
                                     SingleColorProgram* program, const Rotation& rotation,
                                     const std::array<float, 4>& color,
                                     const IConversions& conversions);
  static void BuildTileQuads(const Rect& target, OpenGLData& data, const Rotation& rotation,
                             IAtlas& atlas, ProgramAttribute& position,
                             ProgramAttribute& tex_coord);
};

}  // namespace velmora
