#pragma once

#include "velmora/Color.h"
#include "velmora/Matrix4.h"
#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class IReusableBuffer;
struct OpenGLData;

// The vertex layouts the shape renderers share and their draws from client memory.
//   positions: (x, y, 0, 1), 16 bytes a vertex, one append each;
//   fringe vertices: a position then a texture coordinate (u, v), 24 bytes, two appends each;
//   v is 1 on a fringe's inner edge and 0 on its outer edge, where the AA texture gives no
//   coverage.

void AddPosition(IReusableBuffer& buffer, float x, float y);
void AddFringeVertex(IReusableBuffer& buffer, float x, float y, float u, float v);

// The angle step of the arc fans: 1 / (4 r) radians, a quarter unit along the arc, but never
// finer than pi / 1024, which is still far below a pixel's error on any radius a view shows; a
// huge radius would otherwise take millions of vertices.
float ArcStep(float radius);

// Keeps the last vertices (at most eight) of a positions buffer, or of a fringe buffer, and
// drops the rest: the seam of a strip drawn in pieces. A buffer holding fewer is emptied.
void KeepLastPositions(IReusableBuffer& buffer, int vertices);
void KeepLastFringeVertices(IReusableBuffer& buffer, int vertices);

// count positions from vertices, stride bytes apart, in one colour with the monochromatic
// program.
void DrawMonochromatic(OpenGLData& data, GLenum mode, const void* vertices, GLsizei count,
                       GLsizei stride, const Color& color, const Matrix4& stage,
                       const Matrix4& model);
// count fringe vertices from vertices, stride bytes apart, with the AA texture bound and the
// AA program: the colour's alpha scaled by each fragment's coverage.
void DrawAntialiased(OpenGLData& data, GLenum mode, const void* vertices, GLsizei count,
                     GLsizei stride, const Color& color, const Matrix4& stage,
                     const Matrix4& model);

}  // namespace velmora
