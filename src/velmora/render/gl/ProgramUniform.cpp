/*
 * Sets uniforms by name on the owning program. GL writes to the program in use, so Program::Use
 * has to come before a set. With no cached location, a rebuilt program needs no reset here.
 */
#include "velmora/render/gl/ProgramUniform.h"

#include "velmora/render/gl/Program.h"

namespace velmora {

ProgramUniform::ProgramUniform(Program* program, const char* name)
    : program_(program), name_(name) {}

// Answers -1 without a program, the same value GL gives for an unknown name, so the setters test
// one case.
GLint ProgramUniform::GetLocation() const {
  if (program_ == nullptr) return -1;
  return program_->GetOpenGL().GetUniformLocation(program_->GetName(), name_);
}

bool ProgramUniform::SetMatrix4(const Matrix4& matrix) {
  const GLint location = GetLocation();
  if (location == -1) return false;
  program_->GetOpenGL().UniformMatrix4fv(location, 1, 0, matrix.m.data());
  return true;
}

bool ProgramUniform::SetVector4(const GLfloat* values) {
  const GLint location = GetLocation();
  if (location == -1) return false;
  program_->GetOpenGL().Uniform4fv(location, 1, values);
  return true;
}

bool ProgramUniform::SetVector4(const Color& color) {
  // A local array is enough, as GL copies the values during the call.
  const GLfloat values[4] = {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
  return SetVector4(values);
}

bool ProgramUniform::SetFloat(GLfloat value) {
  const GLint location = GetLocation();
  if (location == -1) return false;
  program_->GetOpenGL().Uniform1f(location, value);
  return true;
}

}  // namespace velmora
