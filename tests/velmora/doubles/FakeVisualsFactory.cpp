#include "velmora/doubles/FakeVisualsFactory.h"

#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeRenderers.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/ImageFrame.h"

namespace velmora_test {

std::shared_ptr<velmora::ISceneElement> FakeVisualsFactory::CreateMarker(
    int marker_kind, const std::shared_ptr<velmora::IManipulable>& owner,
    const std::shared_ptr<velmora::ISceneElement>& target, velmora::MarkerSetter setter,
    velmora::MarkerGetter getter) {
  if (fail) return {};
  ++markers_made;
  last_setter = setter;
  last_marker_target = target;
  auto marker = std::make_shared<FakeFollower>(velmora::hit_kind::kMarker, next_marker_id++,
                                               marker_kind, owner, getter, nullptr);
  marker->ready = markers_made + frames_made != unready_at;
  return marker;
}

std::shared_ptr<velmora::ISceneElement> FakeVisualsFactory::CreateSelectionFrame(
    std::uint16_t style, const std::shared_ptr<velmora::IManipulable>& target,
    velmora::RectGetter getter) {
  if (fail) return {};
  ++frames_made;
  last_style = style;
  auto frame =
      std::make_shared<FakeFollower>(velmora::hit_kind::kNone, 1, 0, target, nullptr, getter);
  frame->ready = markers_made + frames_made != unready_at;
  return frame;
}

std::shared_ptr<velmora::ISceneElement> FakeVisualsFactory::CreateImageFrame(
    const std::shared_ptr<velmora::IManipulable>& target, velmora::RectGetter getter) {
  if (fail) return {};
  ++frames_made;
  return std::make_shared<velmora::ImageFrame>(std::make_shared<FakeImageFrameRenderer>(), target,
                                               getter);
}

}  // namespace velmora_test
