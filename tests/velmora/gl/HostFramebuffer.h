#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "velmora/Size.h"
#include "velmora/IHostFramebuffer.h"
#include "velmora/render/gl/IOpenGL.h"

namespace velmora_test {

using Rgba = std::array<std::uint8_t, 4>;

// What a host draws its view into: a framebuffer object with an RGBA texture, standing in for
// a widget's framebuffer (never 0). Replace makes a new one, as a widget does on resize.
class HostFramebuffer : public velmora::IHostFramebuffer {
 public:
  HostFramebuffer(const std::shared_ptr<velmora::IOpenGL>& gl, const velmora::Size& size);
  ~HostFramebuffer() override;

  std::uint32_t GetFramebuffer() const override;
  // Nothing clears it between frames, as a widget that keeps its framebuffer.
  bool KeepsContent() const override { return true; }
  // The colour texture it draws into.
  velmora::GLuint GetTexture() const { return texture_; }
  void Replace(const velmora::Size& size);
  // Binds it and reads one pixel (from the bottom left).
  Rgba ReadPixel(int x, int y);

 private:
  void Make(const velmora::Size& size);
  void Free();

  std::shared_ptr<velmora::IOpenGL> gl_;
  velmora::GLuint framebuffer_ = 0;
  velmora::GLuint texture_ = 0;
};

// Reads one pixel of whatever framebuffer is bound.
Rgba ReadBoundPixel(velmora::IOpenGL& gl, int x, int y);

}  // namespace velmora_test
