#pragma once

#include <memory>

#include "velmora/gl/HostFramebuffer.h"
#include "velmora/render/gl/OpenGLData.h"

namespace velmora_test {

// Reads single texels of the bound texture by drawing them with the texture program into
// one pixel of the host framebuffer.
class TextureProbe {
 public:
  TextureProbe(velmora::OpenGLData& data, HostFramebuffer& host);

  // The texel at texture coordinates (s, t), as the texture program samples it.
  Rgba Sample(float s, float t);
  // The texel (x, y) of a width x height texture, sampled at its centre.
  Rgba Texel(int x, int y, int width, int height);

 private:
  velmora::OpenGLData& data_;
  HostFramebuffer& host_;
};

}  // namespace velmora_test
