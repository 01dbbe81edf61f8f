#include "velmora/gl/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace velmora_test {

namespace {

EGLDisplay Display() {
  static EGLDisplay display = [] {
    EGLDisplay made =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (made == EGL_NO_DISPLAY || !eglInitialize(made, &major, &minor)) {
      std::fprintf(stderr, "EGL: no surfaceless display (error 0x%x)\n", eglGetError());
      return EGL_NO_DISPLAY;
    }
    return made;
  }();
  return display;
}

}  // namespace

std::string ContextName(ContextKind kind) {
  return kind == ContextKind::kDesktop ? "Desktop" : "Embedded";
}

void PrintTo(ContextKind kind, std::ostream* out) { *out << ContextName(kind); }

EglContext* EglContext::Shared(ContextKind kind) {
  static EglContext* desktop = Make(ContextKind::kDesktop);
  static EglContext* embedded = Make(ContextKind::kEmbedded);
  return kind == ContextKind::kDesktop ? desktop : embedded;
}

EglContext* EglContext::Spare(ContextKind kind) {
  static EglContext* desktop = Make(ContextKind::kDesktop);
  static EglContext* embedded = Make(ContextKind::kEmbedded);
  return kind == ContextKind::kDesktop ? desktop : embedded;
}

EglContext* EglContext::Make(ContextKind kind) {
  EGLDisplay display = Display();
  if (display == EGL_NO_DISPLAY) return nullptr;
  const bool desktop = kind == ContextKind::kDesktop;
  if (!eglBindAPI(desktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API)) return nullptr;
  const EGLint desktop_attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                       2,
                                       EGL_CONTEXT_MINOR_VERSION,
                                       1,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                       EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                       EGL_NONE};
  const EGLint embedded_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                        desktop ? desktop_attributes : embedded_attributes);
  if (context == EGL_NO_CONTEXT) {
    std::fprintf(stderr, "EGL: no %s context (error 0x%x)\n", ContextName(kind).c_str(),
                 eglGetError());
    return nullptr;
  }
  return new EglContext(kind, context);
}

bool EglContext::MakeCurrent() {
  if (eglGetCurrentContext() == context_) return true;
  // Each client API has its own current context: release the other API's first.
  ReleaseCurrent();
  if (!eglBindAPI(kind_ == ContextKind::kDesktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API)) {
    return false;
  }
  return eglMakeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void EglContext::ReleaseCurrent() {
  for (EGLenum api : {EGL_OPENGL_API, EGL_OPENGL_ES_API}) {
    eglBindAPI(api);
    eglMakeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

velmora::GLProcAddressLoader EglContext::Loader() {
  return [](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); };
}

}  // namespace velmora_test
