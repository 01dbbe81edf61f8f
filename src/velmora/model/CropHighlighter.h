/*
 * Declares a rectangle in stage coordinates that can be moved whole, reshaped through its markers,
 * turned, or resized by typed pixel counts, with rect_ as the state these routes share. A whole
 * move and a marker drag each run as begin, steps, then end or cancel, and each has its own stored
 * start rectangle. Typed sizes and screen corners use other units than rect_, so conversions stand
 * between them and the rectangle. Listeners register in two separate lists, one for sizes and one
 * for the visible rectangle.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/ScreenPoint.h"
#include "velmora/editing/IRedimSizesChangedObserver.h"
#include "velmora/editing/IRedimVisibleRectChangedObserver.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/Manipulable.h"
#include "velmora/model/NotBound.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/ObserverList.h"
#include "velmora/model/SupplementaryElement.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

// This header uses these types only through references and shared_ptr, so forward declarations are
// enough; code that calls their methods must include the full definitions.
class IConversions;
class ICropHighlighterRenderer;
class IVisiblePositioning;

// The crop rectangle on the front stage (stage coordinates): the view outside it is dimmed, a
// drag inside moves it, eight markers reshape it, and the host's crop panel reads and sets its
// size in result-image pixels. Every change is told to the redim observers.
class CropHighlighter : public ICheckable,
                        public ISceneElement,
                        public SupplementaryElement,
                        public NotBound,
                        public Changeable,
                        public NotEditable,
                        public NotHasProperties,
                        public NotHasTarget,
                        public NotInputReceiver,
                        public ZOrdered,
                        public Manipulable,
                        public std::enable_shared_from_this<CropHighlighter> {
 public:
  // An instance has to be owned by a shared_ptr before shared_from_this() can work. That is not
  // yet so while the constructor runs, so anything needing a pointer to this object must wait
  // until later.
  CropHighlighter(std::uint16_t id, const Rect& rect,
                  const std::shared_ptr<ICropHighlighterRenderer>& renderer,
                  const std::shared_ptr<IVisiblePositioning>& visible_positioning);

  bool IsReady() const override;

  bool IsMovable() const override;
  bool IsDraggable() const override;
  // BeginMove opens a drag, Move follows it, and either EndMove or CancelMove closes it. Move
  // takes a position while MoveBy takes an offset, so their arguments are not interchangeable.
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  bool NeedsBackground() const override;
  int GetShadowKind() const override;
  bool GetOpacityOverride(float& opacity) const override;
  bool IsComposite() const override;
  std::shared_ptr<IStageIterator> CreateChildIterator() override;

  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  bool IsSelectable() const override;
  bool RaisesOnSelect() const override;
  // The selection frame, then the markers NW, NE, SW, SE, N, E, W, S; empty when one fails.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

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
  void BeginMarkerMove() override;
  void CancelMarkerMove() override;
  void EndMarkerMove() override;
  bool HasInternalState() const override;
  InternalState GetInternalState() const override;
  void SetInternalState(const InternalState& state) override;

  // Sizes in result-image pixels; a typed size is centred on the current rectangle.
  std::uint32_t GetWidth() const;
  // The argument counts result-image pixels while rect_ is in stage units, so a value must be
  // converted before it can reach rect_.
  void SetWidth(std::uint32_t width);
  std::uint32_t GetHeight() const;
  void SetHeight(std::uint32_t height);
  bool GetRegular() const;
  // Setting the square flag squares the rectangle about its centre to its shorter side.
  void SetRegular(bool regular);
  ScreenPoint GetMinCornerOnScreen() const;
  ScreenPoint GetMaxCornerOnScreen() const;

  // Returns a copy, so a caller cannot change the rectangle behind the observers' backs.
  Rect GetRect() const { return rect_; }
  // Hands out the list itself so that observers can be added or removed; the reference is valid
  // only while this highlighter lives.
  ObserverList<IRedimSizesChangedObserver>& GetSizesObservers() { return sizes_observers_; }
  ObserverList<IRedimVisibleRectChangedObserver>& GetVisibleRectObservers() {
    return visible_rect_observers_;
  }
  void NotifyVisibleRectChanged();

 private:
  // An edge drag sets one side length, so a square rectangle must know which side leads;
  // square_to_height names the height. A corner drag gives both lengths and needs no such flag.
  void DragEdge(const Point& anchor, const Point& moved, bool square_to_height);
  void DragCorner(const Point& anchor, const Point& point);
  void NotifyChanged(bool with_sizes);
  std::shared_ptr<IConversions> Snapshot() const;

  Rect rect_;
  std::shared_ptr<ICropHighlighterRenderer> renderer_;
  std::shared_ptr<IVisiblePositioning> visible_positioning_;
  // Kept apart from manipulation_start_rect_, so a whole move and a marker drag do not share a
  // start rectangle.
  Rect move_start_rect_;
  Point move_start_point_;
  Rect manipulation_start_rect_;
  std::shared_ptr<IConversions> conversions_;
  // Off at first, so width and height are independent until SetRegular(true). Squaring then keeps
  // the centre: (0,0)-(30,20) becomes (5,0)-(25,20).
  bool regular_ = false;
  ObserverList<IRedimSizesChangedObserver> sizes_observers_;
  ObserverList<IRedimVisibleRectChangedObserver> visible_rect_observers_;
};

}  // namespace velmora
