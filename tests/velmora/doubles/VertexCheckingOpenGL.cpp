/*
 * Forwards GL calls to a wrapped implementation while counting draws, vertices, texture uploads
 * and non-finite numbers. The attribute calls leave a copy of their arguments in arrays_, and
 * DrawArrays later uses that copy to find and read the vertices, so pointers and enables must pass
 * through this object before the draw they serve. Uniform values are read at once, in the call
 * that sets them. A bad value is only counted: the call still goes on with its arguments
 * unchanged.
 */
#include "velmora/doubles/VertexCheckingOpenGL.h"

#include <cmath>

namespace velmora_test {

namespace {
// The value of GL_FLOAT, the one attribute type whose memory is read as floats.
constexpr velmora::GLenum kFloat = 0x1406;
}  // namespace

// Shares ownership of the wrapped GL, which must not be null because the forwarding methods use it
// without a test.
VertexCheckingOpenGL::VertexCheckingOpenGL(const std::shared_ptr<velmora::IOpenGL>& gl) : gl_(gl) {}

bool VertexCheckingOpenGL::UsesAlternateShaderTexts() const {
  return gl_->UsesAlternateShaderTexts();
}

// Clears the counters but leaves arrays_ alone. Attribute setup outlives a draw in GL, so a
// renderer that sets its pointers once would go unchecked after a reset if the records were
// dropped too.
void VertexCheckingOpenGL::ResetCounts() {
  draws = 0;
  vertices = 0;
  largest_draw = 0;
  non_finite_values = 0;
  texture_uploads = 0;
}

// Counts NaN and both infinities, one for each float: a vertex with NaN in x and y adds 2.
void VertexCheckingOpenGL::CheckValues(const GLfloat* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) ++non_finite_values;
  }
}

// Checks the vertices at the draw and not when the pointer is set, since the caller may rewrite
// the array in between and GL reads client memory only now.
void VertexCheckingOpenGL::DrawArrays(GLenum mode, GLint first, GLsizei count) {
  ++draws;
  // An empty draw still counts as a draw but reads no memory. The test also keeps a negative count
  // from being cast to a huge unsigned number of vertices.
  if (count > 0) {
    vertices += static_cast<std::uint64_t>(count);
    if (count > largest_draw) largest_draw = count;
    for (const auto& [index, array] : arrays_) {
      // Disabled arrays are not used by the draw, so their pointers may be stale and must not be
      // read. An array that was enabled without a pointer still has type 0 and is skipped as well.
      if (!array.enabled || array.type != kFloat || array.pointer == nullptr) continue;
      // In GL a stride of 0 means tightly packed: with size 2 the step becomes 8 bytes.
      const GLsizei stride =
          array.stride != 0 ? array.stride : static_cast<GLsizei>(array.size * sizeof(GLfloat));
      const char* base = static_cast<const char*>(array.pointer);
      // The stride is in bytes, hence the char base. With first 4, count 3 and stride 16, vertices
      // 4 to 6 are read, starting at byte 64.
      for (GLint vertex = first; vertex < first + count; ++vertex) {
        CheckValues(reinterpret_cast<const GLfloat*>(base + vertex * stride),
                    static_cast<std::size_t>(array.size));
      }
    }
  }
  gl_->DrawArrays(mode, first, count);
}

// Only remembers the layout; nothing is read through the pointer here. The memory has to stay
// readable until the last draw that uses it.
void VertexCheckingOpenGL::VertexAttribPointer(GLuint index, GLint size, GLenum type,
                                               GLboolean normalized, GLsizei stride,
                                               const void* pointer) {
  // The first use of an index creates a disabled record. The enabled flag is left as it is, so the
  // pointer may be set before or after enabling.
  Array& array = arrays_[index];
  array.size = size;
  array.type = type;
  array.stride = stride;
  array.pointer = pointer;
  gl_->VertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void VertexCheckingOpenGL::EnableVertexAttribArray(GLuint index) {
  arrays_[index].enabled = true;
  gl_->EnableVertexAttribArray(index);
}

void VertexCheckingOpenGL::DisableVertexAttribArray(GLuint index) {
  // Keeps the pointer and layout, so enabling the index again resumes checking without a new
  // pointer call.
  arrays_[index].enabled = false;
  gl_->DisableVertexAttribArray(index);
}

void VertexCheckingOpenGL::UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                            const GLfloat* value) {
  // A matrix has 16 floats and count is the number of matrices, so a count of 2 checks 32 values.
  CheckValues(value, static_cast<std::size_t>(count) * 16);
  gl_->UniformMatrix4fv(location, count, transpose, value);
}

