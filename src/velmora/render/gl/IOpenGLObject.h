#pragma once

namespace velmora {

// An object that owns GL names (programs, layers, textures). Delete gives them up without
// asking for the context (the caller has made it current); Recreate makes them again in a new
// context after the old one was given up.
class IOpenGLObject {
 public:
  virtual ~IOpenGLObject() = default;
  virtual void Delete() = 0;
  virtual void Recreate() = 0;
};

}  // namespace velmora
