#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "velmora/render/gl/IOpenGL.h"

namespace velmora_test {

// A GL that draws nothing: it records every call with its arguments, hands out fresh names and
// answers as scripted, so tests can check call order and error paths without a context.
class RecordingOpenGL : public velmora::IOpenGL {
 public:
  using GLenum = velmora::GLenum;
  using GLuint = velmora::GLuint;
  using GLint = velmora::GLint;
  using GLsizei = velmora::GLsizei;
  using GLfloat = velmora::GLfloat;
  using GLboolean = velmora::GLboolean;
  using GLbitfield = velmora::GLbitfield;
  using GLchar = velmora::GLchar;

  struct Call {
    std::string name;
    std::vector<double> args;
  };

  // The names of the calls, in order.
  std::vector<std::string> Names() const;
  // The names of the calls since the given count of calls.
  std::vector<std::string> NamesSince(std::size_t first) const;
  // How many calls of this name were made.
  int Count(const std::string& name) const;
  // The calls of this name, in order.
  std::vector<Call> CallsOf(const std::string& name) const;
  void ClearCalls() { calls.clear(); }

  bool UsesAlternateShaderTexts() const override { return alternate_texts; }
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

  // Script.
  bool alternate_texts = false;
  // A shader whose text contains one of these fails to compile with compile_log.
  std::vector<std::string> failing_shader_texts;
  std::string compile_log = "0:1(1): error: syntax error";
  // The next this many links fail with link_log.
  int failing_links = 0;
  std::string link_log = "error: vertex shader output not read";
  // Attribute and uniform names the linked program lacks (location -1).
  std::set<std::string> missing_names;
  std::map<GLenum, GLint> integers;
  std::vector<GLenum> pending_errors;
  GLenum framebuffer_status = 0x8CD5;  // GL_FRAMEBUFFER_COMPLETE
  // Fills the pixels of ReadPixels; without it they stay as they were.
  std::function<void(GLint, GLint, GLsizei, GLsizei, void*)> read_pixels;

  // Record.
  std::vector<Call> calls;
  // The text of every ShaderSource, by shader name.
  std::map<GLuint, std::string> shader_texts;
  // The bytes of every TexImage2D with data (4 or 1 bytes a pixel by format), in order.
  std::vector<std::vector<unsigned char>> uploads;

 private:
  void Record(const std::string& name, std::vector<double> args = {});

  GLuint next_name_ = 1;
  std::map<GLuint, bool> compiled_;
};

}  // namespace velmora_test
