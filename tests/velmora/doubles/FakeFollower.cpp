#include "velmora/doubles/FakeFollower.h"

namespace velmora_test {

FakeFollower::FakeFollower(int hit_kind, std::uint16_t id, int visual_kind,
                           const std::shared_ptr<velmora::IManipulable>& owner,
                           velmora::MarkerGetter point_getter, velmora::RectGetter rect_getter)
    : hit_kind(hit_kind),
      id(id),
      visual_kind(visual_kind),
      owner(owner),
      point_getter(point_getter),
      rect_getter(rect_getter) {
  HandleNeedRefreshMarkers();
  refresh_count = 0;
}

void FakeFollower::HandleNeedRefreshMarkers() {
  ++refresh_count;
  auto target = owner.lock();
  if (!target) return;
  if (point_getter != nullptr) position = ((*target).*point_getter)();
  if (rect_getter != nullptr) rect = ((*target).*rect_getter)();
}

}  // namespace velmora_test
