/*
 * Puts the IOpenGL interface on top of the function pointers that glad loads. Create is the way
 * in: it loads them through the host's loader, refuses a context the engine cannot draw on, and
 * gives an object or an empty pointer. The GL methods then forward to the function of the same
 * name and call CheckOpenGLError straight after it, so that an error is tied to its call. The
 * pointers are global to glad and shared by all instances. The methods need the context current on
 * the calling thread.
 */
#include "velmora/render/gl/StandardOpenGL.h"

#include <glad/gl.h>

#include <cstring>
#include <new>
#include <string>

#include "velmora/Log.h"
#include "velmora/render/gl/CheckOpenGLError.h"

namespace velmora {

namespace {

// From OpenGL 3.2, which the loader's 2.1 header does not reach.
constexpr GLenum kContextProfileMask = 0x9126;
constexpr GLint kContextCoreProfileBit = 0x00000001;

// Adapts the host's loader to the plain function pointer glad expects; the loader object itself
// travels as the user pointer.
GLADapiproc LoadThroughHost(void* loader, const char* name) {
  return reinterpret_cast<GLADapiproc>((*static_cast<const GLProcAddressLoader*>(loader))(name));
}

// Every GL function the engine calls; a host that cannot give one of them gets no engine GL,
// rather than a crash at the first call.
bool HasEveryFunction() {
  struct Entry {
    const void* function;
    const char* name;
  };
  // Not static, so the pointers are read anew at each call and show what the latest load found. A
  // function used by a new method belongs in this table too.
  const Entry entries[] = {
      {reinterpret_cast<const void*>(glad_glAttachShader), "glAttachShader"},
      {reinterpret_cast<const void*>(glad_glBlendColor), "glBlendColor"},
      {reinterpret_cast<const void*>(glad_glBlendFunc), "glBlendFunc"},
      {reinterpret_cast<const void*>(glad_glBlendFuncSeparate), "glBlendFuncSeparate"},
      {reinterpret_cast<const void*>(glad_glBindFramebuffer), "glBindFramebuffer"},
      {reinterpret_cast<const void*>(glad_glBindRenderbuffer), "glBindRenderbuffer"},
      {reinterpret_cast<const void*>(glad_glBindTexture), "glBindTexture"},
      {reinterpret_cast<const void*>(glad_glCheckFramebufferStatus), "glCheckFramebufferStatus"},
      {reinterpret_cast<const void*>(glad_glClear), "glClear"},
      {reinterpret_cast<const void*>(glad_glClearColor), "glClearColor"},
      {reinterpret_cast<const void*>(glad_glCompileShader), "glCompileShader"},
      {reinterpret_cast<const void*>(glad_glCreateProgram), "glCreateProgram"},
      {reinterpret_cast<const void*>(glad_glCreateShader), "glCreateShader"},
      {reinterpret_cast<const void*>(glad_glDeleteFramebuffers), "glDeleteFramebuffers"},
      {reinterpret_cast<const void*>(glad_glDeleteProgram), "glDeleteProgram"},
      {reinterpret_cast<const void*>(glad_glDeleteRenderbuffers), "glDeleteRenderbuffers"},
      {reinterpret_cast<const void*>(glad_glDeleteShader), "glDeleteShader"},
      {reinterpret_cast<const void*>(glad_glDeleteTextures), "glDeleteTextures"},
      {reinterpret_cast<const void*>(glad_glDisable), "glDisable"},
      {reinterpret_cast<const void*>(glad_glDisableVertexAttribArray),
       "glDisableVertexAttribArray"},
      {reinterpret_cast<const void*>(glad_glDrawArrays), "glDrawArrays"},
      {reinterpret_cast<const void*>(glad_glEnable), "glEnable"},
      {reinterpret_cast<const void*>(glad_glEnableVertexAttribArray), "glEnableVertexAttribArray"},
      {reinterpret_cast<const void*>(glad_glFramebufferRenderbuffer), "glFramebufferRenderbuffer"},
      {reinterpret_cast<const void*>(glad_glFramebufferTexture2D), "glFramebufferTexture2D"},
      {reinterpret_cast<const void*>(glad_glGenFramebuffers), "glGenFramebuffers"},
      {reinterpret_cast<const void*>(glad_glGenRenderbuffers), "glGenRenderbuffers"},
      {reinterpret_cast<const void*>(glad_glGenTextures), "glGenTextures"},
      {reinterpret_cast<const void*>(glad_glGetAttribLocation), "glGetAttribLocation"},
      {reinterpret_cast<const void*>(glad_glGetError), "glGetError"},
      {reinterpret_cast<const void*>(glad_glGetIntegerv), "glGetIntegerv"},
      {reinterpret_cast<const void*>(glad_glGetProgramInfoLog), "glGetProgramInfoLog"},
      {reinterpret_cast<const void*>(glad_glGetProgramiv), "glGetProgramiv"},
      {reinterpret_cast<const void*>(glad_glGetShaderInfoLog), "glGetShaderInfoLog"},
      {reinterpret_cast<const void*>(glad_glGetShaderiv), "glGetShaderiv"},
      {reinterpret_cast<const void*>(glad_glGetUniformLocation), "glGetUniformLocation"},
      {reinterpret_cast<const void*>(glad_glLinkProgram), "glLinkProgram"},
      {reinterpret_cast<const void*>(glad_glPixelStorei), "glPixelStorei"},
      {reinterpret_cast<const void*>(glad_glReadPixels), "glReadPixels"},
      {reinterpret_cast<const void*>(glad_glRenderbufferStorage), "glRenderbufferStorage"},
      {reinterpret_cast<const void*>(glad_glShaderSource), "glShaderSource"},
      {reinterpret_cast<const void*>(glad_glTexImage2D), "glTexImage2D"},
      {reinterpret_cast<const void*>(glad_glTexParameteri), "glTexParameteri"},
      {reinterpret_cast<const void*>(glad_glVertexAttribPointer), "glVertexAttribPointer"},
      {reinterpret_cast<const void*>(glad_glViewport), "glViewport"},
      {reinterpret_cast<const void*>(glad_glScissor), "glScissor"},
      {reinterpret_cast<const void*>(glad_glUniformMatrix4fv), "glUniformMatrix4fv"},
      {reinterpret_cast<const void*>(glad_glUniform1f), "glUniform1f"},
      {reinterpret_cast<const void*>(glad_glUniform4fv), "glUniform4fv"},
      {reinterpret_cast<const void*>(glad_glUseProgram), "glUseProgram"},
  };
  for (const auto& entry : entries) {
    if (entry.function == nullptr) {
      LogCritical(std::string("[StandardOpenGL] The host's OpenGL has no ") + entry.name);
      // Stops at the first gap, so the log names one function even when several are absent.
      return false;
    }
  }
  return true;
}

}  // namespace

// The context must already be current. The steps depend on each other: the version text picks the
// loader, the loaded version decides whether a profile can be asked for, and the functions are
// checked last.
std::shared_ptr<IOpenGL> StandardOpenGL::Create(const GLProcAddressLoader& loader) {
  if (!loader) {
    LogCritical("[StandardOpenGL] No OpenGL function loader");
    return {};
  }
  // Fetched by hand, as the version text is needed before glad can be told which API to load.
  auto get_string = reinterpret_cast<PFNGLGETSTRINGPROC>(loader("glGetString"));
  const char* version =
      get_string ? reinterpret_cast<const char*>(get_string(GL_VERSION)) : nullptr;
  if (version == nullptr) {
    LogCritical("[StandardOpenGL] No current OpenGL context");
    return {};
  }
  const std::string version_text = version;
  // A prefix test: "OpenGL ES 3.2" is embedded, while a desktop text starts with its number, as in
  // "4.6.0".
  const bool embedded = version_text.rfind("OpenGL ES", 0) == 0;
  // glad takes a non-const pointer; LoadThroughHost casts it back to const, so the loader is not
  // changed.
  void* user = const_cast<GLProcAddressLoader*>(&loader);
  // glad's packed version, with major and minor read out by its macros; 0 means that loading
  // failed.
  int loaded = 0;
  if (embedded) {
    loaded = gladLoadGLES2UserPtr(LoadThroughHost, user);
  } else {
    // The merged loader lists the extensions of a GL 3+ context through glGetStringi but loads
    // that function only for GLES.
    glad_glGetStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(loader("glGetStringi"));
    loaded = gladLoadGLUserPtr(LoadThroughHost, user);
  }
  // ES 3.0 for unpacking rows of a given length (image tiles).
  if (loaded == 0 || (embedded ? !GLAD_GL_ES_VERSION_3_0 : !GLAD_GL_VERSION_2_1)) {
    // An ES 2.0 or desktop 2.0 context ends here even though its functions loaded.
    LogCritical("[StandardOpenGL] Can't use OpenGL " + version_text +
                ": the engine needs OpenGL 2.1 or OpenGL ES 3.0");
    return {};
  }
  // Profiles came with desktop 3.2, so 2.1 and 3.1 skip the query, which would be an invalid enum
  // there, while 3.2 and 4.0 are asked.
  if (!embedded && (GLAD_VERSION_MAJOR(loaded) > 3 ||
                    (GLAD_VERSION_MAJOR(loaded) == 3 && GLAD_VERSION_MINOR(loaded) >= 2))) {
    // Stays 0 if the query writes nothing, which counts as not core.
    GLint profile = 0;
    glGetIntegerv(kContextProfileMask, &profile);
    // A core profile does not draw from client memory, which is where ProgramAttribute points its
    // arrays.
    if ((profile & kContextCoreProfileBit) != 0) {
      LogCritical("[StandardOpenGL] Can't draw on a core profile context: " + version_text);
      return {};
    }
  }
  // Framebuffer objects are not part of desktop 2.1 itself, so a context can pass the version test
  // and still be refused here.
  if (!HasEveryFunction()) return {};
  // When memory runs out new gives null, and the caller gets an empty pointer as for the other
  // failures.
  std::shared_ptr<IOpenGL> result(new (std::nothrow) StandardOpenGL(embedded));
  return result;
}

StandardOpenGL::StandardOpenGL(bool embedded) : embedded_(embedded) {}

// Program asks this at every build to pick the fragment text.
bool StandardOpenGL::UsesAlternateShaderTexts() const { return embedded_; }

// Changes nothing in an already linked program until it is linked again.
void StandardOpenGL::AttachShader(GLuint program, GLuint shader) {
  glAttachShader(program, shader);
  CheckOpenGLError("glAttachShader");
}

// Matters only to blend factors that name the constant colour or alpha.
void StandardOpenGL::BlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glBlendColor(red, green, blue, alpha);
  CheckOpenGLError("glBlendColor");
}

