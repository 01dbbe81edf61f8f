/*
 * Builds vertex runs in a reusable buffer and draws float arrays straight from client memory. The
 * add functions append whole vertices, the keep functions cut a buffer down to its tail so that
 * the next piece of a strip begins where the last one ended, and the two draw functions set up a
 * program, draw once and switch its attributes off again. No state is held here between calls:
 * buffer, array and GL data all belong to the caller.
 */
#include "velmora/render/renderers/BufferDrawing.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstring>

#include "velmora/render/gl/AAProgram.h"
#include "velmora/render/gl/MonochromaticProgram.h"
#include "velmora/render/gl/OpenGLData.h"

namespace velmora {

namespace {
constexpr float kFinestArcStep = 3.14159265f / 1024.0f;
constexpr int kPositionFloats = 4;
constexpr int kFringeVertexFloats = 6;
}  // namespace

void AddPosition(IReusableBuffer& buffer, float x, float y) {
  const float position[4] = {x, y, 0.0f, 1.0f};
  buffer.AddVec4(position);
}

void AddFringeVertex(IReusableBuffer& buffer, float x, float y, float u, float v) {
  const float position[4] = {x, y, 0.0f, 1.0f};
  const float coordinate[2] = {u, v};
  buffer.AddVec4(position);
  buffer.AddVec2(coordinate);
}

// A radius of 10 gives 1 / 40 = 0.025 radians; from a radius of about 81.5 on, 1 / (4 r) falls
// below pi / 1024 and the fixed step takes over.
float ArcStep(float radius) { return std::max(1.0f / (4.0f * radius), kFinestArcStep); }

void KeepLastPositions(IReusableBuffer& buffer, int vertices) {
  const auto count = static_cast<int>(buffer.GetCount());
  if (count < vertices || vertices <= 0) {
    buffer.Clear();
    return;
  }
  // The tail goes through the stack because clearing and appending reuse the buffer it lies in.
  // Keeping 2 of 10 positions copies 8 floats, starting at float 32.
  float kept[8 * kPositionFloats];
  const int floats = std::min(vertices, 8) * kPositionFloats;
  std::memcpy(kept,
              static_cast<const float*>(buffer.GetData()) + (count * kPositionFloats - floats),
              floats * sizeof(float));
  buffer.Clear();
  for (int i = 0; i < floats; i += kPositionFloats) buffer.AddVec4(kept + i);
}

void KeepLastFringeVertices(IReusableBuffer& buffer, int vertices) {
  // Each vertex was appended in two parts, so the buffer's count is twice the number of vertices.
  const auto count = static_cast<int>(buffer.GetCount()) / 2;
  if (count < vertices || vertices <= 0) {
    buffer.Clear();
    return;
  }
  float kept[8 * kFringeVertexFloats];
  const int floats = std::min(vertices, 8) * kFringeVertexFloats;
  std::memcpy(kept,
              static_cast<const float*>(buffer.GetData()) + (count * kFringeVertexFloats - floats),
              floats * sizeof(float));
  buffer.Clear();
  // Each vertex goes back as the same pair of appends, four floats then two, so the halved count
  // stays right for the next call.
  for (int i = 0; i < floats; i += kFringeVertexFloats) {
    buffer.AddVec4(kept + i);
    buffer.AddVec2(kept + i + 4);
  }
}

void DrawMonochromatic(OpenGLData& data, GLenum mode, const void* vertices, GLsizei count,
                       GLsizei stride, const Color& color, const Matrix4& stage,
                       const Matrix4& model) {
  if (count <= 0 || vertices == nullptr || !data.monochromatic_program) return;
  MonochromaticProgram& program = *data.monochromatic_program;
  program.Use();
  program.stage.SetMatrix4(stage);
  program.model.SetMatrix4(model);
  program.color.SetVector4(color);
  // GL reads the array during the draw itself, so the vertices must stay alive until DrawArrays
  // returns.
  program.position.SetPointer(stride, vertices);
  data.gl->DrawArrays(mode, 0, count);
  // An attribute left enabled would let a later draw read through a pointer whose array may be
  // gone.
  program.position.Disable();
}

void DrawAntialiased(OpenGLData& data, GLenum mode, const void* vertices, GLsizei count,
                     GLsizei stride, const Color& color, const Matrix4& stage,
                     const Matrix4& model) {
  if (count <= 0 || vertices == nullptr || !data.aa_program || !data.aa_texture) return;
  data.aa_texture->BindTexture();
  AAProgram& program = *data.aa_program;
  program.Use();
  program.stage.SetMatrix4(stage);
  program.model.SetMatrix4(model);
  program.color.SetVector4(color);
  program.position.SetPointer(stride, vertices);
  // The texture coordinate follows the four position floats, 4 x 4 = 16 bytes into each vertex.
  program.tex_coord.SetPointer(stride, static_cast<const char*>(vertices) + 16);
  data.gl->DrawArrays(mode, 0, count);
  program.position.Disable();
  program.tex_coord.Disable();
}

}  // namespace velmora
