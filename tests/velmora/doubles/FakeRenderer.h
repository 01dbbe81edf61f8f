#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "velmora/render/IRenderer.h"

namespace velmora_test {

// A scene renderer without GL: its hit buffer is a table of window pixels and keys that a test
// fills, IsChanged answers what the test sets, and the calls it gets are counted.
class FakeRenderer : public velmora::IRenderer {
 public:
  struct HitKey {
    int kind = 0;
    std::uint16_t id = 0;
    std::uint8_t sub_id = 0;
  };

  // The pixel (x, y) now shows the hit key of an element.
  void SetHit(std::int32_t x, std::int32_t y, HitKey key) { hits[{x, y}] = key; }

  bool IsReady() const override { return ready; }
  void Resize(const velmora::Size& size) override { resized.push_back(size); }
  void AddRenderConsiderable(const std::shared_ptr<velmora::IRenderConsiderable>& part) override {
    considerables.push_back(part);
  }
  bool IsChanged() const override { return changed; }
  std::shared_ptr<velmora::IVisualRenderersFactory> CreateVisualRenderersFactory() override {
    return {};
  }
  velmora::ResultCode Render(const std::shared_ptr<velmora::IConversions>& conversions) override;
  // Pixels without an entry show nothing (kind 0); while readable is false nothing is read.
  bool ReadHit(std::uint32_t x, std::uint32_t y, int& kind, std::uint16_t& id,
               std::uint8_t& sub_id) override;
  void DisableHitRendering() override { hit_rendering = false; }
  void EnableHitRendering() override { hit_rendering = true; }
  bool IsHitRenderingEnabled() const override { return hit_rendering; }
  void ToggleFrameOutline() override {}
  void ToggleCombinedLayerView() override {}
  void SetAntialiasingIntensities(float, float) override {}
  void DeleteGLObjects() override { ++gl_objects_deleted; }
  void RecreateGLObjects() override { ++gl_objects_recreated; }
  velmora::ResultCode SaveImage(velmora::IImageWriter*, bool,
                                const std::shared_ptr<velmora::IStageMeasures>&) override {
    ++saves;
    return velmora::result::kDone;
  }
  void UseNormalScenario() override { resize_scenario = false; }
  void UseResizeScenario() override { resize_scenario = true; }

  bool ready = true;
  bool changed = false;
  bool readable = true;
  bool hit_rendering = true;
  bool resize_scenario = false;
  std::map<std::pair<std::int32_t, std::int32_t>, HitKey> hits;
  std::vector<velmora::Size> resized;
  std::vector<std::shared_ptr<velmora::IRenderConsiderable>> considerables;
  int renders = 0;
  int gl_objects_deleted = 0;
  int gl_objects_recreated = 0;
  int saves = 0;
  int measures_changes = 0;

 protected:
  void HandleMeasuresChanged() override { ++measures_changes; }
};

}  // namespace velmora_test