// Sets the same pair for colour and alpha, replacing what BlendFuncSeparate set before.
void StandardOpenGL::BlendFunc(GLenum source, GLenum destination) {
  glBlendFunc(source, destination);
  CheckOpenGLError("glBlendFunc");
}

// Separate alpha factors matter on a transparent target: alpha 0.5 drawn over 0 with GL_SRC_ALPHA
// for alpha leaves 0.25, with GL_ONE it leaves 0.5.
void StandardOpenGL::BlendFuncSeparate(GLenum source_rgb, GLenum destination_rgb,
                                       GLenum source_alpha, GLenum destination_alpha) {
  glBlendFuncSeparate(source_rgb, destination_rgb, source_alpha, destination_alpha);
  CheckOpenGLError("glBlenFuncSeparate");
}

// Name 0 selects the context's default framebuffer. Draws, clears and reads follow this binding.
void StandardOpenGL::BindFramebuffer(GLenum target, GLuint framebuffer) {
  glBindFramebuffer(target, framebuffer);
  CheckOpenGLError("glBindFramebuffer");
}

void StandardOpenGL::BindRenderbuffer(GLenum target, GLuint renderbuffer) {
  glBindRenderbuffer(target, renderbuffer);
  CheckOpenGLError("glBindRenderbuffer");
}

