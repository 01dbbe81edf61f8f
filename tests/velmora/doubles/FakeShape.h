#pragma once

#include <cstdint>
#include <memory>

#include "velmora/model/NotEditable.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/Shape.h"

namespace velmora_test {

// A rectangle-like shape built the way real shapes are: on the shape base with the mixins.
// Its bounds are its rectangle; it moves, has markers (a selection frame) and an internal state.
class FakeShape : public velmora::Shape,
                  public velmora::NotEditable,
                  public velmora::NotInputReceiver {
 public:
  FakeShape(std::uint16_t id, const velmora::Rect& rect,
            const velmora::ShapeProperties& properties = {});

  static std::shared_ptr<FakeShape> Make(std::uint16_t id, const velmora::Rect& rect);

  bool IsReady() const override { return true; }
  int GetVisualKind() const override { return visual_kind; }

  void Render(const velmora::IConversions&) override { ++render_count; }
  void RenderForHit(const velmora::IConversions&) override { ++hit_render_count; }
  bool NeedsBackground() const override { return false; }
  int GetShadowKind() const override { return GetShadow() ? 1 : 0; }
  bool GetOpacityOverride(float&) const override { return false; }
  bool IsComposite() const override { return false; }
  std::shared_ptr<velmora::IStageIterator> CreateChildIterator() override { return {}; }

  bool IsBound() const override { return bound; }
  velmora::Rect GetBounds(const velmora::IConversions&) const override { return rect; }

  bool IsMovable() const override { return true; }
  bool IsDraggable() const override { return true; }
  void BeginMove(const velmora::Point& point) override;
  void Move(const velmora::Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const velmora::Point& offset) override;

  bool IsSelectable() const override { return true; }
  bool RaisesOnSelect() const override { return true; }
  std::vector<std::shared_ptr<velmora::ISceneElement>> CreateMarkers(
      const std::shared_ptr<velmora::IVisualsFactory>& visuals_factory) override;

  velmora::Rect GetFrameRect() const override { return rect; }
  void BeginMarkerMove() override { saved_rect = rect; }
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override { return true; }
  velmora::InternalState GetInternalState() const override;
  void SetInternalState(const velmora::InternalState& state) override;

  // Moves the rectangle and reports the settled change like a finished marker drag would.
  void SetRectPermanently(const velmora::Rect& new_rect);

  velmora::Rect rect;
  velmora::Rect saved_rect;
  velmora::Point grab_point;
  bool bound = true;
  // A rectangle unless a test needs another kind.
  int visual_kind = 101;
  int render_count = 0;
  int hit_render_count = 0;

 protected:
  // Both quarter turns transform the rectangle; nothing is notified.
  void Turn(const velmora::Matrix4& matrix) override;
};

}  // namespace velmora_test
