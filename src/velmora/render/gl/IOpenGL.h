#pragma once

#include "velmora/render/gl/GLTypes.h"

namespace velmora {

// Every GL call of the engine goes through here. Each operation calls the GL function of the
// same name with the same arguments and then checks the GL error state once, logging an error
// as critical; errors never change a result or stop the caller. No buffer objects and no
// fixed-function drawing: vertices come from client memory.
class IOpenGL {
 public:
  virtual ~IOpenGL() = default;

  // True on an OpenGL ES context: programs then compile their GLSL ES fragment texts.
  virtual bool UsesAlternateShaderTexts() const = 0;

  virtual void AttachShader(GLuint program, GLuint shader) = 0;
  virtual void BlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
  virtual void BlendFunc(GLenum source, GLenum destination) = 0;
  virtual void BlendFuncSeparate(GLenum source_rgb, GLenum destination_rgb, GLenum source_alpha,
                                 GLenum destination_alpha) = 0;
  virtual void BindFramebuffer(GLenum target, GLuint framebuffer) = 0;
  virtual void BindRenderbuffer(GLenum target, GLuint renderbuffer) = 0;
  virtual void BindTexture(GLenum target, GLuint texture) = 0;
  virtual GLenum CheckFramebufferStatus(GLenum target) = 0;
  virtual void Clear(GLbitfield mask) = 0;
  virtual void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = 0;
  virtual void CompileShader(GLuint shader) = 0;
  virtual GLuint CreateProgram() = 0;
  virtual GLuint CreateShader(GLenum type) = 0;
  virtual void DeleteFramebuffers(GLsizei count, const GLuint* framebuffers) = 0;
  virtual void DeleteProgram(GLuint program) = 0;
  virtual void DeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers) = 0;
  // Shaders are flagged for deletion once their program is linked, so that deleting the
  // program frees them.
  virtual void DeleteShader(GLuint shader) = 0;
  virtual void DeleteTextures(GLsizei count, const GLuint* textures) = 0;
  virtual void Disable(GLenum capability) = 0;
  virtual void DisableVertexAttribArray(GLuint index) = 0;
  virtual void DrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
  virtual void Enable(GLenum capability) = 0;
  virtual void EnableVertexAttribArray(GLuint index) = 0;
  virtual void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffer_target,
                                       GLuint renderbuffer) = 0;
  virtual void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texture_target,
                                    GLuint texture, GLint level) = 0;
  virtual void GenFramebuffers(GLsizei count, GLuint* framebuffers) = 0;
  virtual void GenRenderbuffers(GLsizei count, GLuint* renderbuffers) = 0;
  virtual void GenTextures(GLsizei count, GLuint* textures) = 0;
  virtual GLint GetAttribLocation(GLuint program, const GLchar* name) = 0;
  virtual GLenum GetError() = 0;
  virtual void GetIntegerv(GLenum name, GLint* values) = 0;
  virtual void GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log) = 0;
  virtual void GetProgramiv(GLuint program, GLenum name, GLint* values) = 0;
  virtual void GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log) = 0;
  virtual void GetShaderiv(GLuint shader, GLenum name, GLint* values) = 0;
  virtual GLint GetUniformLocation(GLuint program, const GLchar* name) = 0;
  virtual void LinkProgram(GLuint program) = 0;
  virtual void PixelStorei(GLenum name, GLint value) = 0;
  virtual void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, void* pixels) = 0;
  virtual void RenderbufferStorage(GLenum target, GLenum internal_format, GLsizei width,
                                   GLsizei height) = 0;
  virtual void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* texts,
                            const GLint* lengths) = 0;
  virtual void TexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                          GLsizei height, GLint border, GLenum format, GLenum type,
                          const void* pixels) = 0;
  virtual void TexParameteri(GLenum target, GLenum name, GLint value) = 0;
  virtual void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                   GLsizei stride, const void* pointer) = 0;
  virtual void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) = 0;
  virtual void UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                const GLfloat* value) = 0;
  virtual void Uniform1f(GLint location, GLfloat value) = 0;
  virtual void Uniform4fv(GLint location, GLsizei count, const GLfloat* value) = 0;
  virtual void UseProgram(GLuint program) = 0;
};

}  // namespace velmora
