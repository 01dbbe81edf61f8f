#pragma once

#include <memory>

#include "velmora/render/gl/IOpenGL.h"
#include "velmora/render/gl/IOpenGLEnvironment.h"

namespace velmora {

// Asks the GL each time; a size below 256 counts as 256.
class OpenGLEnvironment : public IOpenGLEnvironment {
 public:
  explicit OpenGLEnvironment(const std::shared_ptr<IOpenGL>& gl);

  std::uint32_t GetMaxTileSize() const override;
  std::uint32_t GetMaxRenderbufferSize() const override;

 private:
  std::uint32_t QueryAtLeast256(GLenum name) const;

  std::shared_ptr<IOpenGL> gl_;
};

}  // namespace velmora
