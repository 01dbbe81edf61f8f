#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/model/IManipulable.h"
#include "velmora/model/MarkerDescription.h"

namespace velmora {

class ISceneElement;
class IVisualsFactory;

// The marker side of an element. Defaults: marker setters do nothing, getters answer (0, 0),
// GetFrameRect the empty rectangle at the origin; a shape overrides the pairs its markers use.
// BeginMarkerMove, CancelMarkerMove, EndMarkerMove and the three internal-state operations have
// no default here: every manipulable element says what they do (the shapes through ShapeElement
// and ReshapableShape).
//
// A shape builds its markers in CreateMarkers with the Create... helpers below, passing itself
// (shared) as target and owner. It calls NotifyNeedRefreshMarkers after every change of its
// geometry so that markers and frames follow it. Example for the two ends of a line:
//   auto self = shared_from_this();
//   auto start = CreateMarker(factory, marker_kind::kLineEnd, self, self,
//                             &IManipulable::MoveStartMarker,
//                             &IManipulable::GetStartMarkerPosition);
//   auto end = CreateMarker(factory, marker_kind::kLineEnd, self, self,
//                           &IManipulable::MoveEndMarker, &IManipulable::GetEndMarkerPosition);
//   if (!start || !end) return {};
//   return {start, end};
class Manipulable : public IManipulable {
 public:
  void MoveStartMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetStartMarkerPosition() const override;
  void MoveEndMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetEndMarkerPosition() const override;
  void MoveNMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNMarkerPosition() const override;
  void MoveSMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSMarkerPosition() const override;
  void MoveWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetWMarkerPosition() const override;
  void MoveEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetEMarkerPosition() const override;
  void MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNEMarkerPosition() const override;
  void MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetNWMarkerPosition() const override;
  void MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSEMarkerPosition() const override;
  void MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) override;
  Point GetSWMarkerPosition() const override;
  Rect GetFrameRect() const override;
  ObserverList<INeedRefreshMarkersObserver>& GetNeedRefreshMarkersObservers() override;

  // Tells the markers and frames that follow this element to place themselves again.
  void NotifyNeedRefreshMarkers();

  // A marker of the given kind that calls setter on manipulable_target while dragged and
  // getter to place itself, subscribed to this element's refresh list. Empty (and logged) when
  // there is no factory or it made nothing.
  std::shared_ptr<ISceneElement> CreateMarker(
      const std::shared_ptr<IVisualsFactory>& visuals_factory, int marker_kind,
      const std::shared_ptr<ISceneElement>& target,
      const std::shared_ptr<IManipulable>& manipulable_target, MarkerSetter setter,
      MarkerGetter getter);
  // A selection frame drawn style view pixels outside getter's rectangle, subscribed likewise.
  std::shared_ptr<ISceneElement> CreateSelectionFrame(
      const std::shared_ptr<IVisualsFactory>& visuals_factory, std::uint16_t style,
      const std::shared_ptr<IManipulable>& target, RectGetter getter);
  // An image frame outlining getter's rectangle, subscribed likewise.
  std::shared_ptr<ISceneElement> CreateImageFrame(
      const std::shared_ptr<IVisualsFactory>& visuals_factory,
      const std::shared_ptr<IManipulable>& target, RectGetter getter);

 protected:
  // The markers of descriptions, made in order with CreateMarker. When one is missing or not ready
  // it logs "[owner_name] Can't create NAME marker" and answers an empty list; the markers made
  // before it are released with the list.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkerSet(
      const std::shared_ptr<IVisualsFactory>& visuals_factory,
      const std::shared_ptr<ISceneElement>& target,
      const std::shared_ptr<IManipulable>& manipulable_target, const std::string& owner_name,
      const std::vector<MarkerDescription>& descriptions);
  // A made marker or frame that reports itself ready (elements without a readiness check count
  // as ready).
  static bool IsMadeAndReady(const std::shared_ptr<ISceneElement>& element);

 private:
  void SubscribeFollower(const std::shared_ptr<ISceneElement>& follower);

  ObserverList<INeedRefreshMarkersObserver> need_refresh_markers_observers_;
};

}  // namespace velmora
