/*
 * Stands in for the small renderers of back image, frames, markers and cursor, so that callers can
 * run without real drawing. Where a fake records, each Render call appends its arguments to a
 * vector, so the size gives the number of calls and the order gives their sequence; the
 * conversions are ignored. The ready flag feeds IsReady alone: Render records even when it is
 * false.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/render/IBackImageRenderer.h"
#include "velmora/render/ICropHighlighterRenderer.h"
#include "velmora/render/ICursorRenderer.h"
#include "velmora/render/IImageFrameRenderer.h"
#include "velmora/render/IMarkerRenderer.h"
#include "velmora/render/IResizePictureRenderer.h"
#include "velmora/render/ISelectionFrameRenderer.h"

namespace velmora_test {

class FakeBackImageRenderer : public velmora::IBackImageRenderer {
 public:
  explicit FakeBackImageRenderer(bool ready = true) : ready(ready) {}
  bool IsReady() const override { return ready; }
  // Pushes to both vectors, so rendered[i] and rotations[i] belong to the same call.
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

class FakeMarkerRenderer : public velmora::IMarkerRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Point& position, const velmora::IConversions&) override {
    rendered.push_back(position);
  }
  // Hit drawing leaves no trace; rendered counts visible drawing alone.
  void RenderHit(int, std::uint16_t, std::uint8_t, const velmora::Point&,
                 const velmora::IConversions&) override {}

  bool ready = true;
  std::vector<velmora::Point> rendered;
};

// Keeps what it drew; the dash phase it is handed wraps at 8.
class FakeSelectionFrameRenderer : public velmora::ISelectionFrameRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect& rect, std::int16_t frame_margin, std::uint32_t& step,
              const velmora::IConversions&) override {
    rendered.push_back(rect);
    margin = frame_margin;
    // The step is kept before the wrap: a caller passing 8 leaves 8 in steps and gets 0 back
    // through the reference. The fake does not advance the step itself.
    steps.push_back(step);
    if (step >= 8) step = 0;
  }

  bool ready = true;
  std::vector<velmora::Rect> rendered;
  // Margin of the latest call; -1 until the first one.
  std::int16_t margin = -1;
  std::vector<std::uint32_t> steps;
};

class FakeCursorRenderer : public velmora::ICursorRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Point& top, const velmora::Point& bottom,
              const velmora::IConversions&) override {
    // One pair per call, top first, then bottom.
    rendered.push_back({top, bottom});
  }

  bool ready = true;
  std::vector<std::pair<velmora::Point, velmora::Point>> rendered;
};

// Records nothing in either call; a test can steer just its readiness.
class FakeCropHighlighterRenderer : public velmora::ICropHighlighterRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect&, const velmora::IConversions&) override {}
  void RenderHit(int, std::uint16_t, std::uint8_t, const velmora::Rect&,
                 const velmora::IConversions&) override {}

  bool ready = true;
};

// Its Render is empty as well, so it serves where a renderer is needed and its drawing is not
// looked at.
class FakeResizePictureRenderer : public velmora::IResizePictureRenderer {
 public:
  bool IsReady() const override { return ready; }
  void Render(const velmora::Rect&, const velmora::IConversions&) override {}

  bool ready = true;
};

}  // namespace velmora_test
