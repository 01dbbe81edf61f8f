#include "velmora/doubles/RecordingOpenGL.h"

#include <algorithm>
#include <cstring>

namespace velmora_test {

namespace {
constexpr RecordingOpenGL::GLenum kCompileStatus = 0x8B81;
constexpr RecordingOpenGL::GLenum kLinkStatus = 0x8B82;
constexpr RecordingOpenGL::GLenum kAlpha = 0x1906;

void CopyLog(const std::string& text, RecordingOpenGL::GLsizei size, RecordingOpenGL::GLchar* log) {
  if (size <= 0) return;
  const auto length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(log, text.data(), length);
  log[length] = '\0';
}
}  // namespace

std::vector<std::string> RecordingOpenGL::Names() const { return NamesSince(0); }

std::vector<std::string> RecordingOpenGL::NamesSince(std::size_t first) const {
  std::vector<std::string> names;
  for (std::size_t i = first; i < calls.size(); ++i) names.push_back(calls[i].name);
  return names;
}

int RecordingOpenGL::Count(const std::string& name) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [&](const Call& call) { return call.name == name; }));
}

std::vector<RecordingOpenGL::Call> RecordingOpenGL::CallsOf(const std::string& name) const {
  std::vector<Call> found;
  for (const auto& call : calls) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

void RecordingOpenGL::Record(const std::string& name, std::vector<double> args) {
  calls.push_back(Call{name, std::move(args)});
}

void RecordingOpenGL::AttachShader(GLuint program, GLuint shader) {
  Record("AttachShader", {double(program), double(shader)});
}
void RecordingOpenGL::BlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  Record("BlendColor", {red, green, blue, alpha});
}
void RecordingOpenGL::BlendFunc(GLenum source, GLenum destination) {
  Record("BlendFunc", {double(source), double(destination)});
}
void RecordingOpenGL::BlendFuncSeparate(GLenum source_rgb, GLenum destination_rgb,
                                        GLenum source_alpha, GLenum destination_alpha) {
  Record("BlendFuncSeparate", {double(source_rgb), double(destination_rgb), double(source_alpha),
                               double(destination_alpha)});
}
void RecordingOpenGL::BindFramebuffer(GLenum target, GLuint framebuffer) {
  Record("BindFramebuffer", {double(target), double(framebuffer)});
}
void RecordingOpenGL::BindRenderbuffer(GLenum target, GLuint renderbuffer) {
  Record("BindRenderbuffer", {double(target), double(renderbuffer)});
}
void RecordingOpenGL::BindTexture(GLenum target, GLuint texture) {
  Record("BindTexture", {double(target), double(texture)});
}
RecordingOpenGL::GLenum RecordingOpenGL::CheckFramebufferStatus(GLenum target) {
  Record("CheckFramebufferStatus", {double(target)});
  return framebuffer_status;
}
void RecordingOpenGL::Clear(GLbitfield mask) { Record("Clear", {double(mask)}); }
void RecordingOpenGL::ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  Record("ClearColor", {red, green, blue, alpha});
}
void RecordingOpenGL::CompileShader(GLuint shader) {
  Record("CompileShader", {double(shader)});
  const std::string& text = shader_texts[shader];
  bool fails = false;
  for (const auto& part : failing_shader_texts) {
    if (text.find(part) != std::string::npos) fails = true;
  }
  compiled_[shader] = !fails;
}
RecordingOpenGL::GLuint RecordingOpenGL::CreateProgram() {
  const GLuint name = next_name_++;
  Record("CreateProgram", {double(name)});
  return name;
}
RecordingOpenGL::GLuint RecordingOpenGL::CreateShader(GLenum type) {
  const GLuint name = next_name_++;
  Record("CreateShader", {double(type), double(name)});
  return name;
}
void RecordingOpenGL::DeleteFramebuffers(GLsizei count, const GLuint* framebuffers) {
  Record("DeleteFramebuffers", {double(count), double(framebuffers[0])});
}
void RecordingOpenGL::DeleteProgram(GLuint program) { Record("DeleteProgram", {double(program)}); }
void RecordingOpenGL::DeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers) {
  Record("DeleteRenderbuffers", {double(count), double(renderbuffers[0])});
}
void RecordingOpenGL::DeleteShader(GLuint shader) { Record("DeleteShader", {double(shader)}); }
void RecordingOpenGL::DeleteTextures(GLsizei count, const GLuint* textures) {
  Record("DeleteTextures", {double(count), double(textures[0])});
}
void RecordingOpenGL::Disable(GLenum capability) { Record("Disable", {double(capability)}); }
void RecordingOpenGL::DisableVertexAttribArray(GLuint index) {
  Record("DisableVertexAttribArray", {double(index)});
}
void RecordingOpenGL::DrawArrays(GLenum mode, GLint first, GLsizei count) {
  Record("DrawArrays", {double(mode), double(first), double(count)});
}
void RecordingOpenGL::Enable(GLenum capability) { Record("Enable", {double(capability)}); }
void RecordingOpenGL::EnableVertexAttribArray(GLuint index) {
  Record("EnableVertexAttribArray", {double(index)});
}
void RecordingOpenGL::FramebufferRenderbuffer(GLenum target, GLenum attachment,
                                              GLenum renderbuffer_target, GLuint renderbuffer) {
  Record("FramebufferRenderbuffer",
         {double(target), double(attachment), double(renderbuffer_target), double(renderbuffer)});
}
void RecordingOpenGL::FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texture_target,
                                           GLuint texture, GLint level) {
  Record("FramebufferTexture2D", {double(target), double(attachment), double(texture_target),
                                  double(texture), double(level)});
}
void RecordingOpenGL::GenFramebuffers(GLsizei count, GLuint* framebuffers) {
  for (GLsizei i = 0; i < count; ++i) framebuffers[i] = next_name_++;
  Record("GenFramebuffers", {double(count), double(framebuffers[0])});
}
void RecordingOpenGL::GenRenderbuffers(GLsizei count, GLuint* renderbuffers) {
  for (GLsizei i = 0; i < count; ++i) renderbuffers[i] = next_name_++;
  Record("GenRenderbuffers", {double(count), double(renderbuffers[0])});
}
void RecordingOpenGL::GenTextures(GLsizei count, GLuint* textures) {
  for (GLsizei i = 0; i < count; ++i) textures[i] = next_name_++;
  Record("GenTextures", {double(count), double(textures[0])});
}
RecordingOpenGL::GLint RecordingOpenGL::GetAttribLocation(GLuint program, const GLchar* name) {
  const GLint location = missing_names.count(name) ? -1 : 3;
  Record("GetAttribLocation:" + std::string(name), {double(program), double(location)});
  return location;
}
RecordingOpenGL::GLenum RecordingOpenGL::GetError() {
  GLenum code = 0;
  if (!pending_errors.empty()) {
    code = pending_errors.front();
    pending_errors.erase(pending_errors.begin());
  }
  Record("GetError", {double(code)});
  return code;
}
void RecordingOpenGL::GetIntegerv(GLenum name, GLint* values) {
  Record("GetIntegerv", {double(name)});
  auto found = integers.find(name);
  if (found != integers.end()) values[0] = found->second;
}
void RecordingOpenGL::GetProgramInfoLog(GLuint program, GLsizei size, GLsizei*, GLchar* log) {
  Record("GetProgramInfoLog", {double(program), double(size)});
  CopyLog(link_log, size, log);
}
void RecordingOpenGL::GetProgramiv(GLuint program, GLenum name, GLint* values) {
  Record("GetProgramiv", {double(program), double(name)});
  if (name == kLinkStatus) {
    values[0] = failing_links > 0 ? 0 : 1;
    if (failing_links > 0) --failing_links;
  }
}
void RecordingOpenGL::GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei*, GLchar* log) {
  Record("GetShaderInfoLog", {double(shader), double(size)});
  CopyLog(compile_log, size, log);
}
void RecordingOpenGL::GetShaderiv(GLuint shader, GLenum name, GLint* values) {
  Record("GetShaderiv", {double(shader), double(name)});
  if (name == kCompileStatus) values[0] = compiled_[shader] ? 1 : 0;
}
RecordingOpenGL::GLint RecordingOpenGL::GetUniformLocation(GLuint program, const GLchar* name) {
  const GLint location = missing_names.count(name) ? -1 : 7;
  Record("GetUniformLocation:" + std::string(name), {double(program), double(location)});
  return location;
}
void RecordingOpenGL::LinkProgram(GLuint program) { Record("LinkProgram", {double(program)}); }
void RecordingOpenGL::PixelStorei(GLenum name, GLint value) {
  Record("PixelStorei", {double(name), double(value)});
}
void RecordingOpenGL::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                                 GLenum type, void* pixels) {
  Record("ReadPixels",
         {double(x), double(y), double(width), double(height), double(format), double(type)});
  if (read_pixels) read_pixels(x, y, width, height, pixels);
}
void RecordingOpenGL::RenderbufferStorage(GLenum target, GLenum internal_format, GLsizei width,
                                          GLsizei height) {
  Record("RenderbufferStorage",
         {double(target), double(internal_format), double(width), double(height)});
}
void RecordingOpenGL::ShaderSource(GLuint shader, GLsizei count, const GLchar* const* texts,
                                   const GLint*) {
  Record("ShaderSource", {double(shader), double(count)});
  shader_texts[shader] = texts[0];
}
void RecordingOpenGL::TexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                                 GLsizei height, GLint border, GLenum format, GLenum type,
                                 const void* pixels) {
  Record("TexImage2D",
         {double(target), double(level), double(internal_format), double(width), double(height),
          double(border), double(format), double(type), pixels == nullptr ? 0.0 : 1.0});
  if (pixels != nullptr) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * (format == kAlpha ? 1 : 4);
    const auto* data = static_cast<const unsigned char*>(pixels);
    uploads.emplace_back(data, data + bytes);
  }
}
void RecordingOpenGL::TexParameteri(GLenum target, GLenum name, GLint value) {
  Record("TexParameteri", {double(target), double(name), double(value)});
}
void RecordingOpenGL::VertexAttribPointer(GLuint index, GLint size, GLenum type,
                                          GLboolean normalized, GLsizei stride, const void*) {
  Record("VertexAttribPointer",
         {double(index), double(size), double(type), double(normalized), double(stride)});
}
void RecordingOpenGL::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  Record("Scissor", {double(x), double(y), double(width), double(height)});
}

void RecordingOpenGL::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Record("Viewport", {double(x), double(y), double(width), double(height)});
}
void RecordingOpenGL::UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                       const GLfloat*) {
  Record("UniformMatrix4fv", {double(location), double(count), double(transpose)});
}
void RecordingOpenGL::Uniform1f(GLint location, GLfloat value) {
  Record("Uniform1f", {double(location), value});
}
void RecordingOpenGL::Uniform4fv(GLint location, GLsizei count, const GLfloat* value) {
  Record("Uniform4fv", {double(location), double(count), value[0], value[1], value[2], value[3]});
}
void RecordingOpenGL::UseProgram(GLuint program) { Record("UseProgram", {double(program)}); }

}  // namespace velmora_test
