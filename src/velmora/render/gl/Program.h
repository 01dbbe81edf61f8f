#pragma once

#include <memory>
#include <vector>

#include "velmora/ICheckable.h"
#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLContextRetriever.h"
#include "velmora/render/gl/IOpenGLObject.h"
#include "velmora/render/gl/ShaderText.h"

namespace velmora {

class ProgramAttribute;

// One linked GLSL program with its named attributes and uniforms. It builds at construction
// (the GL context must be current), choosing the GLSL ES fragment text on an ES context; a
// failed compile or link is logged with the driver's message and leaves it not ready.
// Drawing with it: Use, set the uniforms, SetPointer for every attribute, DrawArrays, Disable
// every attribute.
class Program : public ICheckable, public IOpenGLObject {
 public:
  ~Program() override;

  bool IsReady() const override;
  void Use();
  IOpenGL& GetOpenGL() const;
  // The GL name of the last successful link (0 before one).
  GLuint GetName() const;

 protected:
  Program(const ShaderTexts& texts, const std::shared_ptr<IOpenGLContextRetriever>& retriever,
          const std::shared_ptr<IOpenGL>& gl);
  // Builds the first texts; when they do not make a ready program, the second ones.
  Program(const ShaderTexts& first, const ShaderTexts& second,
          const std::shared_ptr<IOpenGLContextRetriever>& retriever,
          const std::shared_ptr<IOpenGL>& gl);

  // The body of every Delete: logs the message (when given) and gives up the GL program once.
  void DeleteWithMessage(const char* message);
  // The body of every Recreate: logs request_message, builds the texts again (asking for the
  // alternate texts again), resets every attribute binding so that locations are looked up in
  // the new program, and logs failure_message when the result is not ready. Either message may
  // be null.
  void RecreateWithMessages(const char* request_message, const char* failure_message);

 private:
  friend class ProgramAttribute;

  void Build(const ShaderTexts& texts);
  void BuildWithFallback();
  // The compiled shader, or 0 after logging the driver's message.
  GLuint CompileOneShader(GLenum type, const char* text);
  void Destroy();
  void AddAttribute(ProgramAttribute* attribute);

  GLuint program_ = 0;
  bool ready_ = false;
  // The GL program of the last successful link has been deleted through this object.
  bool deleted_ = false;
  std::shared_ptr<IOpenGLContextRetriever> context_retriever_;
  std::shared_ptr<IOpenGL> gl_;
  ShaderTexts texts_;
  ShaderTexts fallback_texts_;
  std::vector<ProgramAttribute*> attributes_;
};

}  // namespace velmora
