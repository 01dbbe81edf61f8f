#pragma once

#include <cstdint>

namespace velmora {

// Implemented by the host: the framebuffer its view is drawn into. Asked at every bind of the
// front layer, since a widget's framebuffer is not the window's (0) and changes on resize.
class IHostFramebuffer {
 public:
  virtual ~IHostFramebuffer() = default;
  virtual std::uint32_t GetFramebuffer() const = 0;
  // True when the framebuffer keeps what the last frame drew until the next one (nothing
  // clears or discards it between paints): the engine then draws again only what changed. A
  // framebuffer the host replaces comes under a new name and is drawn whole.
  virtual bool KeepsContent() const { return false; }
};

}  // namespace velmora
