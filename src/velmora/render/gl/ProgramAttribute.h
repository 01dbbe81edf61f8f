#pragma once

#include "velmora/render/gl/GLTypes.h"

namespace velmora {

class Program;

// One vertex attribute of a program, fed from client memory. Its location is looked up when it
// is first enabled and kept until the program is rebuilt.
class ProgramAttribute {
 public:
  // The program owns the binding; name is static text.
  ProgramAttribute(Program* program, const char* name, GLint size, GLenum type);
  ProgramAttribute(const ProgramAttribute&) = delete;
  ProgramAttribute& operator=(const ProgramAttribute&) = delete;

  // Looks the location up and enables the array; stays disabled (no log) when the linked
  // program has no such attribute.
  void Enable();
  // Points the attribute at client data; false when the program has no such attribute.
  bool SetPointer(GLsizei stride, const void* pointer, bool normalized = false);
  void Disable();
  bool IsEnabled() const;
  // Back to the constructed state, for a rebuilt program.
  void Reset();

 private:
  Program* program_;
  const char* name_;
  GLint size_;
  GLenum type_;
  GLuint location_ = 0;
  bool enabled_ = false;
};

}  // namespace velmora
