#include "velmora/gl/TextureProbe.h"

#include <glad/gl.h>

#include "velmora/render/gl/TextureProgram.h"

namespace velmora_test {

TextureProbe::TextureProbe(velmora::OpenGLData& data, HostFramebuffer& host)
    : data_(data), host_(host) {}

Rgba TextureProbe::Sample(float s, float t) {
  velmora::IOpenGL& gl = *data_.gl;
  gl.BindFramebuffer(GL_FRAMEBUFFER, host_.GetFramebuffer());
  gl.Viewport(0, 0, 1, 1);
  gl.Disable(GL_BLEND);
  gl.ClearColor(0, 0, 0, 0);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  velmora::TextureProgram& program = *data_.texture_program;
  const float quad[16] = {-1, 1, 0, 1, -1, -1, 0, 1, 1, 1, 0, 1, 1, -1, 0, 1};
  const float coordinates[8] = {s, t, s, t, s, t, s, t};
  program.Use();
  program.stage.SetMatrix4(velmora::Matrix4::Identity());
  program.model.SetMatrix4(velmora::Matrix4::Identity());
  program.position.SetPointer(16, quad);
  program.tex_coord.SetPointer(8, coordinates);
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  program.position.Disable();
  program.tex_coord.Disable();
  return ReadBoundPixel(gl, 0, 0);
}

Rgba TextureProbe::Texel(int x, int y, int width, int height) {
  return Sample((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
}

}  // namespace velmora_test
