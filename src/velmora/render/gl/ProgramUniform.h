#pragma once

#include "velmora/Color.h"
#include "velmora/Matrix4.h"
#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class Program;

// One uniform of a program. Its location is looked up at every set; a set answers false when
// the linked program has no such uniform.
class ProgramUniform {
 public:
  // The program owns the binding; name is static text.
  ProgramUniform(Program* program, const char* name);
  ProgramUniform(const ProgramUniform&) = delete;
  ProgramUniform& operator=(const ProgramUniform&) = delete;

  GLint GetLocation() const;
  // Column-major, uploaded without transposing.
  bool SetMatrix4(const Matrix4& matrix);
  // Red, green, blue, alpha.
  bool SetVector4(const GLfloat* values);
  bool SetVector4(const Color& color);
  bool SetFloat(GLfloat value);

 private:
  Program* program_;
  const char* name_;
};

}  // namespace velmora
