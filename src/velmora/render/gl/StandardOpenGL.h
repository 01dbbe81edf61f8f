#pragma once

#include <memory>

#include "velmora/GLProcAddressLoader.h"
#include "velmora/render/gl/IOpenGL.h"

namespace velmora {

// The engine's GL: each operation forwards to the GL function of the same name in the host's
// context and then checks the error state once (CheckOpenGLError). Works on a compatibility
// context of OpenGL 2.1 or later with framebuffer objects, or on OpenGL ES 3.0 or later; never
// on a core profile, which forbids client-side vertex arrays and GL_ALPHA textures.
class StandardOpenGL : public IOpenGL {
 public:
  // Loads the GL functions through the host's loader; the host's context must be current.
  // Empty (after a critical log) without a current context, on a GL without framebuffer
  // objects, or when the host cannot give a function the engine calls.
  static std::shared_ptr<IOpenGL> Create(const GLProcAddressLoader& loader);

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
  void DisableVertexAttribArray(GLuint index) override;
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
  void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                           GLsizei stride, const void* pointer) override;
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
  void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                        const GLfloat* value) override;
  void Uniform1f(GLint location, GLfloat value) override;
  void Uniform4fv(GLint location, GLsizei count, const GLfloat* value) override;
  void UseProgram(GLuint program) override;

 private:
  explicit StandardOpenGL(bool embedded);

  bool embedded_;
};

}  // namespace velmora
