#pragma once

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/INeedRefreshMarkersObserver.h"
#include "velmora/model/InternalState.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

class IKeyboardInputBlock;

// The marker handles of an element. Each marker setter takes the dragged stage point and the
// keyboard block; each getter answers where that marker sits. Marker kinds: start and end
// 200, N 201, S 202, W 203, E 204, NE 208, NW 205, SE 206, SW 207.
class IManipulable {
 public:
  virtual ~IManipulable() = default;

  virtual void MoveStartMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetStartMarkerPosition() const = 0;
  virtual void MoveEndMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetEndMarkerPosition() const = 0;
  virtual void MoveNMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetNMarkerPosition() const = 0;
  virtual void MoveSMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetSMarkerPosition() const = 0;
  virtual void MoveWMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetWMarkerPosition() const = 0;
  virtual void MoveEMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetEMarkerPosition() const = 0;
  virtual void MoveNEMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetNEMarkerPosition() const = 0;
  virtual void MoveNWMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetNWMarkerPosition() const = 0;
  virtual void MoveSEMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetSEMarkerPosition() const = 0;
  virtual void MoveSWMarker(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual Point GetSWMarkerPosition() const = 0;

  // The rectangle that a selection frame or image frame follows.
  virtual Rect GetFrameRect() const = 0;
  // Saves the geometry before a marker drag.
  virtual void BeginMarkerMove() = 0;
  // Restores the saved geometry.
  virtual void CancelMarkerMove() = 0;
  virtual void EndMarkerMove() = 0;
  // The markers and frames that follow this element.
  virtual ObserverList<INeedRefreshMarkersObserver>& GetNeedRefreshMarkersObservers() = 0;
  virtual bool HasInternalState() const = 0;
  virtual InternalState GetInternalState() const = 0;
  virtual void SetInternalState(const InternalState& state) = 0;
};

// The operations a marker calls on its owner: one setter and one getter of the table above.
using MarkerSetter = void (IManipulable::*)(const Point&, const IKeyboardInputBlock&);
using MarkerGetter = Point (IManipulable::*)() const;
// The rectangle a selection frame or image frame follows (GetFrameRect in practice).
using RectGetter = Rect (IManipulable::*)() const;

}  // namespace velmora
