#include "velmora/render/gl/DrawTexturedRect.h"

#include <glad/gl.h>

#include "velmora/Matrix4.h"
#include "velmora/render/gl/OpenGLData.h"
#include "velmora/render/gl/TextureProgram.h"

namespace velmora {

void DrawTexturedRect(float width, float height, OpenGLData& data, const Size& target_size,
                      float s0, float t0, float s1, float t1) {
  if (!data.texture_program || !data.gl) return;
  TextureProgram& program = *data.texture_program;
  const float positions[16] = {0.0f,  height, 0.0f, 1.0f, 0.0f,  0.0f, 0.0f, 1.0f,
                               width, height, 0.0f, 1.0f, width, 0.0f, 0.0f, 1.0f};
  const float coordinates[8] = {s0, t1, s0, t0, s1, t1, s1, t0};
  program.Use();
  program.stage.SetMatrix4(Matrix4::MakeProjection(target_size));
  program.model.SetMatrix4(data.identity_matrix);
  program.position.SetPointer(16, positions);
  program.tex_coord.SetPointer(8, coordinates);
  data.gl->DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
}

}  // namespace velmora
