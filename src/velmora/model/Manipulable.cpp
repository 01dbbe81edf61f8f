/*
 * Supplies do-nothing marker operations and the helpers that build markers and frames for an
 * element. Each helper asks the factory for a scene element, subscribes it to this object's
 * refresh list and returns it. NotifyNeedRefreshMarkers then reaches these followers, which can
 * read the new position through the getter they were made with. The list belongs to the object
 * whose helper is called, so that same object has to send the notices.
 */
#include "velmora/model/Manipulable.h"

#include "velmora/ICheckable.h"
#include "velmora/Log.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IVisualsFactory.h"

namespace velmora {

// A shape has to override a setter together with its getter. With the setter alone, the geometry
// would change while the marker kept being placed at (0, 0).
void Manipulable::MoveStartMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetStartMarkerPosition() const { return Point{}; }
void Manipulable::MoveEndMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetEndMarkerPosition() const { return Point{}; }
void Manipulable::MoveNMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetNMarkerPosition() const { return Point{}; }
void Manipulable::MoveSMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetSMarkerPosition() const { return Point{}; }
void Manipulable::MoveWMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetWMarkerPosition() const { return Point{}; }
void Manipulable::MoveEMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetEMarkerPosition() const { return Point{}; }
void Manipulable::MoveNEMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetNEMarkerPosition() const { return Point{}; }
void Manipulable::MoveNWMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetNWMarkerPosition() const { return Point{}; }
void Manipulable::MoveSEMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetSEMarkerPosition() const { return Point{}; }
void Manipulable::MoveSWMarker(const Point&, const IKeyboardInputBlock&) {}
Point Manipulable::GetSWMarkerPosition() const { return Point{}; }

Rect Manipulable::GetFrameRect() const { return Rect{}; }

ObserverList<INeedRefreshMarkersObserver>& Manipulable::GetNeedRefreshMarkersObservers() {
  return need_refresh_markers_observers_;
}

void Manipulable::NotifyNeedRefreshMarkers() {
  need_refresh_markers_observers_.Notify(
      [](INeedRefreshMarkersObserver& observer) { observer.OnNeedRefreshMarkers(); });
}

std::shared_ptr<ISceneElement> Manipulable::CreateMarker(
    const std::shared_ptr<IVisualsFactory>& visuals_factory, int marker_kind,
    const std::shared_ptr<ISceneElement>& target,
    const std::shared_ptr<IManipulable>& manipulable_target, MarkerSetter setter,
    MarkerGetter getter) {
  if (!visuals_factory) {
    LogCritical("[Manipulable] visuals_factory is nullptr");
    return {};
  }
  // The factory takes the manipulable part before the target, the reverse of this method's own
  // parameter order.
  auto marker =
      visuals_factory->CreateMarker(marker_kind, manipulable_target, target, setter, getter);
  if (!marker) {
    LogCritical("[Manipulable] Created nullptr marker");
    return {};
  }
  // Subscribing comes after the null check, so a failed creation leaves the refresh list as it
  // was.
  SubscribeFollower(marker);
  return marker;
}

std::shared_ptr<ISceneElement> Manipulable::CreateSelectionFrame(
    const std::shared_ptr<IVisualsFactory>& visuals_factory, std::uint16_t style,
    const std::shared_ptr<IManipulable>& target, RectGetter getter) {
  if (!visuals_factory) {
    LogCritical("[Manipulable] visuals_factory is nullptr");
    return {};
  }
  auto frame = visuals_factory->CreateSelectionFrame(style, target, getter);
  if (!frame) {
    LogCritical("[Manipulable] Created nullptr selection_frame");
    return {};
  }
  // Without this the frame would keep the rectangle it was made with when the element is reshaped.
  SubscribeFollower(frame);
  return frame;
}

std::shared_ptr<ISceneElement> Manipulable::CreateImageFrame(
    const std::shared_ptr<IVisualsFactory>& visuals_factory,
    const std::shared_ptr<IManipulable>& target, RectGetter getter) {
  if (!visuals_factory) {
    LogCritical("[Manipulable] visuals_factory is nullptr");
    return {};
  }
  auto frame = visuals_factory->CreateImageFrame(target, getter);
  if (!frame) {
    LogCritical("[Manipulable] Created nullptr image_frame");
    return {};
  }
  SubscribeFollower(frame);
  return frame;
}

std::vector<std::shared_ptr<ISceneElement>> Manipulable::CreateMarkerSet(
    const std::shared_ptr<IVisualsFactory>& visuals_factory,
    const std::shared_ptr<ISceneElement>& target,
    const std::shared_ptr<IManipulable>& manipulable_target, const std::string& owner_name,
    const std::vector<MarkerDescription>& descriptions) {
  std::vector<std::shared_ptr<ISceneElement>> markers;
  for (const MarkerDescription& description : descriptions) {
    auto marker = CreateMarker(visuals_factory, description.kind, target, manipulable_target,
                               description.setter, description.getter);
    // Stricter than CreateMarker, which only rejects a null marker: one that exists but reports
    // itself not ready also ends the set.
    if (!IsMadeAndReady(marker)) {
      LogCritical("[" + owner_name + "] Can't create " + description.name + " marker");
      // The result is all markers or none. If the first of two succeeds and the second fails, the
      // caller gets an empty list, not a list of one.
      return {};
    }
    markers.push_back(marker);
  }
  return markers;
}

bool Manipulable::IsMadeAndReady(const std::shared_ptr<ISceneElement>& element) {
  if (!element) return false;
  // Scene elements need not implement ICheckable, so readiness is looked up at run time; a null
  // cast result means there is nothing to ask, and the element passes.
  const auto* checkable = dynamic_cast<const ICheckable*>(element.get());
  return checkable == nullptr || checkable->IsReady();
}

void Manipulable::SubscribeFollower(const std::shared_ptr<ISceneElement>& follower) {
  // Markers and frames implement the refresh observer; the factory hands them out as elements.
  auto* observer = dynamic_cast<INeedRefreshMarkersObserver*>(follower.get());
  // The list receives the observer interface to call and, beside it, the shared pointer to the
  // same object.
  need_refresh_markers_observers_.Add(observer, follower);
}

}  // namespace velmora
