#pragma once

#include <cstdint>

namespace velmora {

// Implemented by the host: the framebuffer its view is drawn into. Asked at every bind of the
// front layer, since a widget's framebuffer is not the window's (0) and changes on resize.
class IHostFramebuffer {
 public:
  virtual ~IHostFramebuffer() = default;
  virtual std::uint32_t GetFramebuffer() const = 0;
};

}  // namespace velmora
