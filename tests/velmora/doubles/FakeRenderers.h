#pragma once

#include <vector>

#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/render/IBackImageRenderer.h"
#include "velmora/render/IImageFrameRenderer.h"

namespace velmora_test {

class FakeBackImageRenderer : public velmora::IBackImageRenderer {
 public:
  explicit FakeBackImageRenderer(bool ready = true) : ready(ready) {}
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect& rect, const velmora::Rotation& rotation,
              const velmora::IConversions&) override {
    rendered.push_back(rect);
    rotations.push_back(rotation);
  }

  bool ready;
  std::vector<velmora::Rect> rendered;
  std::vector<velmora::Rotation> rotations;
};

class FakeImageFrameRenderer : public velmora::IImageFrameRenderer {
 public:
  explicit FakeImageFrameRenderer(bool ready = true) : ready(ready) {}
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect& rect, const velmora::IConversions&) override {
    rendered.push_back(rect);
  }

  bool ready;
  std::vector<velmora::Rect> rendered;
};

}  // namespace velmora_test