void VertexCheckingOpenGL::Uniform1f(GLint location, GLfloat value) {
  CheckValues(&value, 1);
  gl_->Uniform1f(location, value);
}

void VertexCheckingOpenGL::Uniform4fv(GLint location, GLsizei count, const GLfloat* value) {
  // Here count is the number of four-float vectors: an array of 3 checks 12 values.
  CheckValues(value, static_cast<std::size_t>(count) * 4);
  gl_->Uniform4fv(location, count, value);
}

void VertexCheckingOpenGL::AttachShader(GLuint program, GLuint shader) {
  gl_->AttachShader(program, shader);
}

// Blend and clear colours are passed on without a finiteness check; non_finite_values covers
// attributes and uniforms only.
void VertexCheckingOpenGL::BlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  gl_->BlendColor(red, green, blue, alpha);
}

void VertexCheckingOpenGL::BlendFunc(GLenum source, GLenum destination) {
  gl_->BlendFunc(source, destination);
}

void VertexCheckingOpenGL::BlendFuncSeparate(GLenum source_rgb, GLenum destination_rgb,
                                             GLenum source_alpha, GLenum destination_alpha) {
  gl_->BlendFuncSeparate(source_rgb, destination_rgb, source_alpha, destination_alpha);
}

void VertexCheckingOpenGL::BindFramebuffer(GLenum target, GLuint framebuffer) {
  gl_->BindFramebuffer(target, framebuffer);
}

void VertexCheckingOpenGL::BindRenderbuffer(GLenum target, GLuint renderbuffer) {
  gl_->BindRenderbuffer(target, renderbuffer);
}

void VertexCheckingOpenGL::BindTexture(GLenum target, GLuint texture) {
  gl_->BindTexture(target, texture);
}

VertexCheckingOpenGL::GLenum VertexCheckingOpenGL::CheckFramebufferStatus(GLenum target) {
  return gl_->CheckFramebufferStatus(target);
}

void VertexCheckingOpenGL::Clear(GLbitfield mask) { gl_->Clear(mask); }

void VertexCheckingOpenGL::ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  gl_->ClearColor(red, green, blue, alpha);
}

void VertexCheckingOpenGL::CompileShader(GLuint shader) { gl_->CompileShader(shader); }

VertexCheckingOpenGL::GLuint VertexCheckingOpenGL::CreateProgram() { return gl_->CreateProgram(); }

VertexCheckingOpenGL::GLuint VertexCheckingOpenGL::CreateShader(GLenum type) {
  return gl_->CreateShader(type);
}

void VertexCheckingOpenGL::DeleteFramebuffers(GLsizei count, const GLuint* framebuffers) {
  gl_->DeleteFramebuffers(count, framebuffers);
}

void VertexCheckingOpenGL::DeleteProgram(GLuint program) { gl_->DeleteProgram(program); }

void VertexCheckingOpenGL::DeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers) {
  gl_->DeleteRenderbuffers(count, renderbuffers);
}

void VertexCheckingOpenGL::DeleteShader(GLuint shader) { gl_->DeleteShader(shader); }

void VertexCheckingOpenGL::DeleteTextures(GLsizei count, const GLuint* textures) {
  gl_->DeleteTextures(count, textures);
}

void VertexCheckingOpenGL::Disable(GLenum capability) { gl_->Disable(capability); }

void VertexCheckingOpenGL::Enable(GLenum capability) { gl_->Enable(capability); }

void VertexCheckingOpenGL::FramebufferRenderbuffer(GLenum target, GLenum attachment,
                                                   GLenum renderbuffer_target,
                                                   GLuint renderbuffer) {
  gl_->FramebufferRenderbuffer(target, attachment, renderbuffer_target, renderbuffer);
}