// TexParameteri and TexImage2D act on the texture bound here, so the bind comes before them.
void StandardOpenGL::BindTexture(GLenum target, GLuint texture) {
  glBindTexture(target, texture);
  CheckOpenGLError("glBindTexture");
}

// Only GL_FRAMEBUFFER_COMPLETE means that the target can be drawn to; 0 reports an error in the
// call itself.
GLenum StandardOpenGL::CheckFramebufferStatus(GLenum target) {
  const GLenum status = glCheckFramebufferStatus(target);
  CheckOpenGLError("glCheckFramebufferStatus");
  return status;
}

// Ignores the viewport but is limited by the scissor box while that test is enabled.
void StandardOpenGL::Clear(GLbitfield mask) {
  glClear(mask);
  CheckOpenGLError("glClear");
}

// Only stores the colour; nothing is painted until Clear.
void StandardOpenGL::ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glClearColor(red, green, blue, alpha);
  CheckOpenGLError("glClearColor");
}

// A mistake in the shader text raises no GL error: the caller has to read GL_COMPILE_STATUS, as
// Program does.
void StandardOpenGL::CompileShader(GLuint shader) {
  glCompileShader(shader);
  CheckOpenGLError("glCompileShader");
}

GLuint StandardOpenGL::CreateProgram() {
  const GLuint program = glCreateProgram();
  CheckOpenGLError("glCreateProgram");
  return program;
}

// 0 means that no shader was made.
GLuint StandardOpenGL::CreateShader(GLenum type) {
  const GLuint shader = glCreateShader(type);
  CheckOpenGLError("glCreateShader");
  return shader;
}

