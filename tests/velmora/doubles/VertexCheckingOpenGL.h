/*
 * Declares a GL wrapper that can stand wherever an IOpenGL is expected and lets a test judge the
 * calls by public counters. A test builds it around another GL, gives it to the code that draws,
 * and then reads the counters, calling ResetCounts between phases to measure each alone. Behind
 * the counters lies a record for each attribute index, kept up to date by the attribute calls and
 * read by DrawArrays. The remaining overrides exist to complete the interface and hold no state
 * here, apart from the upload count.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "velmora/render/gl/IOpenGL.h"

namespace velmora_test {

// A GL that passes every call on to another one and looks at what would reach the driver: at
// every draw it reads the vertices of the enabled float attribute arrays from client memory,
// and it reads every uniform value, counting the values that are not finite. Renderer tests
// run on it to prove that bad geometry never reaches GL.
class VertexCheckingOpenGL : public velmora::IOpenGL {
 public:
  using GLenum = velmora::GLenum;
  using GLuint = velmora::GLuint;
  using GLint = velmora::GLint;
  using GLsizei = velmora::GLsizei;
  using GLfloat = velmora::GLfloat;
  using GLboolean = velmora::GLboolean;
  using GLbitfield = velmora::GLbitfield;
  using GLchar = velmora::GLchar;

  // The wrapped GL is shared, so a test may keep its own pointer to it and look at what arrived
  // there.
  explicit VertexCheckingOpenGL(const std::shared_ptr<velmora::IOpenGL>& gl);

  // Answers as the wrapped GL does, so the choice of shader texts suits the GL that will compile
  // them.
  bool UsesAlternateShaderTexts() const override;
  void AttachShader(GLuint program, GLuint shader) override;
  void BlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void BlendFunc(GLenum source, GLenum destination) override;
  void BlendFuncSeparate(GLenum source_rgb, GLenum destination_rgb, GLenum source_alpha,
                         GLenum destination_alpha) override;
  void BindFramebuffer(GLenum target, GLuint framebuffer) override;
  void BindRenderbuffer(GLenum target, GLuint renderbuffer) override;
  void BindTexture(GLenum target, GLuint texture) override;
  GLenum CheckFramebufferStatus(GLenum target) override;
  void Clear(GLbitfield mask) override;
  void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override;
  void CompileShader(GLuint shader) override;
  GLuint CreateProgram() override;
  GLuint CreateShader(GLenum type) override;
  void DeleteFramebuffers(GLsizei count, const GLuint* framebuffers) override;
  void DeleteProgram(GLuint program) override;
  void DeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers) override;
  void DeleteShader(GLuint shader) override;
  void DeleteTextures(GLsizei count, const GLuint* textures) override;
  void Disable(GLenum capability) override;
  // Stops the checking of this index until it is enabled again.
  void DisableVertexAttribArray(GLuint index) override;
  // The one place where vertex memory is read, using the attribute state as it stands at this
  // call.
  void DrawArrays(GLenum mode, GLint first, GLsizei count) override;
  void Enable(GLenum capability) override;
  void EnableVertexAttribArray(GLuint index) override;
  void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffer_target,
                               GLuint renderbuffer) override;
  void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texture_target, GLuint texture,
                            GLint level) override;
  void GenFramebuffers(GLsizei count, GLuint* framebuffers) override;
  void GenRenderbuffers(GLsizei count, GLuint* renderbuffers) override;
  void GenTextures(GLsizei count, GLuint* textures) override;
  GLint GetAttribLocation(GLuint program, const GLchar* name) override;
  GLenum GetError() override;
  void GetIntegerv(GLenum name, GLint* values) override;
  void GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log) override;
  void GetProgramiv(GLuint program, GLenum name, GLint* values) override;
  void GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log) override;
  void GetShaderiv(GLuint shader, GLenum name, GLint* values) override;
  GLint GetUniformLocation(GLuint program, const GLchar* name) override;
  void LinkProgram(GLuint program) override;
  void PixelStorei(GLenum name, GLint value) override;
  void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  void* pixels) override;
  void RenderbufferStorage(GLenum target, GLenum internal_format, GLsizei width,
                           GLsizei height) override;
  void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* texts,
                    const GLint* lengths) override;
  void TexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) override;
  void TexParameteri(GLenum target, GLenum name, GLint value) override;
  // Must be called with the pointer that the draw will use; it is kept as a client memory address
  // and not as an offset into a buffer.
  void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                           GLsizei stride, const void* pointer) override;
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
  // Checks the values as given, whatever transpose says, since the order does not matter to a
  // count.
  void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                        const GLfloat* value) override;
  void Uniform1f(GLint location, GLfloat value) override;
  void Uniform4fv(GLint location, GLsizei count, const GLfloat* value) override;
  void UseProgram(GLuint program) override;

  // Draws, vertices drawn and the largest single draw since construction or ResetCounts.
  std::uint64_t draws = 0;
  // A sum over draws: drawing the same 6 vertices twice adds 12.
  std::uint64_t vertices = 0;
  // Stays 0 until a draw with a positive count.
  GLsizei largest_draw = 0;
  // TexImage2D calls since construction or ResetCounts.
  std::uint64_t texture_uploads = 0;
  // Attribute or uniform values that were not finite.
  std::uint64_t non_finite_values = 0;
  // Sets the counters to zero, the non-finite one included, and keeps the attribute records.
  void ResetCounts();

 private:
  // The last known state of one attribute index. Its defaults match an index not yet set up, which
  // DrawArrays passes over.
  struct Array {
    bool enabled = false;
    // Components per vertex, which is the number of floats checked for each vertex.
    GLint size = 0;
    GLenum type = 0;
    // Bytes from one vertex to the next, stored as the caller gave it; 0 is resolved at the draw.
    GLsizei stride = 0;
    // Not owned. It is followed only while the index is enabled, so the caller may free the memory
    // after disabling it.
    const void* pointer = nullptr;
  };
  // Adds to non_finite_values for attributes and uniforms alike, so the total does not tell which
  // of them was bad.
  void CheckValues(const GLfloat* values, std::size_t count);

  std::shared_ptr<velmora::IOpenGL> gl_;
  // Records are added on first use of an index and not removed, so they last as long as this
  // object.
  std::map<GLuint, Array> arrays_;
};

}  // namespace velmora_test
