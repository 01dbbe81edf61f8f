#pragma once

#include <ostream>
#include <string>

#include "velmora/GLProcAddressLoader.h"

namespace velmora_test {

// The kinds of GL context the engine runs on.
enum class ContextKind {
  kDesktop,   // desktop OpenGL, compatibility profile
  kEmbedded,  // OpenGL ES 3
};

std::string ContextName(ContextKind kind);
// How GoogleTest prints a context kind.
void PrintTo(ContextKind kind, std::ostream* out);

// GL contexts on Mesa's surfaceless EGL platform: no display, no window; tests draw into
// framebuffer objects. Each context is made on first use and kept for the whole test program,
// so the programs of one executable share them.
class EglContext {
 public:
  // The shared context of this kind; null (after printing why) when EGL cannot make it.
  static EglContext* Shared(ContextKind kind);
  // A second, unshared context of this kind, as a host gets when its context is replaced.
  static EglContext* Spare(ContextKind kind);

  // Makes this context the thread's current one (releasing any other).
  bool MakeCurrent();
  // Leaves the thread without a current context.
  static void ReleaseCurrent();
  ContextKind GetKind() const { return kind_; }
  // eglGetProcAddress, as a host hands it to the engine.
  static velmora::GLProcAddressLoader Loader();

 private:
  EglContext(ContextKind kind, void* context) : kind_(kind), context_(context) {}
  static EglContext* Make(ContextKind kind);

  ContextKind kind_;
  void* context_;
};

}  // namespace velmora_test
