/*
 * Draws an image that is split into textured parts into one target rectangle, turned by quarter
 * turns. Both entry points check their inputs, activate a program and set its uniforms, then pass
 * its attributes to BuildTileQuads, which issues one draw call per part. The program must be in
 * use before that step.
 */
#include "velmora/render/renderers/AtlasRenderer.h"

#include <glad/gl.h>

#include "velmora/Log.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/gl/IAtlas.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/SingleColorProgram.h"
#include "velmora/render/gl/TextureProgram.h"

namespace velmora {

namespace {

bool HasDataAndAtlas(OpenGLData* data, IAtlas* atlas) {
  if (data == nullptr) {
    LogCritical("[AtlasRenderer] data is nulltpr");
    return false;
  }
  if (atlas == nullptr) {
    LogCritical("[AtlasRenderer] atlas is nullptr");
    return false;
  }
  return true;
}

}  // namespace

void AtlasRenderer::RenderAtlas(const Rect& target, OpenGLData* data, IAtlas* atlas,
                                const Rotation& rotation, const IConversions& conversions) {
  if (!HasDataAndAtlas(data, atlas) || !data->texture_program) return;
  TextureProgram& program = *data->texture_program;
  program.Use();
  program.stage.SetMatrix4(conversions.GetViewMatrix());
  // The quads are computed at their final place, so the model matrix has nothing to move.
  program.model.SetMatrix4(data->identity_matrix);
  BuildTileQuads(target, *data, rotation, *atlas, program.position, program.tex_coord);
}

void AtlasRenderer::RenderAtlasWithProgram(const Rect& target, OpenGLData* data, IAtlas* atlas,
                                           SingleColorProgram* program, const Rotation& rotation,
                                           const std::array<float, 4>& color,
                                           const IConversions& conversions) {
  if (!HasDataAndAtlas(data, atlas)) return;
  if (program == nullptr) {
    LogCritical("[AtlasRenderer] program is nullptr");
    return;
  }
  program->Use();
  program->stage.SetMatrix4(conversions.GetViewMatrix());
  program->model.SetMatrix4(data->identity_matrix);
  // Hands over a pointer to the array's four floats, in the order the shader's vec4 takes them.
  program->color.SetVector4(color.data());
  BuildTileQuads(target, *data, rotation, *atlas, program->position, program->tex_coord);
}

// Places each part by its fractions of the image; target is the box of the image after rotation.
void AtlasRenderer::BuildTileQuads(const Rect& target, OpenGLData& data, const Rotation& rotation,
                                   IAtlas& atlas, ProgramAttribute& position,
                                   ProgramAttribute& tex_coord) {
  const float x0 = target.min.x;
  const float y0 = target.min.y;
  const float x1 = target.max.x;
  const float y1 = target.max.y;
  const float w = x1 - x0;
  const float h = y1 - y0;
  // Texture row 0 is the image's top row, so (0, 0) goes to the tile's top left corner as
  // the image is shown.
  static constexpr float kTexCoords[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  for (const auto& part : atlas.GetParts()) {
    if (!part) continue;
    part->BindTexture();
    const TextureRect r = part->GetTextureRect();
    const float l = r.left;
    const float t = r.top;
    const float rr = r.right;
    const float b = r.bottom;
    Point v[4];
    // In a target from 0 to 100 on both axes, the image's top left corner goes to (0, 100)
    // unrotated, then to (0, 0), (100, 0) and (100, 100) for 90, 180 and 270 degrees. At 90 and
    // 270 the image's columns run along the target's height, so left and right scale with h. Other
    // angles are drawn unrotated.
    switch (rotation.GetDegrees()) {
      case 90:
        v[0] = {x0 + b * w, y0 + l * h};
        v[1] = {x0 + t * w, y0 + l * h};
        v[2] = {x0 + b * w, y0 + rr * h};
        v[3] = {x0 + t * w, y0 + rr * h};
        break;
      case 180:
        v[0] = {x1 - l * w, y0 + b * h};
        v[1] = {x1 - l * w, y0 + t * h};
        v[2] = {x1 - rr * w, y0 + b * h};
        v[3] = {x1 - rr * w, y0 + t * h};
        break;
      case 270:
        v[0] = {x1 - b * w, y1 - l * h};
        v[1] = {x1 - t * w, y1 - l * h};
        v[2] = {x1 - b * w, y1 - rr * h};
        v[3] = {x1 - t * w, y1 - rr * h};
        break;
      default:
        v[0] = {x0 + l * w, y1 - b * h};
        v[1] = {x0 + l * w, y1 - t * h};
        v[2] = {x0 + rr * w, y1 - b * h};
        v[3] = {x0 + rr * w, y1 - t * h};
        break;
    }
    // Lives for one pass of the loop, so the draw call has to come before the pass ends. The
    // corners follow the order of kTexCoords.
    const float quad[16] = {v[0].x, v[0].y, 0.0f, 1.0f, v[1].x, v[1].y, 0.0f, 1.0f,
                            v[2].x, v[2].y, 0.0f, 1.0f, v[3].x, v[3].y, 0.0f, 1.0f};
    position.SetPointer(16, quad);
    tex_coord.SetPointer(8, kTexCoords);
    data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  // Once is enough, since each part only replaces the pointers.
  position.Disable();
  tex_coord.Disable();
}

}  // namespace velmora
