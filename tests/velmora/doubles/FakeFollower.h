#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/INeedRefreshMarkersObserverHelper.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/NotBound.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/NotMovable.h"
#include "velmora/model/NotSelectable.h"
#include "velmora/model/ZOrdered.h"

namespace velmora_test {

// A stand-in for markers and selection frames: an identifiable front-stage element that places
// itself at its owner's point or rectangle whenever the owner refreshes its markers.
class FakeFollower : public velmora::ICheckable,
                     public velmora::ISceneElement,
                     public velmora::NotBound,
                     public velmora::Changeable,
                     public velmora::NotEditable,
                     public velmora::NotHasProperties,
                     public velmora::NotHasTarget,
                     public velmora::NotInputReceiver,
                     public velmora::NotMovable,
                     public velmora::NotSelectable,
                     public velmora::ZOrdered,
                     public velmora::INeedRefreshMarkersObserverHelper {
 public:
  FakeFollower(int hit_kind, std::uint16_t id, int visual_kind,
               const std::shared_ptr<velmora::IManipulable>& owner,
               velmora::MarkerGetter point_getter, velmora::RectGetter rect_getter);

  bool IsReady() const override { return ready; }
  int GetHitKind() const override { return hit_kind; }
  std::uint16_t GetId() const override { return id; }
  std::uint8_t GetSubId() const override { return 0; }
  int GetVisualKind() const override { return visual_kind; }

  void Render(const velmora::IConversions&) override {}
  void RenderForHit(const velmora::IConversions&) override {}
  bool NeedsBackground() const override { return false; }
  int GetShadowKind() const override { return 0; }
  bool GetOpacityOverride(float&) const override { return false; }
  bool IsComposite() const override { return false; }
  std::shared_ptr<velmora::IStageIterator> CreateChildIterator() override { return {}; }
  void RotateCounterclockwise(const velmora::Matrix4&) override {}
  void RotateClockwise(const velmora::Matrix4&) override {}

  int hit_kind;
  std::uint16_t id;
  int visual_kind;
  std::weak_ptr<velmora::IManipulable> owner;
  velmora::MarkerGetter point_getter;
  velmora::RectGetter rect_getter;
  velmora::Point position;
  velmora::Rect rect;
  int refresh_count = 0;
  bool ready = true;

 protected:
  void HandleNeedRefreshMarkers() override;
};

}  // namespace velmora_test
