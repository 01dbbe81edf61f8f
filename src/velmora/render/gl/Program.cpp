/*
 * Turns a pair of shader texts into a linked GL program and keeps its name for the attributes and
 * uniforms, which reach GL through GetOpenGL and GetName. Build does the work for construction and
 * for Recreate, with a second pair of texts as a fallback where one was given. ready_ says that
 * the last build succeeded, deleted_ that program_ has been given up; together they decide what
 * the destructor still has to delete.
 */
#include "velmora/render/gl/Program.h"

#include <glad/gl.h>

#include <string>

#include "velmora/Log.h"
#include "velmora/render/gl/ProgramAttribute.h"

namespace velmora {

namespace {

// May answer null when the chosen text was not given; Build tests for that.
const char* FragmentFor(const ShaderTexts& texts, const IOpenGL& gl) {
  return gl.UsesAlternateShaderTexts() ? texts.alternate_fragment : texts.fragment;
}

}  // namespace

// Runs before the attribute members of a derived class exist, so this first build has no bindings
// to reset.
Program::Program(const ShaderTexts& texts,
                 const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                 const std::shared_ptr<IOpenGL>& gl)
    : context_retriever_(retriever), gl_(gl), texts_(texts) {
  Build(texts_);
}

Program::Program(const ShaderTexts& first, const ShaderTexts& second,
                 const std::shared_ptr<IOpenGLContextRetriever>& retriever,
                 const std::shared_ptr<IOpenGL>& gl)
    : context_retriever_(retriever), gl_(gl), texts_(first), fallback_texts_(second) {
  Build(texts_);
  if (!ready_) {
    LogCritical("[Program] Selecting variant");
    Build(fallback_texts_);
  }
}

// Derived members are destroyed before this body runs, so attributes_ holds dangling pointers here
// and must not be used.
Program::~Program() {
  if (ready_ && !deleted_ && context_retriever_ && context_retriever_->ActivateContext()) {
    gl_->DeleteProgram(program_);
    deleted_ = true;
  }
}

bool Program::IsReady() const { return ready_; }

void Program::Use() { gl_->UseProgram(program_); }

IOpenGL& Program::GetOpenGL() const { return *gl_; }

GLuint Program::GetName() const { return program_; }

void Program::DeleteWithMessage(const char* message) {
  if (message != nullptr) LogInformation(message);
  Destroy();
}

void Program::RecreateWithMessages(const char* request_message, const char* failure_message) {
  if (request_message != nullptr) LogInformation(request_message);
  BuildWithFallback();
  // Reset follows a failed build too: old locations must not outlive the old program.
  for (ProgramAttribute* attribute : attributes_) attribute->Reset();
  if (!ready_ && failure_message != nullptr) LogCritical(failure_message);
}

void Program::Build(const ShaderTexts& texts) {
  // Cleared first, so each early return below leaves the program not ready, while program_ changes
  // only on success.
  ready_ = false;
  if (!gl_) return;
  const char* fragment_text = FragmentFor(texts, *gl_);
  // Without a text GL gets nothing to compile: the program stays not ready.
  if (texts.vertex == nullptr || fragment_text == nullptr) return;
  const GLuint vertex = CompileOneShader(GL_VERTEX_SHADER, texts.vertex);
  if (vertex == 0) return;
  const GLuint fragment = CompileOneShader(GL_FRAGMENT_SHADER, fragment_text);
  if (fragment == 0) {
    // Not attached to a program yet, so nothing else would release it.
    gl_->DeleteShader(vertex);
    return;
  }
  const GLuint program = gl_->CreateProgram();
  gl_->AttachShader(program, vertex);
  gl_->AttachShader(program, fragment);
  gl_->LinkProgram(program);
  // Starts at 0, so a query that writes nothing counts as a failed link.
  GLint linked = 0;
  gl_->GetProgramiv(program, GL_LINK_STATUS, &linked);
  // Attached shaders are only flagged: they go with the program that holds them.
  gl_->DeleteShader(vertex);
  gl_->DeleteShader(fragment);
  if (linked != 0) {
    program_ = program;
    ready_ = true;
    // A rebuilt program is this object's to delete again.
    deleted_ = false;
    return;
  }
  GLchar info[256] = {};
  gl_->GetProgramInfoLog(program, sizeof info, nullptr, info);
  LogCritical(std::string("[Program] Can't link program. Error: ") + info);
  gl_->DeleteProgram(program);
}

// A null vertex text marks a program built without a fallback.
void Program::BuildWithFallback() {
  Build(texts_);
  if (!ready_ && fallback_texts_.vertex != nullptr) Build(fallback_texts_);
}

GLuint Program::CompileOneShader(GLenum type, const char* text) {
  const GLuint shader = gl_->CreateShader(type);
  if (shader == 0) return 0;
  gl_->ShaderSource(shader, 1, &text, nullptr);
  gl_->CompileShader(shader);
  GLint compiled = 0;
  gl_->GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != 0) return shader;
  GLchar info[256] = {};
  gl_->GetShaderInfoLog(shader, sizeof info, nullptr, info);
  LogCritical(std::string("[Program] Can't compile shader. Error: ") + info);
  gl_->DeleteShader(shader);
  return 0;
}

void Program::Destroy() {
  if (!deleted_) {
    // Before a successful link program_ is 0, a name GL ignores on deletion.
    gl_->DeleteProgram(program_);
    deleted_ = true;
  }
  ready_ = false;
}

// Stores a plain pointer; ProgramAttribute cannot be copied, so its address stays good as long as
// the member lives.
void Program::AddAttribute(ProgramAttribute* attribute) { attributes_.push_back(attribute); }

}  // namespace velmora