void StandardOpenGL::DeleteFramebuffers(GLsizei count, const GLuint* framebuffers) {
  glDeleteFramebuffers(count, framebuffers);
  CheckOpenGLError("glDeleteFramebuffers");
}

// A program in use is only marked, and goes when another one takes its place.
void StandardOpenGL::DeleteProgram(GLuint program) {
  glDeleteProgram(program);
  CheckOpenGLError("glDeleteProgram");
}

void StandardOpenGL::DeleteRenderbuffers(GLsizei count, const GLuint* renderbuffers) {
  glDeleteRenderbuffers(count, renderbuffers);
  CheckOpenGLError("glDeleteRenderbuffers");
}

void StandardOpenGL::DeleteShader(GLuint shader) {
  glDeleteShader(shader);
  CheckOpenGLError("glDeleteShader");
}

// Takes an array of names and skips zeros; a deleted texture that was bound leaves 0 bound.
void StandardOpenGL::DeleteTextures(GLsizei count, const GLuint* textures) {
  glDeleteTextures(count, textures);
  CheckOpenGLError("glDeleteTextures");
}

void StandardOpenGL::Disable(GLenum capability) {
  glDisable(capability);
  CheckOpenGLError("glDisable");
}

// index is an attribute location, and the switch belongs to the context rather than to a program.
void StandardOpenGL::DisableVertexAttribArray(GLuint index) {
  glDisableVertexAttribArray(index);
  CheckOpenGLError("glDisableVertexAttribArray");
}

// count is in vertices, not bytes or triangles. Client arrays are read during this call, so their
// memory may be reused once it returns.
void StandardOpenGL::DrawArrays(GLenum mode, GLint first, GLsizei count) {
  glDrawArrays(mode, first, count);
  CheckOpenGLError("glDrawArrays");
}

void StandardOpenGL::Enable(GLenum capability) {
  glEnable(capability);
  CheckOpenGLError("glEnable");
}

void StandardOpenGL::EnableVertexAttribArray(GLuint index) {
  glEnableVertexAttribArray(index);
  CheckOpenGLError("glEnableVertexAttribArray");
}

void StandardOpenGL::FramebufferRenderbuffer(GLenum target, GLenum attachment,
                                             GLenum renderbuffer_target, GLuint renderbuffer) {
  glFramebufferRenderbuffer(target, attachment, renderbuffer_target, renderbuffer);
  CheckOpenGLError("glFramebufferRenderbuffer");
}

// While the texture is attached and drawn to, sampling it in the same draw is undefined.
void StandardOpenGL::FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texture_target,
                                          GLuint texture, GLint level) {
  glFramebufferTexture2D(target, attachment, texture_target, texture, level);
  CheckOpenGLError("glFramebufferTexture2D");
}

// Reserves names only; the framebuffer comes into being when its name is first bound.
void StandardOpenGL::GenFramebuffers(GLsizei count, GLuint* framebuffers) {
  glGenFramebuffers(count, framebuffers);
  CheckOpenGLError("glGenFramebuffers");
}

void StandardOpenGL::GenRenderbuffers(GLsizei count, GLuint* renderbuffers) {
  glGenRenderbuffers(count, renderbuffers);
  CheckOpenGLError("glGenRenderbuffers");
}

void StandardOpenGL::GenTextures(GLsizei count, GLuint* textures) {
  glGenTextures(count, textures);
  CheckOpenGLError("glGenTextures");
}

// -1 also covers an attribute that the text declares but does not use, since the compiler may drop
// it.
GLint StandardOpenGL::GetAttribLocation(GLuint program, const GLchar* name) {
  const GLint location = glGetAttribLocation(program, name);
  CheckOpenGLError("glGetAttribLocation");
  return location;
}

GLenum StandardOpenGL::GetError() {
  // Taken before CheckOpenGLError runs, because reading an error in GL also clears it.
  const GLenum code = glGetError();
  CheckOpenGLError("glGetError");
  return code;
}

// values needs room for the whole answer: GL_VIEWPORT writes four numbers, for example.
void StandardOpenGL::GetIntegerv(GLenum name, GLint* values) {
  glGetIntegerv(name, values);
  CheckOpenGLError("glGetIntegerv");
}

// size includes the closing zero, so 256 leaves room for 255 characters; length may be null.
void StandardOpenGL::GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log) {
  glGetProgramInfoLog(program, size, length, log);
  CheckOpenGLError("glGetProgramInfoLog");
}

void StandardOpenGL::GetProgramiv(GLuint program, GLenum name, GLint* values) {
  glGetProgramiv(program, name, values);
  CheckOpenGLError("glGetProgramiv");
}

