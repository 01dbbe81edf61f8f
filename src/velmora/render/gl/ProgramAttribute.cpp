/*
 * Binds a named vertex attribute to client memory for a draw. The constructor registers it with
 * its program, SetPointer enables it on demand, and Disable ends its use after the draw.
 */
#include "velmora/render/gl/ProgramAttribute.h"

#include "velmora/render/gl/Program.h"

namespace velmora {

ProgramAttribute::ProgramAttribute(Program* program, const char* name, GLint size, GLenum type)
    : program_(program), name_(name), size_(size), type_(type) {
  if (program_ != nullptr) program_->AddAttribute(this);
}

void ProgramAttribute::Enable() {
  if (program_ == nullptr || enabled_) return;
  IOpenGL& gl = program_->GetOpenGL();
  const GLint location = gl.GetAttribLocation(program_->GetName(), name_);
  // Leaves enabled_ false, so the next SetPointer looks the name up again.
  if (location == -1) return;
  location_ = static_cast<GLuint>(location);
  gl.EnableVertexAttribArray(location_);
  enabled_ = true;
}

bool ProgramAttribute::SetPointer(GLsizei stride, const void* pointer, bool normalized) {
  if (!enabled_) Enable();
  if (!enabled_) return false;
  // GL keeps the address and reads the data at the draw, so the memory must live until then.
  program_->GetOpenGL().VertexAttribPointer(location_, size_, type_, normalized ? 1 : 0, stride,
                                            pointer);
  return true;
}

// Enabled arrays belong to the context, not the program: one left on would also be read by the
// next program's draw.
void ProgramAttribute::Disable() {
  if (!enabled_) return;
  program_->GetOpenGL().DisableVertexAttribArray(location_);
  enabled_ = false;
}

bool ProgramAttribute::IsEnabled() const { return enabled_; }

void ProgramAttribute::Reset() {
  location_ = 0;
  enabled_ = false;
}

}  // namespace velmora