void VertexCheckingOpenGL::FramebufferTexture2D(GLenum target, GLenum attachment,
                                                GLenum texture_target, GLuint texture,
                                                GLint level) {
  gl_->FramebufferTexture2D(target, attachment, texture_target, texture, level);
}

// Object names come straight from the wrapped GL into the caller's array. No translation is kept,
// so a name means the same on both sides.
void VertexCheckingOpenGL::GenFramebuffers(GLsizei count, GLuint* framebuffers) {
  gl_->GenFramebuffers(count, framebuffers);
}

void VertexCheckingOpenGL::GenRenderbuffers(GLsizei count, GLuint* renderbuffers) {
  gl_->GenRenderbuffers(count, renderbuffers);
}

void VertexCheckingOpenGL::GenTextures(GLsizei count, GLuint* textures) {
  gl_->GenTextures(count, textures);
}

VertexCheckingOpenGL::GLint VertexCheckingOpenGL::GetAttribLocation(GLuint program,
                                                                    const GLchar* name) {
  return gl_->GetAttribLocation(program, name);
}

// This class makes no GL calls of its own, so an error read here comes from calls that were made
// by its users.
VertexCheckingOpenGL::GLenum VertexCheckingOpenGL::GetError() { return gl_->GetError(); }

void VertexCheckingOpenGL::GetIntegerv(GLenum name, GLint* values) {
  gl_->GetIntegerv(name, values);
}

void VertexCheckingOpenGL::GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length,
                                             GLchar* log) {
  gl_->GetProgramInfoLog(program, size, length, log);
}

void VertexCheckingOpenGL::GetProgramiv(GLuint program, GLenum name, GLint* values) {
  gl_->GetProgramiv(program, name, values);
}

void VertexCheckingOpenGL::GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length,
                                            GLchar* log) {
  gl_->GetShaderInfoLog(shader, size, length, log);
}

void VertexCheckingOpenGL::GetShaderiv(GLuint shader, GLenum name, GLint* values) {
  gl_->GetShaderiv(shader, name, values);
}

VertexCheckingOpenGL::GLint VertexCheckingOpenGL::GetUniformLocation(GLuint program,
                                                                     const GLchar* name) {
  return gl_->GetUniformLocation(program, name);
}

void VertexCheckingOpenGL::LinkProgram(GLuint program) { gl_->LinkProgram(program); }

void VertexCheckingOpenGL::PixelStorei(GLenum name, GLint value) { gl_->PixelStorei(name, value); }

void VertexCheckingOpenGL::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height,
                                      GLenum format, GLenum type, void* pixels) {
  gl_->ReadPixels(x, y, width, height, format, type, pixels);
}

void VertexCheckingOpenGL::RenderbufferStorage(GLenum target, GLenum internal_format, GLsizei width,
                                               GLsizei height) {
  gl_->RenderbufferStorage(target, internal_format, width, height);
}

void VertexCheckingOpenGL::ShaderSource(GLuint shader, GLsizei count, const GLchar* const* texts,
                                        const GLint* lengths) {
  gl_->ShaderSource(shader, count, texts, lengths);
}

void VertexCheckingOpenGL::TexImage2D(GLenum target, GLint level, GLint internal_format,
                                      GLsizei width, GLsizei height, GLint border, GLenum format,
                                      GLenum type, const void* pixels) {
  // Counts each call, including one with null pixels that only allocates storage, and one for each
  // mip level.
  ++texture_uploads;
  gl_->TexImage2D(target, level, internal_format, width, height, border, format, type, pixels);
}

void VertexCheckingOpenGL::TexParameteri(GLenum target, GLenum name, GLint value) {
  gl_->TexParameteri(target, name, value);
}

void VertexCheckingOpenGL::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  gl_->Viewport(x, y, width, height);
}

void VertexCheckingOpenGL::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  gl_->Scissor(x, y, width, height);
}

// The attribute records are keyed by index and not by program, so switching programs leaves them
// in force, as in GL.
void VertexCheckingOpenGL::UseProgram(GLuint program) { gl_->UseProgram(program); }

}  // namespace velmora_test