void StandardOpenGL::GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log) {
  glGetShaderInfoLog(shader, size, length, log);
  CheckOpenGLError("glGetShaderInfoLog");
}

void StandardOpenGL::GetShaderiv(GLuint shader, GLenum name, GLint* values) {
  glGetShaderiv(shader, name, values);
  CheckOpenGLError("glGetShaderiv");
}

// -1 stands for a name the linked program does not use; the uniform calls silently ignore that
// location.
GLint StandardOpenGL::GetUniformLocation(GLuint program, const GLchar* name) {
  const GLint location = glGetUniformLocation(program, name);
  CheckOpenGLError("glGetUnformLocation");
  return location;
}

// Failure shows in GL_LINK_STATUS, not as a GL error. A successful link sets the program's
// uniforms back to 0.
void StandardOpenGL::LinkProgram(GLuint program) {
  glLinkProgram(program);
  CheckOpenGLError("glLinkProgram");
}

// The value stays set for later transfers: unpack settings affect TexImage2D, pack settings
// ReadPixels.
void StandardOpenGL::PixelStorei(GLenum name, GLint value) {
  glPixelStorei(name, value);
  CheckOpenGLError("glPixelStorei");
}

// y counts from the bottom and the lowest row comes first. Rows are padded to the pack alignment:
// with 4, three RGB pixels of 9 bytes take 12.
void StandardOpenGL::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                                GLenum type, void* pixels) {
  glReadPixels(x, y, width, height, format, type, pixels);
  CheckOpenGLError("glReadPixels");
}

// Needs a bound renderbuffer, whose former contents are lost.
void StandardOpenGL::RenderbufferStorage(GLenum target, GLenum internal_format, GLsizei width,
                                         GLsizei height) {
  glRenderbufferStorage(target, internal_format, width, height);
  CheckOpenGLError("glRenderBufferStorage");
}

// Null lengths mean zero-terminated texts. GL copies them, so they may be freed afterwards.
void StandardOpenGL::ShaderSource(GLuint shader, GLsizei count, const GLchar* const* texts,
                                  const GLint* lengths) {
  glShaderSource(shader, count, texts, lengths);
  CheckOpenGLError("glShaderSource");
}

// Null pixels reserve the storage and leave its contents undefined, which suits a texture that is
// drawn into first.
void StandardOpenGL::TexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                                GLsizei height, GLint border, GLenum format, GLenum type,
                                const void* pixels) {
  glTexImage2D(target, level, internal_format, width, height, border, format, type, pixels);
  CheckOpenGLError("glTexImage2D");
}

void StandardOpenGL::TexParameteri(GLenum target, GLenum name, GLint value) {
  glTexParameteri(target, name, value);
  CheckOpenGLError("glTexParameteri");
}

// stride is the byte distance between vertices, with 0 for tightly packed ones: four position
// floats followed by two texture floats need 24.
void StandardOpenGL::VertexAttribPointer(GLuint index, GLint size, GLenum type,
                                         GLboolean normalized, GLsizei stride,
                                         const void* pointer) {
  glVertexAttribPointer(index, size, type, normalized, stride, pointer);
  CheckOpenGLError("glVertexAttribPointer");
}

// Places the -1 to 1 range on this rectangle, counted from the lower left: with x 0 and width 200,
// 0 lands at pixel 100.
void StandardOpenGL::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  glViewport(x, y, width, height);
  CheckOpenGLError("glViewport");
}

// Has an effect only while GL_SCISSOR_TEST is enabled; y counts from the bottom here too.
void StandardOpenGL::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  glScissor(x, y, width, height);
  CheckOpenGLError("glScissor");
}

// count is in matrices of 16 floats each, not in floats.
void StandardOpenGL::UniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                      const GLfloat* value) {
  glUniformMatrix4fv(location, count, transpose, value);
  CheckOpenGLError("glUniformMatrix4fv");
}

void StandardOpenGL::Uniform1f(GLint location, GLfloat value) {
  glUniform1f(location, value);
  CheckOpenGLError("glUniform1f");
}

// A count of 1 reads four floats.
void StandardOpenGL::Uniform4fv(GLint location, GLsizei count, const GLfloat* value) {
  glUniform4fv(location, count, value);
  CheckOpenGLError("glUniform4fv");
}

// Uniform values are stored in the program, so they are still there when it is used again.
void StandardOpenGL::UseProgram(GLuint program) {
  glUseProgram(program);
  CheckOpenGLError("glUseProgram");
}

}  // namespace velmora
