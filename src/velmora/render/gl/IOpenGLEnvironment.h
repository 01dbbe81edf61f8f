#pragma once

#include <cstdint>

namespace velmora {

// The GL limits the engine needs.
class IOpenGLEnvironment {
 public:
  virtual ~IOpenGLEnvironment() = default;
  // Half the largest texture size, so never less than 128: the edge of an atlas tile.
  virtual std::uint32_t GetMaxTileSize() const = 0;
  // The largest renderbuffer size, at least 256.
  virtual std::uint32_t GetMaxRenderbufferSize() const = 0;
};

}  // namespace velmora
